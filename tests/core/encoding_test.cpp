/*
 * Tests conversion between GB18030 and UTF-8: round trips, replacement of bad bytes by U+FFFD, and
 * agreement with IconvReference, a whole-text iconv conversion. The reference is checked first
 * against a fixed table. It then serves as the expected value for every two-byte code, for random
 * byte strings and for long texts that cross the converter's slice ends, so any GbToUtf8 change
 * must keep matching iconv's result byte for byte.
 */
#include "core/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>

namespace vm {
namespace {

TEST(Encoding, RoundTripsAndSurvivesInvalidBytes) {
  const std::string gb = "第一章　Ａ";
  const std::string utf8 = "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0\xE3\x80\x80\xEF\xBC\xA1";
  EXPECT_EQ(GbToUtf8(gb), utf8);
  EXPECT_EQ(Utf8ToGb(utf8), gb);
  // Characters outside GBK survive the round trip (GB18030 four-byte forms).
  const std::string emoji = "\xF0\x9F\x98\x80";
  EXPECT_EQ(GbToUtf8(Utf8ToGb(emoji)), emoji);
  // A lone lead byte and a stray 0xFF never stop the conversion.
  EXPECT_EQ(GbToUtf8("a\xFF"
                     "b\x81"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // In the UTF-8 to GB direction a bad byte becomes '?' rather than U+FFFD, and the '(' after it
  // is kept as its own character.
  EXPECT_EQ(Utf8ToGb("a\xC3(b"), "a?(b");
  EXPECT_EQ(GbToUtf8(""), "");
}

// Whole-text iconv, one byte skipped as U+FFFD wherever it stops: the conversion GbToUtf8
// must match byte for byte.
std::string IconvReference(std::string_view in) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  std::string out;
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    // iconv advances src, left and dst past what it converted, so each pass appends only the new
    // output.
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    // E2BIG only means buf is full; the loop drains it and goes on. Any other stop (a bad
    // sequence, or one cut short at the end) costs exactly one byte and one U+FFFD.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++src;
      --left;
      // Resets iconv's conversion state so the skipped byte's half-read sequence cannot affect the
      // next character.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Encoding, GbToUtf8ReplacesInvalidSequencesOneByteAtATime) {
  struct Case {
    const char* name;
    std::string gb;
    std::string utf8;
  };
  const Case cases[] = {
      {"lead byte at the end", "a\x81", "a" + kFffd},
      {"0x80",
       "a\x80"
       "b",
       "a" + kFffd + "b"},
      {"0xFF",
       "a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"second byte 0x7F",
       "\x81\x7F"
       "b",
       kFffd + "\x7F"
               "b"},
      {"second byte a blank", "\xB0 b", kFffd + " b"},
      {"second byte 0xFF",
       "\xB0\xFF"
       "b",
       kFffd + kFffd + "b"},
      {"lead and 0xFF before a character", "\x81\xFF\xB0\xA1", kFffd + kFffd + "\xE5\x95\x8A"},
      {"four bytes", "\x81\x30\x81\x30", "\xC2\x80"},
      {"four bytes beyond the BMP", "\x90\x30\x81\x30", "\xF0\x90\x80\x80"},
      {"four bytes cut short", "\x81\x30\x81", kFffd + "0" + kFffd},
      {"four bytes with a bad third", "\x81\x30\x20\x30", kFffd + "0 0"},
      {"four bytes out of range", "\xFE\x39\xFE\x39", kFffd + "9" + kFffd + "9"},
      {"lead and digit at the end", "\x81\x30", kFffd + "0"},
      {"two bytes beyond the BMP", "\xFE\x51", IconvReference("\xFE\x51")},
      {"zero byte", std::string("\xB0\xA1\0\xB0\xA1", 5), std::string("\xE5\x95\x8A\0\xE5\x95\x8A", 7)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbToUtf8(c.gb), c.utf8) << c.name;
    // Checking iconv itself keeps the table from encoding only GbToUtf8's own behaviour.
    EXPECT_EQ(IconvReference(c.gb), c.utf8) << c.name << " (iconv itself)";
  }
  // Pins the reference's result for this case to four bytes, so the case cannot pass with an empty
  // or shorter result from both.
  EXPECT_EQ(IconvReference("\xFE\x51").size(), 4u);
}

TEST(Encoding, GbToUtf8MatchesIconvOnEveryTwoByteCode) {
  std::string all;
  // 128 lead bytes times 256 trail bytes gives 32768 codes; their concatenation is compared at the
  // end, where one code's bytes can pair with its neighbour's.
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(GbToUtf8(code), IconvReference(code)) << std::hex << lead << ' ' << trail;
      // The same code in a text, after a character and before a lead byte.
      const std::string inText = "\xB0\xA1" + code + "\x81";
      ASSERT_EQ(GbToUtf8(inText), IconvReference(inText)) << std::hex << lead << ' ' << trail;
      all += code;
    }
  }
  EXPECT_EQ(GbToUtf8(all), IconvReference(all));
}

TEST(Encoding, GbToUtf8MatchesIconvOnRandomBytes) {
  // Bytes that start, continue or break characters, mixed at random.
  const unsigned char alphabet[] = {'a',  ' ',  '\r', '0',  '9',  0x30, 0x39, 0x40, 0x7F, 0x80,
                                    0x81, 0x84, 0x90, 0xA1, 0xB0, 0xE3, 0xFE, 0xFF, 0x00};
  // The fixed seed gives the same 20000 strings, each 0 to 23 bytes long, on every run, so a
  // failure can be reproduced.
  std::mt19937 rng(15);
  for (int round = 0; round < 20000; ++round) {
    std::string gb(rng() % 24, '\0');
    for (char& c : gb) c = static_cast<char>(alphabet[rng() % sizeof alphabet]);
    ASSERT_EQ(GbToUtf8(gb), IconvReference(gb)) << ::testing::PrintToString(gb);
  }
}

TEST(Encoding, AppendGbToUtf8KeepsWhatIsThereAndLongTextsWhole) {
  std::string out = "x";
  AppendGbToUtf8(out, "第一章");
  EXPECT_EQ(out, "x\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0");
  // Long texts are converted in slices; a character across a slice's end stays whole.
  for (size_t shift = 0; shift < 4; ++shift) {
    // For shift 0 to 3 the four-byte sequence starts at byte 65534 to 65537, so it begins before,
    // on and after the 64 KiB mark.
    std::string gb(64 * 1024 - 2 + shift, 'a');
    gb += "\x90\x30\x81\x30\xB0\xA1\x81";
    gb += std::string(70 * 1024, '\xB0');
    EXPECT_EQ(GbToUtf8(gb), IconvReference(gb)) << shift;
  }
}

}  // namespace
}  // namespace vm
