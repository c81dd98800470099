#include "core/encoding.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(GbToUtf8("a\xFF" "b\x81"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToGb("a\xC3(b"), "a?(b");
  EXPECT_EQ(GbToUtf8(""), "");
}

}  // namespace
}  // namespace vm
