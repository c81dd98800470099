#include "pinyin/pinyin_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

TEST(PinyinTableTest, FirstReadingWithoutToneOfHanzi) {
  const std::pair<const char*, const char*> cases[] = {
      {"中", "zhong"}, {"国", "guo"},  {"行", "xing"}, {"了", "le"},  {"重", "zhong"}, {"的", "de"},
      {"和", "he"},    {"朝", "chao"}, {"都", "dou"},  {"为", "wei"}, {"一", "yi"},    {"啊", "a"},
      {"绿", "lu"},    {"女", "nu"},   {"略", "lue"},  {"嗯", "n"},   {"齄", "zha"},
  };
  for (const auto& [character, pinyin] : cases) EXPECT_EQ(GetPinyin(character), pinyin) << pinyin;
}

TEST(PinyinTableTest, EmptyForEverythingButGb2312Hanzi) {
  const char* const cases[] = {
      "",
      "a",
      "ab",
      "Ａ",
      "１",
      "，",
      "。",
      "　",
      "\r\n",
      "中国",
      "中a",
      "丂",                // GBK, outside the GB2312 rows
      "乤",                // GBK with an ASCII second byte
      "\xD7\xFA",          // a gap at the end of the hanzi row D7
      "\xF8\xA1",          // beyond the last hanzi row
      "\xB0\xA0",          // second byte below the row
      "\x95\x32\x82\x36",  // a four-byte GB18030 character
  };
  for (const char* text : cases) EXPECT_EQ(GetPinyin(text), "") << testing::PrintToString(std::string(text));
}

TEST(PinyinTableTest, EveryGb2312HanziHasALowerCaseReading) {
  int missing = 0;
  for (int lead = 0xB0; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      if (lead == 0xD7 && trail >= 0xFA) continue;  // not assigned in GB2312
      std::string character{static_cast<char>(lead), static_cast<char>(trail)};
      std::string pinyin = GetPinyin(character);
      if (pinyin.empty()) ++missing;
      for (char c : pinyin) ASSERT_TRUE(c >= 'a' && c <= 'z') << lead << " " << trail << " " << pinyin;
      ASSERT_LE(pinyin.size(), 6u) << pinyin;
    }
  }
  EXPECT_EQ(missing, 0);
}

}  // namespace
}  // namespace vm
