#include "pinyin/pinyin_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace vm {
namespace {

TEST(PinyinTableTest, FirstReadingWithoutToneOfHanzi) {
  const std::pair<const char*, const char*> cases[] = {
      {"中", "zhong"},
      {"国", "guo"},
      {"行", "xing"},
      {"了", "le"},
      {"重", "zhong"},
      {"的", "de"},
      {"和", "he"},
      {"朝", "chao"},
      {"都", "dou"},
      {"为", "wei"},
      {"一", "yi"},
      {"啊", "a"},
      {"绿", "lu"},
      {"女", "nu"},
      {"略", "lue"},
      {"嗯", "n"},
      {"齄", "zha"},
      // Traditional characters and the rest of GBK, beyond the GB2312 rows.
      {"鄭", "zheng"},
      {"莊", "zhuang"},
      {"風", "feng"},
      {"雲", "yun"},
      {"長", "zhang"},
      {"飛", "fei"},
      {"丂", "kao"},
      {"乤", "xia"},
      // Four-byte GB18030 characters: extension A and B.
      {"㐀", "qiu"},
      {"𠀀", "he"},
  };
  for (const auto& [character, pinyin] : cases) EXPECT_EQ(GetPinyin(character), pinyin) << pinyin;
}

TEST(PinyinTableTest, ToneMarksOnRequest) {
  const std::pair<const char*, const char*> cases[] = {
      {"中", "zhōng"}, {"绿", "lǜ"}, {"女", "nǚ"}, {"略", "lüè"}, {"飛", "fēi"}, {"𠀀", "hē"},
  };
  for (const auto& [character, pinyin] : cases)
    EXPECT_EQ(GetPinyin(character, PinyinStyle::ToneMarks), pinyin) << character;
}

TEST(PinyinTableTest, EmptyForEverythingButHanzi) {
  const char* const cases[] = {
      "",
      "a",
      "ab",
      "Ａ",
      "１",
      "，",
      "。",
      "　",
      "ā",  // a pinyin letter of GBK
      "\r\n",
      "中国",
      "中a",
      "\xD7\xFA",          // a gap at the end of the hanzi row D7
      "\xB0\xA0\xA0",      // three bytes
      "\x81\x7F",          // 0x7F is no trail byte
      "\x81\x30\x81\x30",  // a four-byte GB18030 character that is no hanzi (U+0080)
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

// The hanzi of GBK outside GB2312 (the rows GBK/3 and GBK/4, among them the traditional
// forms of Big5 texts): every one that has a Mandarin reading in Unicode has one here.
TEST(PinyinTableTest, GbkHanziBeyondGb2312HaveReadings) {
  iconv_t cd = iconv_open("UTF-32LE", "GBK");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int hanzi = 0, read = 0;
  auto check = [&](int lead, int trail) {
    if (trail == 0x7F) return;
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char32_t cp = 0;
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(&cp);
    size_t inLeft = 2, outLeft = sizeof cp;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return;
    if (cp < 0x4E00 || cp > 0x9FFF) return;
    ++hanzi;
    if (!GetPinyin(std::string(in, 2)).empty()) ++read;
  };
  for (int lead = 0x81; lead <= 0xA0; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) check(lead, trail);
  for (int lead = 0xAA; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xA0; ++trail) check(lead, trail);
  iconv_close(cd);
  EXPECT_GT(hanzi, 14000);
  // Unihan leaves a few dozen rare variants without kMandarin.
  EXPECT_GE(read, hanzi - 100) << read << " of " << hanzi;
}

std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80 ? 1 : i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x40 ? 4 : 2;
    characters.emplace_back(text.substr(i, n));
    i += n;
  }
  return characters;
}

std::string Joined(const std::vector<std::string>& readings) {
  std::string out;
  for (const std::string& r : readings) out += (out.empty() ? "" : " ") + (r.empty() ? std::string("-") : r);
  return out;
}

TEST(PinyinTableTest, WordsAreReadAsWordsLongestFirst) {
  const std::pair<const char*, const char*> cases[] = {
      {"银行", "yin hang"},
      {"行长", "hang zhang"},
      {"重新", "chong xin"},
      {"银行行长", "yin hang hang zhang"},
      {"他重新走进银行", "ta chong xin zou jin yin hang"},
      {"行", "xing"},
      {"中国", "zhong guo"},
      {"銀行", "yin hang"},      // traditional
      {"行長", "hang zhang"},    // traditional
      {"银，行", "yin - xing"},  // a word never spans punctuation
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(Joined(ReadCharacters(Characters(text))), readings) << text;
  EXPECT_EQ(Joined(ReadCharacters(Characters("重新"), PinyinStyle::ToneMarks)), "chóng xīn");
  EXPECT_TRUE(ReadCharacters({}).empty());
}

// Heteronyms in the words they usually stand in: the common reading of each word, not the first
// a dictionary lists, and the characters' own tones (一 and 不 as written, not as spoken).
TEST(PinyinTableTest, HeteronymsReadAsInTheirUsualWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"便宜", "pián yi"},
      {"还钱", "huán qián"},
      {"数一数", "shǔ yi shǔ"},
      {"银行", "yín háng"},
      {"行长", "háng zhǎng"},
      {"重新", "chóng xīn"},
      {"重要", "zhòng yào"},
      {"重复", "chóng fù"},
      {"长大", "zhǎng dà"},
      {"长城", "cháng chéng"},
      {"朝阳", "cháo yáng"},
      {"朝气", "zhāo qì"},
      {"曾经", "céng jīng"},
      {"曾孙", "zēng sūn"},
      {"觉得", "jué de"},
      {"睡觉", "shuì jiào"},
      {"音乐", "yīn yuè"},
      {"快乐", "kuài lè"},
      {"头发", "tóu fa"},
      {"发现", "fā xiàn"},
      {"还有", "hái yǒu"},
      {"还原", "huán yuán"},
      {"了解", "liǎo jiě"},
      {"差不多", "chà bu duō"},
      {"参差", "cēn cī"},
      {"出差", "chū chāi"},
      {"调查", "diào chá"},
      {"调整", "tiáo zhěng"},
      {"传记", "zhuàn jì"},
      {"传说", "chuán shuō"},
      {"教书", "jiāo shū"},
      {"教育", "jiào yù"},
      {"大夫", "dài fu"},
      {"会计", "kuài jì"},
      {"数学", "shù xué"},
      {"得到", "dé dào"},
      {"角色", "jué sè"},
      {"好奇", "hào qí"},
      {"爱好", "ài hào"},
      {"中奖", "zhòng jiǎng"},
      {"处理", "chǔ lǐ"},
      {"处长", "chù zhǎng"},
      {"为了", "wèi le"},
      {"作为", "zuò wéi"},
      {"答应", "dā ying"},
      {"相似", "xiāng sì"},
      {"似的", "shì de"},
      {"着急", "zháo jí"},
      {"睡着", "shuì zháo"},
      {"暖和", "nuǎn huo"},
      {"首都", "shǒu dū"},
      {"模样", "mú yàng"},
      {"模型", "mó xíng"},
      {"薄弱", "bó ruò"},
      {"血液", "xuè yè"},
      {"给予", "jǐ yǔ"},
      {"勉强", "miǎn qiǎng"},
      {"强迫", "qiǎng pò"},
      {"降落", "jiàng luò"},
      {"投降", "tóu xiáng"},
      {"省略", "shěng lüè"},
      {"反省", "fǎn xǐng"},
      {"高兴", "gāo xìng"},
      {"灾难", "zāi nàn"},
      {"空闲", "kòng xián"},
      {"朝鲜", "cháo xiǎn"},
      {"一下", "yī xià"},
      {"不是", "bù shì"},
      // Traditional forms read as their simplified words.
      {"便宜貨", "pián yi huò"},
      {"頭髮", "tóu fa"},
      {"還錢", "huán qián"},
  };
  for (const auto& [word, readings] : cases)
    EXPECT_EQ(Joined(ReadCharacters(Characters(word), PinyinStyle::ToneMarks)), readings) << word;
}

// In running text a word is cut where the likelier cutting puts it, not where the longest word
// from the left would.
TEST(PinyinTableTest, RunningTextIsCutIntoItsLikeliestWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"他把钱还给了银行行长", "ta ba qian huan gei le yin hang hang zhang"},
      {"这东西真便宜", "zhe dong xi zhen pian yi"},
      {"你数一数有几个", "ni shu yi shu you ji ge"},
      {"他还钱了", "ta huan qian le"},
      {"长大以后当行长", "zhang da yi hou dang hang zhang"},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(Joined(ReadCharacters(Characters(text))), readings) << text;
}

}  // namespace
}  // namespace vm
