// The one conversion of a novel's bytes into the program's GB18030. GBK novels are used byte
// for byte; every other encoding is converted once, in memory, and the file itself is never
// touched.
//
// Invalid sequences never stop a conversion: each becomes U+FFFD (the GB18030 bytes
// 84 31 A4 37) and is counted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/novel_encoding.h"

namespace vm {

struct ConvertedText {
  std::string text;       // GB18030
  size_t characters = 0;  // characters read, invalid ones included
  size_t invalid = 0;     // invalid sequences, each shown as U+FFFD
};

// Converts `bytes` (without the byte-order mark) from `encoding` into GB18030. For GBK the
// text is the same bytes; use CountInvalidGbk instead to avoid the copy.
ConvertedText ConvertToGb18030(std::string_view bytes, NovelEncoding encoding);

// The same conversion of UTF-8 as ConvertToGb18030, one character at a time: the reference the
// block-wise conversion is tested against.
ConvertedText ConvertUtf8OneByOne(std::string_view bytes);

// Reserves room for `bytes` of novel text in `text`. Tens of megabytes of fresh small pages
// cost more to touch than converting or scanning them; where the system offers huge pages,
// the room asks for them.
void ReserveText(std::string& text, size_t bytes);

// Converts the UTF-8 text of the open file `fd` from byte `from` (after a byte-order mark) to
// `size`, reading it a piece at a time (on two threads when it is large); the same result
// as ConvertToGb18030 on the bytes. Nothing when the file cannot be read.
std::optional<ConvertedText> ConvertUtf8File(int fd, size_t from, size_t size);

// The characters and the invalid sequences of GB18030 text, without converting anything.
struct GbCount {
  size_t characters = 0;
  size_t invalid = 0;
};
GbCount CountInvalidGbk(std::string_view bytes);

// More than this share of invalid characters (in percent) is worth a word in the status bar.
inline constexpr size_t kInvalidWarningPercent = 3;
bool ManyInvalid(size_t characters, size_t invalid);

}  // namespace vm
