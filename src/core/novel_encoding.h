// The encodings novels come in and their names. Telling them apart is in
// core/encoding_detection.h, the conversion into the program's GB18030 in
// core/encoding_conversion.h, reading a novel's file in core/novel_file.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vm {

// The encoding a novel's bytes are read in.
enum class NovelEncoding { Gbk, Utf8, Utf16Le, Utf16Be, Big5 };

// What the reader chose in the menu "编码" (Auto: detect).
enum class EncodingChoice { Auto, Gbk, Utf8, Utf16, Big5 };

struct DetectedEncoding {
  NovelEncoding encoding = NovelEncoding::Gbk;
  size_t bomLength = 0;  // bytes of a byte-order mark at the start, skipped by the conversion
};

// "GBK", "UTF-8", "UTF-16LE", "UTF-16BE", "Big5".
const char* EncodingName(NovelEncoding encoding);
// The settings-file and command-line spelling of a choice: "auto", "gbk", "utf-8", "utf-16",
// "big5"; parsing ignores letter case and accepts "gb18030", "utf8", "utf16" too.
const char* EncodingChoiceName(EncodingChoice choice);
std::optional<EncodingChoice> ParseEncodingChoice(std::string_view text);

}  // namespace vm
