// The encodings novels come in, how to tell them apart, and the one conversion of a novel's
// bytes into the program's GB18030. GBK novels are used byte for byte; every other
// encoding is converted once, in memory, and the file itself is never touched.
//
// Invalid sequences never stop a conversion: each becomes U+FFFD (the GB18030 bytes
// 84 31 A4 37) and is counted.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// The encoding a novel's bytes are read in.
enum class NovelEncoding { Gbk, Utf8, Utf16Le, Utf16Be, Big5 };

// What the reader chose in the menu "编码" (Auto: detect).
enum class EncodingChoice { Auto, Gbk, Utf8, Utf16, Big5 };

struct DetectedEncoding {
  NovelEncoding encoding = NovelEncoding::Gbk;
  size_t bomLength = 0;  // bytes of a byte-order mark at the start, skipped by the conversion
};

// A byte-order mark first (UTF-8, UTF-16 LE/BE); then UTF-16 by the zero bytes standing on
// one side of the byte pairs; then strict UTF-8; then GB18030 against Big5 (libuchardet
// behind our own checks of the double-byte structure). Large files are judged by samples
// from their start, middle and end. Pure ASCII and empty input are GBK.
DetectedEncoding DetectEncoding(std::string_view bytes);

// Where the samples of a text of `size` bytes lie: the whole text when it is small, else its
// start, middle and end. Detection needs only these, so a large file can be judged before
// it is read whole.
struct SampleRange {
  size_t offset = 0;
  size_t length = 0;
};
std::vector<SampleRange> SampleRanges(size_t size);
// The pieces of `bytes` at SampleRanges, each after the first starting after a line feed.
std::vector<std::string_view> Samples(std::string_view bytes);
// Pieces read from a file at SampleRanges (each aligned after a line feed, except the first
// one) give the same answer as DetectEncoding and ResolveEncoding on the whole text.
std::string_view AlignedPiece(std::string_view piece);
DetectedEncoding DetectEncodingOfSamples(const std::vector<std::string_view>& samples);
DetectedEncoding ResolveEncodingOfSamples(const std::vector<std::string_view>& samples, EncodingChoice choice);

// The encoding to read `bytes` in for `choice`: detection for Auto; otherwise the chosen
// one, a matching byte-order mark skipped (UTF-16 takes its byte order from the mark or the
// zero bytes, else little-endian).
DetectedEncoding ResolveEncoding(std::string_view bytes, EncodingChoice choice);

struct ConvertedText {
  std::string text;        // GB18030
  size_t characters = 0;   // characters read, invalid ones included
  size_t invalid = 0;      // invalid sequences, each shown as U+FFFD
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

// "GBK", "UTF-8", "UTF-16LE", "UTF-16BE", "Big5".
const char* EncodingName(NovelEncoding encoding);
// The settings-file and command-line spelling of a choice: "auto", "gbk", "utf-8", "utf-16",
// "big5"; parsing ignores letter case and accepts "gb18030", "utf8", "utf16" too.
const char* EncodingChoiceName(EncodingChoice choice);
std::optional<EncodingChoice> ParseEncodingChoice(std::string_view text);

}  // namespace vm
