/*
 * Text primitives over GB18030 byte strings: positions are 1-based byte counts at the public edge
 * and 0-based inside. Every search, replace and split funnels into FindAtCharStart, which uses
 * FindBytes for raw byte matches and IsWalkCharStart to reject matches that begin on a second
 * byte. Case-insensitive variants fold only ASCII letters into copies, so offsets found in the
 * copy are valid in the original. Trims, space removal and case or width conversions step one
 * character at a time with CharWidth, and the number parsers first map full-width forms back to
 * ASCII.
 */
#include "core/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vm {

namespace {

inline unsigned char Byte(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

std::string FoldAll(std::string_view s) {
  std::string out(s);
  FoldAsciiInPlace(out);
  return out;
}

// Callers pass a character start; the full-width space counts only when both of its bytes are
// present.
bool IsSpaceAt(std::string_view s, size_t i) {
  if (Byte(s, i) == 0x20) return true;
  return Byte(s, i) == 0xA1 && i + 1 < s.size() && Byte(s, i + 1) == 0xA1;
}

// At the last byte of the text this can still answer 2, so the walks check i + w against the size
// before using it.
inline size_t CharWidth(std::string_view s, size_t i) { return IsLeadByte(Byte(s, i)) ? 2 : 1; }

// memmem sets up a table at every call, which costs more than the search of a short page;
// the short needles of the layout (a line break, indents) are found from their first byte.
const char* FindBytes(const char* hay, size_t hayLength, std::string_view needle) {
  // Callers guarantee a non-empty needle no longer than hayLength, since `last` is computed by
  // subtraction and would wrap otherwise.
  if (needle.size() > 4) return static_cast<const char*>(memmem(hay, hayLength, needle.data(), needle.size()));
  const char* const last = hay + (hayLength - needle.size());  // the last place a match can start
  for (const char* p = hay; p <= last; ++p) {
    // The memchr length covers every candidate up to and including `last`, so p never passes it.
    p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<size_t>(last - p) + 1));
    if (p == nullptr) return nullptr;
    if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0) return p;
  }
  return nullptr;
}

}  // namespace

size_t FindAtCharStart(std::string_view text, std::string_view sought, size_t from) {
  if (from > text.size() || sought.size() > text.size() - from) return std::string_view::npos;
  if (sought.empty()) return from;
  size_t known = from;  // a character start of the walk, never after the candidate
  size_t pos = from;
  const char* base = text.data();
  while (pos + sought.size() <= text.size()) {
    const char* hit = FindBytes(base + pos, text.size() - pos, sought);
    if (!hit) return std::string_view::npos;
    size_t q = static_cast<size_t>(hit - base);
    // For example, seeking "A" in B0 41 41 from 0: the hit at 1 follows a run of one high byte and
    // is rejected, so known = 2; the hit at 2 has an empty run and is returned.
    if (IsWalkCharStart(text, known, q)) return q;
    // q is the second byte of a character, so q + 1 starts the next one.
    known = q + 1;
    pos = q + 1;
  }
  return std::string_view::npos;
}

// Byte count narrowed to int, so texts longer than INT_MAX bytes do not fit the result.
int TextLength(std::string_view text) { return static_cast<int>(text.size()); }

bool TextEquals(std::string_view a, std::string_view b) { return a == b; }

// substr clamps a count larger than the text to its end.
std::string TextLeft(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string TextRight(std::string_view text, int count) {
  if (count <= 0) return {};
  size_t n = std::min(static_cast<size_t>(count), text.size());
  return std::string(text.substr(text.size() - n));
}

std::string TextMid(std::string_view text, int start, int count) {
  // A start past the last byte or a non-positive count gives empty; substr clamps a count that
  // runs past the end.
  if (start < 1 || static_cast<size_t>(start) > text.size() || count <= 0) return {};
  return std::string(text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count)));
}

int TextFind(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
  size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  // A start beyond the text gives -1 even for an empty sought text.
  if (from >= text.size()) return -1;
  size_t q;
  if (ignoreCase) {
    // Folding changes no lengths, so a position found in the folded copy is the same position in
    // `text`.
    std::string t = FoldAll(text), s = FoldAll(sought);
    q = FindAtCharStart(t, s, from);
  } else {
    q = FindAtCharStart(text, sought, from);
  }
  return q == std::string_view::npos ? -1 : static_cast<int>(q) + 1;
}

int TextFindLast(std::string_view text, std::string_view sought, int start, bool ignoreCase) {
  if (start <= 1) return -1;
  // The window is the first start-1 bytes; the default INT32_MAX takes the whole text.
  size_t window = std::min(text.size(), static_cast<size_t>(start) - 1);
  std::string folded, foldedSought;
  std::string_view t = text.substr(0, window), s = sought;
  if (ignoreCase) {
    folded = FoldAll(t);
    foldedSought = FoldAll(sought);
    t = folded;
    s = foldedSought;
  }
  int last = -1;
  size_t from = 0;
  // Every character start is a walk position; after a hit, the next character start is
  // one character further (not past the whole match), so overlapping hits are seen.
  while (true) {
    // Each call restarts its walk at `from`, which is always a character start of the previous
    // walk, so character boundaries stay aligned.
    size_t q = FindAtCharStart(t, s, from);
    // An empty sought text "fits" at the window's end too, which is no character of it.
    if (q == std::string_view::npos || q >= t.size()) break;
    last = static_cast<int>(q) + 1;
    // Advancing by one character lets overlapping hits count: seeking "aa" in "aaa" finds 0 and
    // then 1, so 2 is returned.
    from = q + (q < t.size() ? CharWidth(t, q) : 1);
    if (from > t.size()) break;
  }
  return last;
}

std::string TextReplace(std::string_view text, std::string_view oldText, std::string_view newText, int start, int count,
                        bool caseSensitive) {
  // With nothing to replace or a zero count, the text is returned as an unchanged copy.
  if (text.empty() || oldText.empty() || count == 0) return std::string(text);
  if (start > static_cast<int>(text.size())) return std::string(text);
  size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  std::string folded, foldedOld;
  std::string_view hay = text, needle = oldText;
  if (!caseSensitive) {
    folded = FoldAll(text);
    foldedOld = FoldAll(oldText);
    hay = folded;
    needle = foldedOld;
  }
  std::string out;
  out.reserve(text.size());
  // Bytes before `start` are copied unchanged and never searched.
  out.append(text.substr(0, from));
  size_t pos = from;
  int done = 0;
  while (count < 0 || done < count) {
    size_t q = FindAtCharStart(hay, needle, pos);
    if (q == std::string_view::npos) break;
    // Copying from `text` rather than the folded haystack keeps the case of unmatched parts;
    // folding changes no lengths, so q and pos index both strings alike.
    out.append(text.substr(pos, q - pos));
    out.append(newText);
    pos = q + oldText.size();
    ++done;
  }
  out.append(text.substr(pos));
  return out;
}

void ReplaceEvery(std::string& text, std::string_view oldText, std::string_view newText) {
  if (oldText.empty()) return;
  // Searching first means the common no-match case costs no copy; passing first + 1 as the start
  // lets TextReplace copy the prefix and begin its scan at the known hit.
  const size_t first = FindAtCharStart(text, oldText, 0);
  if (first != std::string_view::npos) text = TextReplace(text, oldText, newText, static_cast<int>(first) + 1);
}

std::vector<std::string> TextSplit(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t pos = 0;
  while (true) {
    // Adjacent separators give empty pieces and a leading separator gives a leading empty one:
    // "a,,b" gives "a", "", "b", and ",a" gives "", "a".
    size_t q = FindAtCharStart(text, separator, pos);
    if (q == std::string_view::npos) break;
    pieces.emplace_back(text.substr(pos, q - pos));
    pos = q + separator.size();
  }
  // A separator at the very end leaves pos equal to the size, so no trailing empty piece is added.
  if (pos < text.size()) pieces.emplace_back(text.substr(pos));
  return pieces;
}

namespace {

// Walks the characters from `from`; returns the end (exclusive) of the last complete
// character that is not a space. A lone lead byte at the very end is not complete.
size_t EndOfLastNonSpace(std::string_view s, size_t from) {
  // Starting `end` at `from` makes an all-space text trim to empty.
  size_t end = from;
  size_t i = from;
  while (i < s.size()) {
    size_t w = CharWidth(s, i);
    if (i + w > s.size()) break;  // lone lead byte at the end
    if (!IsSpaceAt(s, i)) end = i + w;
    i += w;
  }
  return end;
}

size_t StartOfFirstNonSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpaceAt(s, i)) i += CharWidth(s, i);
  return std::min(i, s.size());
}

}  // namespace

std::string_view TextTrimView(std::string_view text) {
  size_t b = StartOfFirstNonSpace(text);
  // The end walk starts at b, a character start, so its widths stay aligned with the real
  // characters.
  size_t e = EndOfLastNonSpace(text, b);
  return text.substr(b, e - b);
}

std::string_view TextTrimEndView(std::string_view text) { return text.substr(0, EndOfLastNonSpace(text, 0)); }

std::string TextTrim(std::string_view text) { return std::string(TextTrimView(text)); }

std::string TextTrimEnd(std::string_view text) { return std::string(TextTrimEndView(text)); }

// Unlike TextTrimEnd, a lone lead byte at the end is kept here.
std::string TextTrimStart(std::string_view text) { return std::string(text.substr(StartOfFirstNonSpace(text))); }

std::string TextRemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t w = CharWidth(text, i);
    // A lone lead byte at the end is dropped.
    if (i + w > text.size()) break;
    if (!IsSpaceAt(text, i)) out.append(text.substr(i, w));
    i += w;
  }
  return out;
}

namespace {

template <typename Map>
std::string MapAsciiChars(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (IsLeadByte(Byte(text, i))) {
      // A lone lead byte at the end is copied as one byte; only bytes below 0x80 reach `map`.
      size_t w = std::min<size_t>(2, text.size() - i);
      out.append(text.substr(i, w));
      i += w;
    } else {
      map(out, text[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string TextToLower(std::string_view text) {
  return MapAsciiChars(text, [](std::string& o, char c) { o.push_back(FoldAscii(c)); });
}

std::string TextToUpper(std::string_view text) {
  return MapAsciiChars(
      text, [](std::string& o, char c) { o.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c); });
}

std::string TextToFullWidth(std::string_view text) {
  return MapAsciiChars(text, [](std::string& o, char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Printable ASCII moves into the A3 row: '1' (0x31) becomes A3 B1; space and '~' take their
    // own full-width codes.
    if (u >= 0x21 && u <= 0x7D) {
      o.push_back(static_cast<char>(0xA3));
      o.push_back(static_cast<char>(u + 0x80));
    } else if (u == 0x20) {
      o.append("\xA1\xA1");
    } else if (u == 0x7E) {
      o.append("\xA1\xAB");
    } else {
      o.push_back(c);
    }
  });
}

namespace {

// Full-width forms back to ASCII, as the number parsers see them.
std::string FullWidthToAscii(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = Byte(text, i);
    if (!IsLeadByte(b)) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // A lone lead byte at the end is kept as it is.
    if (i + 1 >= text.size()) {
      out.push_back(static_cast<char>(b));
      break;
    }
    unsigned char t = Byte(text, i + 1);
    // Reverses the A3 row mapping of TextToFullWidth: A3 B1 becomes '1'; two-byte characters not
    // listed here pass through unchanged.
    if (b == 0xA3 && t >= 0xA1 && t <= 0xFE) {
      out.push_back(static_cast<char>(t - 0x80));
    } else if (b == 0xA1 && t == 0xA1) {
      out.push_back(' ');
    } else if (b == 0xA1 && t == 0xAB) {
      out.push_back('~');
    } else if (b == 0xA1 && (t == 0xEE || t == 0xEF)) {
      out.push_back('*');
    } else {
      out.push_back(static_cast<char>(b));
      out.push_back(static_cast<char>(t));
    }
    i += 2;
  }
  return out;
}

// The same six characters that isspace accepts in the C locale: space and \t through \r.
inline bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal prefix that atof would read: [blanks][sign]digits[.digits][e[sign]digits].
// Restricting strtod to it keeps hex, "inf" and "nan" out, as a plain atof has them.
std::string RealPrefix(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  size_t begin = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  // `digits` counts both sides of the point, so "." or "-" alone give an empty prefix while ".5"
  // and "5." are kept.
  if (digits == 0) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent is taken only when a digit follows it, so "1e" and "1e+" stop before the 'e'.
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  return s.substr(begin, i - begin);
}

}  // namespace

int32_t TextToInteger(std::string_view text) {
  std::string s = FullWidthToAscii(text);
  size_t i = 0;
  while (i < s.size() && IsCSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t value = 0;
  while (i < s.size() && IsDigit(s[i])) {
    value = value * 10 + (s[i] - '0');
    // Capping at INT32_MAX + 1 keeps the int64 accumulator from overflowing on long digit runs
    // while still letting "-2147483648" reach INT32_MIN; "2147483648" is then clamped to
    // INT32_MAX.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    ++i;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double TextToReal(std::string_view text) {
  std::string prefix = RealPrefix(FullWidthToAscii(text));
  // No digits gives 0.0 as atof does; an exponent too large for a double makes strtod return
  // HUGE_VAL with the sign of the number.
  if (prefix.empty()) return 0.0;
  return std::strtod(prefix.c_str(), nullptr);
}

std::string NumberToText(int64_t value) { return std::to_string(value); }
std::string NumberToText(int32_t value) { return std::to_string(value); }

std::string NumberToText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.13g", value);
  return buf;
}

std::string NumberToText(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(value));
  return buf;
}

int TextCharCode(std::string_view text, int position) {
  if (position < 1 || static_cast<size_t>(position) > text.size()) return 0;
  // A byte is returned as signed char, so the lead byte 0xB0 gives -80.
  return static_cast<signed char>(text[static_cast<size_t>(position) - 1]);
}

std::string TextRepeat(int count, std::string_view text) {
  std::string out;
  if (count <= 0) return out;
  out.reserve(text.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.append(text);
  return out;
}

std::string TextBlank(int count) { return count < 1 ? std::string() : std::string(static_cast<size_t>(count), ' '); }

std::string BytesToText(std::string_view bytes) {
  // Without a zero byte the whole input is returned.
  size_t z = bytes.find('\0');
  return std::string(z == std::string_view::npos ? bytes : bytes.substr(0, z));
}

double RoundReal(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Beyond these a power of ten is no longer a finite double.
  decimals = std::clamp(decimals, -308, 308);
  double magnitude = std::fabs(value);
  double scale = std::pow(10.0, std::abs(decimals));
  // Working on the magnitude makes halves round away from zero: -2.5 gives -3.
  double scaled = decimals >= 0 ? magnitude * scale : magnitude / scale;
  // A value too large to have digits at that place is already rounded.
  if (!std::isfinite(scaled) || scaled >= 0x1p52) return value;
  // The nudge lifts products that land just below a half: 2.5 becomes 2.500000000001, whose floor
  // is 2 with a remainder of at least 0.5, giving 3.
  scaled += 1e-12;
  double whole = std::floor(scaled);
  if (scaled - whole >= 0.5) whole += 1.0;
  double result = decimals >= 0 ? whole / scale : whole * scale;
  if (!std::isfinite(result)) return value;
  return value < 0 ? -result : result;
}

int64_t FloorReal(double value) {
  if (std::isnan(value)) return 0;
  double whole = std::trunc(value);
  double frac = std::fabs(value - whole);
  // A fraction within 1e-12 of a whole step snaps to the next integer away from zero:
  // 2.9999999999999 floors to 3 and -2.9999999999999 to -3.
  if (frac > 1.0 - 1e-12) value = value < 0 ? whole - 1.0 : whole + 1.0;
  const double floored = std::floor(value);
  // 2^63 is exactly representable; everything from it on is out of the 64-bit range.
  if (floored >= 0x1p63) return INT64_MAX;
  if (floored < -0x1p63) return INT64_MIN;
  return static_cast<int64_t>(floored);
}

int32_t RealToInteger(double value) {
  if (std::isnan(value)) return 0;
  // Truncation comes before the clamps; both 32-bit limits are exact doubles, so the comparisons
  // lose nothing.
  double t = std::trunc(value);
  if (t >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (t <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(t);
}

}  // namespace vm
