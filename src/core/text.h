// Text primitives over GB18030/GBK byte strings.
//
// Every text in the program is a std::string of GB18030 bytes (identical to GBK for GBK
// characters). Lengths and positions count bytes; positions are 1-based and -1 means "not
// found". A byte >= 0x80 starts a two-byte character whose second byte may have any value.
// Scanning operations (find, replace, split, trims, case and width conversion) step by
// character: a match can only begin where a character begins. Left, right and middle cut
// by bytes and may split a character. No operation throws; none modifies its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// Byte-level helpers shared by the scanners.
inline bool IsLeadByte(unsigned char c) { return c >= 0x80; }

// The ASCII case fold of the searches that ignore case: A..Z become a..z, no other byte
// changes (so a fold never moves a character boundary).
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline void FoldAsciiInPlace(std::string& s) {
  for (char& c : s) c = FoldAscii(c);
}

// Whether byte q starts a character in a walk that began at `known` (a character start at or
// before q). A byte below 0x80 always ends a character (a one-byte character or a second
// byte), so between such a point (or `known`) and q every byte is a lead/trail pair: q starts
// a character exactly when the run of bytes >= 0x80 right before it has even length.
inline bool IsWalkCharStart(std::string_view text, size_t known, size_t q) {
  size_t run = 0;
  for (size_t i = q; i > known && IsLeadByte(static_cast<unsigned char>(text[i - 1])); --i) ++run;
  return run % 2 == 0;
}

// The length (1, 2 or 4) of the character at byte i as a web engine decodes GB18030: a
// lead byte 0x81..0xFE pairs with a second byte 0x40..0x7E or 0x80..0xFE, or starts a
// four-byte sequence with a digit; anything else is a byte of its own (0x80, 0xFF and a
// lead byte before an ASCII byte the engine keeps as itself, so that a stray lead byte
// cannot hide a "<", a quote or a "\\" from an escaping walk that uses this length).
inline size_t MarkupCharLength(std::string_view text, size_t i) {
  auto at = [&](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  const unsigned lead = at(i);
  if (lead < 0x81 || lead > 0xFE || i + 1 >= text.size()) return 1;
  const unsigned second = at(i + 1);
  if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) return 2;
  if (second >= 0x30 && second <= 0x39 && i + 3 < text.size() && at(i + 2) >= 0x81 && at(i + 2) <= 0xFE &&
      at(i + 3) >= 0x30 && at(i + 3) <= 0x39) {
    // A four-byte sequence outside the code points GB18030 assigns is taken apart again.
    const unsigned pointer =
        (lead - 0x81) * 12600 + (second - 0x30) * 1260 + (at(i + 2) - 0x81) * 10 + (at(i + 3) - 0x30);
    if (!((pointer > 39419 && pointer < 189000) || pointer > 1237575)) return 4;
  }
  return 1;
}

int TextLength(std::string_view text);
bool TextEquals(std::string_view a, std::string_view b);

std::string TextLeft(std::string_view text, int count);
std::string TextRight(std::string_view text, int count);
std::string TextMid(std::string_view text, int start, int count);

// First occurrence of `sought` at a character start at or after `start` (below 1 counts as
// 1), or -1. The character walk begins at `start` even when that byte is the second byte of
// a character. With `ignoreCase`, ASCII letters compare without regard to case.
int TextFind(std::string_view text, std::string_view sought, int start = 1, bool ignoreCase = false);

// Last occurrence lying wholly inside the first start-1 bytes (the whole text when start is
// omitted, i.e. kFindLastFromEnd), walking from the beginning of the text; -1 when none.
inline constexpr int kFindLastFromEnd = INT32_MAX;
int TextFindLast(std::string_view text, std::string_view sought, int start = kFindLastFromEnd, bool ignoreCase = false);

// Replaces non-overlapping occurrences of `oldText` by `newText`, starting at `start`, at
// most `count` of them (negative: all). Replacements never see text produced by earlier ones.
std::string TextReplace(std::string_view text, std::string_view oldText, std::string_view newText = {}, int start = 1,
                        int count = -1, bool caseSensitive = true);
// Every occurrence replaced, in place: the text is not copied when `oldText` does not occur.
void ReplaceEvery(std::string& text, std::string_view oldText, std::string_view newText = {});

// Splits at every occurrence of `separator`. Empty text: no piece. Empty separator: the
// whole text. A trailing empty piece is not produced ('a,' gives only 'a').
std::vector<std::string> TextSplit(std::string_view text, std::string_view separator);

// Spaces are 0x20 and the full-width space A1 A1 at a character start, nothing else.
// A lone lead byte at the very end of the text is dropped by these three.
std::string TextTrim(std::string_view text);
std::string TextTrimEnd(std::string_view text);
// The same two as parts of `text`, without a copy.
std::string_view TextTrimView(std::string_view text);
std::string_view TextTrimEndView(std::string_view text);
std::string TextTrimStart(std::string_view text);
std::string TextRemoveSpaces(std::string_view text);

std::string TextToLower(std::string_view text);
std::string TextToUpper(std::string_view text);
std::string TextToFullWidth(std::string_view text);

// atoi/atof after turning full-width digits, signs and blanks back into ASCII. Integers
// that overflow are clamped to the 32-bit range.
int32_t TextToInteger(std::string_view text);
double TextToReal(std::string_view text);

std::string NumberToText(int64_t value);
std::string NumberToText(int32_t value);
std::string NumberToText(double value);  // "%.13g"
std::string NumberToText(float value);   // "%.6g"

// Byte at `position` as a signed 8-bit value; 0 beyond either end.
int TextCharCode(std::string_view text, int position = 1);
std::string TextRepeat(int count, std::string_view text);
std::string TextBlank(int count);
// Bytes up to (not including) the first zero byte.
std::string BytesToText(std::string_view bytes);

// Halves away from zero. Decimals count from -308 to 308 (others are clamped); a value with
// no digit at that place (too large, infinite) comes back unchanged, NaN as NaN.
double RoundReal(double value, int decimals = 0);
// The result lies in the 64-bit range: values beyond it give INT64_MIN or INT64_MAX, NaN 0.
int64_t FloorReal(double value);
// A computed real stored into an integer: truncated toward zero, clamped to 32 bits.
int32_t RealToInteger(double value);

// Position (0-based) of the first occurrence of `sought` at or after `from` whose first byte
// is a character start of the walk that begins at `from`; npos when none. This is the
// scanner behind TextFind/TextReplace/TextSplit, exposed for long-text callers.
size_t FindAtCharStart(std::string_view text, std::string_view sought, size_t from);

}  // namespace vm
