#include "core/encoding_detection.h"

#include <uchardet/uchardet.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "core/utf8_char.h"

namespace vm {

namespace {

constexpr size_t kSampleSize = 64 * 1024;

}  // namespace

// A piece after the start begins after a line feed, which no double-byte GBK or Big5
// character holds, so that every piece starts on a character.
std::string_view AlignedPiece(std::string_view piece) {
  size_t lf = piece.find('\n');
  if (lf != std::string_view::npos && lf + 1 < piece.size()) piece.remove_prefix(lf + 1);
  return piece;
}

std::vector<std::string_view> Samples(std::string_view bytes) {
  std::vector<std::string_view> pieces;
  for (const SampleRange& r : SampleRanges(bytes.size())) {
    std::string_view piece = bytes.substr(r.offset, r.length);
    pieces.push_back(pieces.empty() ? piece : AlignedPiece(piece));
  }
  return pieces;
}

namespace {

// ---- UTF-16 by its zero bytes ---------------------------------------------------------------

// No byte of GBK, Big5 or UTF-8 text is zero, but UTF-16 text holds zero bytes: in ASCII
// letters and line ends on one side of the byte pairs, in "　" (U+3000) and a few hanzi on
// the other. So with zero bytes present, the byte order is the one in which nearly every
// unit reads as text (ASCII, CJK, full-width forms, surrogates) and line ends are found.
// A stray zero byte in a GBK file (where the text ends) does not make it UTF-16.
bool PlausibleUnit(char32_t u) {
  if (u < 0x80) return u >= 0x20 || u == '\n' || u == '\r' || u == '\t';
  return (u >= 0x00A0 && u <= 0x04FF) || (u >= 0x2000 && u <= 0x206F) || (u >= 0x2E80 && u <= 0x9FFF) ||
         (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFFEF);
}

std::optional<NovelEncoding> Utf16ByZeros(std::string_view sample) {
  if (sample.find('\0') == std::string_view::npos || sample.size() < 2) return std::nullopt;
  auto p = reinterpret_cast<const unsigned char*>(sample.data());
  const size_t units = sample.size() / 2;
  size_t plausible[2] = {0, 0};  // little-endian, big-endian
  size_t lineEnds[2] = {0, 0};
  for (size_t i = 0; i < units; ++i) {
    const char32_t le = (char32_t{p[2 * i + 1]} << 8) | p[2 * i];
    const char32_t be = (char32_t{p[2 * i]} << 8) | p[2 * i + 1];
    plausible[0] += PlausibleUnit(le);
    plausible[1] += PlausibleUnit(be);
    lineEnds[0] += le == '\n' || le == '\r';
    lineEnds[1] += be == '\n' || be == '\r';
  }
  const int order = plausible[0] >= plausible[1] ? 0 : 1;
  if (plausible[order] * 10 < units * 9 || lineEnds[order] == 0) return std::nullopt;
  return order == 0 ? NovelEncoding::Utf16Le : NovelEncoding::Utf16Be;
}

struct Utf8Tally {
  size_t multibyte = 0;
  size_t invalid = 0;
};

Utf8Tally TallyUtf8(std::string_view sample, bool atFileStart, bool atFileEnd) {
  Utf8Tally t;
  auto p = reinterpret_cast<const unsigned char*>(sample.data());
  const auto end = p + sample.size();
  // A piece after the start may begin inside a character.
  for (int k = 0; !atFileStart && k < 3 && p < end && (*p & 0xC0) == 0x80; ++k) ++p;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    char32_t cp;
    int len = DecodeUtf8(p, end, cp);
    if (len < 0) {
      if (atFileEnd) ++t.invalid;
      break;
    }
    if (len == 0) {
      ++t.invalid;
      ++p;
    } else {
      ++t.multibyte;
      p += len;
    }
  }
  return t;
}

// ---- GBK against Big5 ---------------------------------------------------------------------

struct DoubleByteTally {
  size_t pairs = 0;
  size_t notBig5 = 0;  // lead 81..A0 or trail 80..A0: GBK only
  size_t big5Low = 0;  // lead A1..F9 with trail 40..7E: most Big5 characters, rare in GB text
};

DoubleByteTally TallyDoubleBytes(std::string_view sample) {
  DoubleByteTally t;
  auto p = reinterpret_cast<const unsigned char*>(sample.data());
  const auto end = p + sample.size();
  while (p < end) {
    unsigned c = *p;
    if (c < 0x80 || p + 1 >= end) {
      ++p;
      continue;
    }
    unsigned d = p[1];
    ++t.pairs;
    if (c <= 0xA0 || (d >= 0x80 && d <= 0xA0))
      ++t.notBig5;
    else if (c <= 0xF9 && d >= 0x40 && d <= 0x7E)
      ++t.big5Low;
    p += 2;
  }
  return t;
}

std::string AskUchardet(const std::vector<std::string_view>& samples) {
  std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
  if (!detector) return {};
  for (std::string_view s : samples) uchardet_handle_data(detector.get(), s.data(), s.size());
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  std::string upper = name ? name : "";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

NovelEncoding GbkOrBig5(const std::vector<std::string_view>& samples) {
  DoubleByteTally t;
  for (std::string_view s : samples) {
    DoubleByteTally one = TallyDoubleBytes(s);
    t.pairs += one.pairs, t.notBig5 += one.notBig5, t.big5Low += one.big5Low;
  }
  if (t.pairs == 0) return NovelEncoding::Gbk;
  // Bytes that no Big5 text holds settle it, whatever a statistical guess says.
  const bool couldBeBig5 = t.notBig5 * 100 <= t.pairs;
  if (!couldBeBig5) return NovelEncoding::Gbk;
  const std::string guess = AskUchardet(samples);
  if (guess == "BIG5" || guess == "EUC-TW" || guess == "BIG5-HKSCS") return NovelEncoding::Big5;
  if (guess.rfind("GB", 0) == 0 || guess == "HZ-GB-2312") return NovelEncoding::Gbk;
  // No opinion, or a non-Chinese one: Big5 writes most characters with a low trail byte,
  // GB2312 text never does.
  return t.big5Low * 10 >= t.pairs ? NovelEncoding::Big5 : NovelEncoding::Gbk;
}

}  // namespace

std::vector<SampleRange> SampleRanges(size_t size) {
  if (size <= 3 * kSampleSize) return {{0, size}};
  return {{0, kSampleSize}, {size / 2 - kSampleSize / 2, kSampleSize}, {size - kSampleSize, kSampleSize}};
}

DetectedEncoding DetectEncoding(std::string_view bytes) { return DetectEncodingOfSamples(Samples(bytes)); }

DetectedEncoding DetectEncodingOfSamples(const std::vector<std::string_view>& samples) {
  const std::string_view start = samples.empty() ? std::string_view() : samples[0];
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return {NovelEncoding::Utf8, 3};
  if (start.substr(0, 2) == "\xFF\xFE") return {NovelEncoding::Utf16Le, 2};
  if (start.substr(0, 2) == "\xFE\xFF") return {NovelEncoding::Utf16Be, 2};
  if (start.empty()) return {};
  if (auto utf16 = Utf16ByZeros(start.substr(0, kSampleSize))) return {*utf16, 0};

  Utf8Tally utf8;
  for (size_t i = 0; i < samples.size(); ++i) {
    Utf8Tally one = TallyUtf8(samples[i], i == 0, i + 1 == samples.size());
    utf8.multibyte += one.multibyte;
    utf8.invalid += one.invalid;
  }
  // A stray bad byte in a UTF-8 novel is counted later; GBK read as UTF-8 fails at nearly
  // every character.
  if (utf8.multibyte > 0 && utf8.invalid * 50 < utf8.multibyte) return {NovelEncoding::Utf8, 0};
  return {GbkOrBig5(samples), 0};
}

DetectedEncoding ResolveEncoding(std::string_view bytes, EncodingChoice choice) {
  return choice == EncodingChoice::Auto ? DetectEncoding(bytes)
                                        : ResolveEncodingOfSamples({bytes.substr(0, kSampleSize)}, choice);
}

DetectedEncoding ResolveEncodingOfSamples(const std::vector<std::string_view>& samples, EncodingChoice choice) {
  const std::string_view bytes = samples.empty() ? std::string_view() : samples[0];
  switch (choice) {
    case EncodingChoice::Auto:
      return DetectEncodingOfSamples(samples);
    case EncodingChoice::Gbk:
      return {NovelEncoding::Gbk, 0};
    case EncodingChoice::Big5:
      return {NovelEncoding::Big5, 0};
    case EncodingChoice::Utf8:
      return {NovelEncoding::Utf8, bytes.substr(0, 3) == "\xEF\xBB\xBF" ? size_t{3} : 0};
    case EncodingChoice::Utf16:
      if (bytes.substr(0, 2) == "\xFF\xFE") return {NovelEncoding::Utf16Le, 2};
      if (bytes.substr(0, 2) == "\xFE\xFF") return {NovelEncoding::Utf16Be, 2};
      return {Utf16ByZeros(bytes.substr(0, kSampleSize)).value_or(NovelEncoding::Utf16Le), 0};
  }
  return {};
}

}  // namespace vm
