/*
 * Tests byte-string helpers for GB18030 text, where a byte of 0x80 or more begins a two-byte
 * character. Searches, trims and case changes walk character by character, so a second byte never
 * counts on its own. Positions are 1-based and count bytes. Number helpers are checked for lenient
 * parsing, short formatting, rounding and clamping at the ends of the range. A random test holds
 * TextFind to NaiveFind.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vm {
namespace {

// Literals are GB18030 (the build's execution character set).
const std::string kZhong = "中";      // D6 D0
const std::string kFullSpace = "　";  // A1 A1

// Starting at 1 in "a\x81\x40b", the character starts are bytes 1, 2 and 4, so the '@' at byte 3
// is skipped. "第一章" is six bytes, so "中" begins at byte 7.
TEST(TextFind, StepsOverSecondBytesAndHonoursStart) {
  struct Case {
    const char* name;
    std::string text, sought;
    int start;
    bool ignoreCase;
    int expected;
  };
  // "\x81\x40" is one character whose second byte is '@'.
  const Case cases[] = {
      {"second byte is not a character start",
       "a\x81\x40"
       "b",
       "@", 1, false, -1},
      {"first byte", "ab@", "@", 1, false, 3},
      {"start zero counts as one", "xab", "x", 0, false, 1},
      {"negative start counts as one", "xab", "x", -5, false, 1},
      {"start after the match", "abab", "ab", 2, false, 3},
      {"start beyond end", "ab", "b", 3, false, -1},
      {"walk begins at start even inside a character", "\x81\x40@", "@", 2, false, 2},
      {"ignore case", "xAbC", "abc", 1, true, 2},
      {"case matters by default", "xAbC", "abc", 1, false, -1},
      {"chinese",
       "第一章"
       "中",
       kZhong, 1, false, 7},
      {"not found", "abc", "d", 1, false, -1},
      {"sought longer than rest", "abc", "bcd", 1, false, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TextFind(c.text, c.sought, c.start, c.ignoreCase), c.expected) << c.name;
}

// The fast scanner must agree with the plain character walk of the definition.
int NaiveFind(const std::string& text, const std::string& sought, int start) {
  // Start 0 or below counts as 1, and the 1-based position becomes a 0-based index.
  size_t i = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (i >= text.size()) return -1;
  while (i < text.size()) {
    if (text.size() - i >= sought.size() && text.compare(i, sought.size(), sought) == 0) return static_cast<int>(i) + 1;
    // A byte of 0x80 or more always skips the next byte, even when it is the last byte, which ends
    // the loop.
    i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
  }
  return -1;
}

TEST(TextFind, AgreesWithNaiveWalkOnRandomBytes) {
  uint32_t seed = 12345;
  // A fixed seed gives the same 3000 rounds on every run; each call returns 15 bits.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  // 0x81, 0xA1 and 0xC0 act as lead bytes and '@' or 0x40 as second bytes, so many matches fall
  // inside a character.
  const unsigned char alphabet[] = {'a', '@', 0x81, 0xA1, 0x40, 0xC0, '\r', '\n'};
  for (int round = 0; round < 3000; ++round) {
    std::string text, sought;
    size_t n = next() % 40;
    for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>(alphabet[next() % 8]));
    size_t m = 1 + next() % 6;  // both sides of the short-needle search
    for (size_t i = 0; i < m; ++i) sought.push_back(static_cast<char>(alphabet[next() % 8]));
    int start = static_cast<int>(next() % 5);
    ASSERT_EQ(TextFind(text, sought, start), NaiveFind(text, sought, start)) << "round " << round;
  }
}

TEST(TextFindLast, WindowAndWalk) {
  // The third argument closes the window: a match must end before that byte. In "abab", a window
  // of 4 admits only the match at 1, and a window of 1 admits none.
  EXPECT_EQ(TextFindLast("abab", "ab", 4), 1);
  EXPECT_EQ(TextFindLast("abab", "ab"), 3);
  EXPECT_EQ(TextFindLast("abab", "ab", 1), -1);
  EXPECT_EQ(TextFindLast("aaa", "aa"), 2);  // overlapping positions are all walked
  EXPECT_EQ(TextFindLast("a\x81"
                         "a",
                         "a"),
            1);  // the last 'a' is a second byte
  EXPECT_EQ(TextFindLast("xABx", "ab", kFindLastFromEnd, true), 2);
  // An empty text sought is found at the last character start inside the window, never
  // after it.
  EXPECT_EQ(TextFindLast("abc", ""), 3);
  EXPECT_EQ(TextFindLast("a一", ""), 2);
  EXPECT_EQ(TextFindLast("abc", "", 3), 2);
  // An empty text has no character start, so not even an empty sought text is found.
  EXPECT_EQ(TextFindLast("", ""), -1);
}

TEST(TextReplace, Rules) {
  struct Case {
    const char* name;
    std::string text, oldText, newText;
    int start, count;
    bool caseSensitive;
    std::string expected;
  };
  // Scanning resumes after each replaced match, so "aaa" with "aa" replaces once, giving "ba".
  // Count -1 means all matches, and 0 means none.
  const Case cases[] = {
      {"no overlap", "aaa", "aa", "b", 1, -1, true, "ba"},
      {"all", "a,b,c", ",", "--", 1, -1, true, "a--b--c"},
      {"from start", "a,b,c", ",", "", 3, -1, true, "a,bc"},
      {"count", "a,b,c", ",", "", 1, 1, true, "ab,c"},
      {"count zero", "a,b", ",", "", 1, 0, true, "a,b"},
      {"start beyond end", "a,b", ",", "", 9, -1, true, "a,b"},
      {"empty old", "ab", "", "x", 1, -1, true, "ab"},
      {"never sees its own output", "ab", "a", "aa", 1, -1, true, "aab"},
      {"case-insensitive", "Abc aBC", "abc", "x", 1, -1, false, "x x"},
      {"second byte skipped", "\x81\x40@", "@", "#", 1, -1, true, "\x81\x40#"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextReplace(c.text, c.oldText, c.newText, c.start, c.count, c.caseSensitive), c.expected) << c.name;
}

TEST(TextSplit, Pieces) {
  using V = std::vector<std::string>;
  // A leading separator gives an empty first piece, but a trailing one adds no empty last piece;
  // an empty separator returns the whole text.
  EXPECT_EQ(TextSplit("a,,b", ","), (V{"a", "", "b"}));
  EXPECT_EQ(TextSplit(",a", ","), (V{"", "a"}));
  EXPECT_EQ(TextSplit("a,", ","), (V{"a"}));
  EXPECT_EQ(TextSplit("", ","), V{});
  EXPECT_EQ(TextSplit("abc", ""), (V{"abc"}));
  EXPECT_EQ(TextSplit("第一章\r\n\r\n正文\r\n", "\r\n"), (V{"第一章", "", "正文"}));
  EXPECT_EQ(TextSplit("a\x81", ","), (V{"a\x81"}));  // a lone lead byte is kept
}

TEST(TextTrim, SpacesAndLoneLeadBytes) {
  // Trims remove ASCII and full-width spaces but not tab, and they also drop a lone lead byte at
  // the end.
  EXPECT_EQ(TextTrim(kFullSpace + " " + kZhong + " " + kFullSpace), kZhong);
  EXPECT_EQ(TextTrim("\tx "), "\tx");
  EXPECT_EQ(TextTrim("  "), "");
  EXPECT_EQ(TextTrimEnd(" a  "), " a");
  EXPECT_EQ(TextTrimStart(" a "), "a ");
  EXPECT_EQ(TextTrimEnd("ab\x81"), "ab");
  EXPECT_EQ(TextTrim("ab\x81"), "ab");
  EXPECT_EQ(TextRemoveSpaces("a b" + kFullSpace + "c\x81"), "abc");
  // A1 A1 that is not at a character start is no space: "\xB0\xA1" + "\xA1\xB0".
  EXPECT_EQ(TextTrimEnd("\xB0\xA1\xA1\xB0"), "\xB0\xA1\xA1\xB0");
}

TEST(TextCase, AsciiLettersOnly) {
  EXPECT_EQ(TextToUpper("aB" + kZhong + "c"), "AB" + kZhong + "C");
  EXPECT_EQ(TextToLower("\x81"
                        "A"
                        "B"),
            "\x81"
            "Ab");  // 'A' here is a second byte
  // A lone lead byte at the end stays as it is.
  EXPECT_EQ(TextToUpper("a\x81"), "A\x81");
}

TEST(TextToFullWidth, Mapping) {
  // ASCII letters, digits, space and symbols become two-byte characters; a Chinese character and a
  // tab pass through.
  EXPECT_EQ(TextToFullWidth("A 1"), "\xA3\xC1\xA1\xA1\xA3\xB1");
  EXPECT_EQ(TextToFullWidth("~}"), "\xA1\xAB\xA3\xFD");
  EXPECT_EQ(TextToFullWidth(kZhong + "\t"), kZhong + "\t");
}

TEST(TextNumbers, Parsing) {
  struct Case {
    std::string text;
    int32_t integer;
    double real;
  };
  // Full-width digits and signs read as ASCII ones, and leading spaces are skipped. Parsing stops
  // at the first byte that does not fit, so "1e3" gives 1 as an integer but 1000 as a real. Hex
  // and "inf" read as 0, and a too-large integer clamps to INT32_MAX.
  const Case cases[] = {
      {"１２", 12, 12.0},
      {" 42abc", 42, 42.0},
      {"abc", 0, 0.0},
      {"", 0, 0.0},
      {"-7", -7, -7.0},
      {"1.5", 1, 1.5},
      {"－３．５", -3, -3.5},
      {"0x10", 0, 0.0},
      {"inf", 0, 0.0},
      {"1e3", 1, 1000.0},
      {"99999999999", INT32_MAX, 99999999999.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInteger(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(TextToReal(c.text), c.real) << c.text;
  }
}

TEST(TextNumbers, Formatting) {
  // Trailing zeros and a bare decimal point are dropped; 1/3 shows thirteen decimals.
  EXPECT_EQ(NumberToText(100.0), "100");
  EXPECT_EQ(NumberToText(0.1), "0.1");
  EXPECT_EQ(NumberToText(4.012), "4.012");
  EXPECT_EQ(NumberToText(5.0), "5");
  EXPECT_EQ(NumberToText(1.5f), "1.5");
  EXPECT_EQ(NumberToText(-42), "-42");
  EXPECT_EQ(NumberToText(1.0 / 3.0), "0.3333333333333");
}

TEST(TextNumbers, RoundingAndFloor) {
  // Halves round away from zero, and negative decimals round left of the point, so 1234 becomes
  // 1200. FloorReal counts 2.9999999999995 as 3, while RealToInteger cuts toward zero.
  EXPECT_DOUBLE_EQ(RoundReal(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(RoundReal(-0.5), -1.0);
  EXPECT_DOUBLE_EQ(RoundReal(1234.0, -2), 1200.0);
  EXPECT_EQ(FloorReal(2.9999999999995), 3);
  EXPECT_EQ(FloorReal(2.5), 2);
  EXPECT_EQ(FloorReal(-2.5), -3);
  EXPECT_EQ(RealToInteger(-2.7), -2);
}

// Arguments at the ends of the range stay defined: no NaN from a finite value, no
// out-of-range conversion.
TEST(TextNumbers, ExtremeArgumentsAreClamped) {
  const double inf = std::numeric_limits<double>::infinity();
  struct RoundCase {
    double value;
    int decimals;
    double expected;
  };
  // Decimals far above the range leave the value unchanged, and far below give 0. 1e16 + 2 has no
  // fractional part, so two decimals change nothing.
  const RoundCase rounds[] = {
      {1e300, 10, 1e300},    {-1e300, 400, -1e300}, {1.0, 400, 1.0}, {1.0, -400, 0.0}, {4e307, -308, 0.0},
      {1.5, INT32_MIN, 0.0}, {2.5, INT32_MAX, 2.5}, {inf, 0, inf},   {-inf, 2, -inf},  {1e16 + 2, 2, 1e16 + 2},
  };
  for (const auto& c : rounds) {
    const double r = RoundReal(c.value, c.decimals);
    EXPECT_FALSE(std::isnan(r)) << c.value << " " << c.decimals;
    EXPECT_DOUBLE_EQ(r, c.expected) << c.value << " " << c.decimals;
  }
  EXPECT_TRUE(std::isnan(RoundReal(std::nan(""), 2)));
  struct FloorCase {
    double value;
    int64_t expected;
  };
  // FloorReal clamps to the int64 bounds: 2^63 is one past INT64_MAX and clamps, and NaN gives 0.
  const FloorCase floors[] = {
      {1e300, INT64_MAX}, {-1e300, INT64_MIN},        {inf, INT64_MAX},
      {-inf, INT64_MIN},  {0x1p63, INT64_MAX},        {-0x1p63, INT64_MIN},
      {std::nan(""), 0},  {0x1p62, int64_t{1} << 62}, {-1e18 - 0.5, static_cast<int64_t>(-1e18)},
  };
  for (const auto& c : floors) EXPECT_EQ(FloorReal(c.value), c.expected) << c.value;
}

TEST(TextBytes, CutsAndHelpers) {
  const std::string two = "中文";
  // Position 2, length 2 of "中文" takes bytes 2 and 3, across the boundary between characters.
  // Position 0 or past the end gives empty, and a long length stops at the end.
  EXPECT_EQ(TextMid(two, 2, 2), two.substr(1, 2));
  EXPECT_EQ(TextMid("abc", 0, 2), "");
  EXPECT_EQ(TextMid("abc", 4, 1), "");
  EXPECT_EQ(TextMid("abc", 2, 9), "bc");
  EXPECT_EQ(TextLeft("abc", 5), "abc");
  EXPECT_EQ(TextLeft("abc", -1), "");
  EXPECT_EQ(TextRight("abc", 2), "bc");
  // TextCharCode gives the byte as a signed char, and 0 past the end.
  EXPECT_EQ(TextCharCode(kZhong), static_cast<signed char>(0xD6));
  EXPECT_EQ(TextCharCode("a", 2), 0);
  EXPECT_EQ(TextRepeat(-1, "ab"), "");
  EXPECT_EQ(TextRepeat(2, "ab"), "abab");
  EXPECT_EQ(TextBlank(0), "");
  EXPECT_EQ(TextBlank(2), "  ");
  EXPECT_EQ(BytesToText(std::string("ab\0cd", 5)), "ab");
}

}  // namespace
}  // namespace vm
