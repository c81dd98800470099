/*
 * Tests simplified/traditional conversion on GBK bytes. ToTraditional and ToSimplified swap
 * characters one for one. A CharacterMap built from an OpenCC .ocd2 dictionary must agree with
 * direct lookups in that dictionary. JudgeScript classifies a whole text, and ConversionFor picks
 * the conversion to apply from the chosen mode and the judged script. The chosen mode is stored in
 * an ini file. The literals are compared as raw bytes; GbToUtf8 only makes failure messages
 * readable.
 */
#include "view/chinese_conversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <opencc/MarisaDict.hpp>

#include "core/encoding.h"
#include "core/ini_store.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// Each pair is checked in both directions, so the mapping must invert itself on these characters.
// ASCII, digits, CR LF and full-width punctuation pass through, which keeps every string the same
// byte length.
TEST(ChineseConversionTest, ConvertsCharacterByCharacterKeepingTheLength) {
  struct Case {
    const char* simplified;
    const char* traditional;
  };
  const Case cases[] = {
      {"书学国", "書學國"},
      {"第1章 开始\r\n他说：“汉字。”", "第1章 開始\r\n他說：“漢字。”"},
      {"abc 123", "abc 123"},
  };
  for (const auto& c : cases) {
    // The streamed text only labels a failure; the comparison itself is on the unconverted bytes.
    EXPECT_EQ(ToTraditional(c.simplified), c.traditional) << GbToUtf8(c.simplified);
    EXPECT_EQ(ToSimplified(c.traditional), c.simplified) << GbToUtf8(c.traditional);
  }
}

TEST(ChineseConversionTest, CounterpartsOutsideTwoByteGbkStay) {
  // Their counterparts exist only as four-byte GB18030 characters.
  EXPECT_EQ(ToTraditional("鲃鹮书"), "鲃鹮書");
  EXPECT_EQ(ToSimplified("鰊鰋書"), "鰊鰋书");
  // A lone lead byte at the end and the bytes before it survive.
  std::string text = std::string("书") + "\xC1";
  // 0xC1 has no second byte to pair with. It must come out unchanged and in place, and the
  // character before it must still convert.
  EXPECT_EQ(ToTraditional(text), std::string("書") + "\xC1");
}

// The table against a plain per-character lookup in the same dictionary, over every
// two-byte code of GBK and GB18030.
TEST(ChineseConversionTest, TableAgreesWithDirectDictionaryLookups) {
  // Both directions are checked, each with its character dictionary from the OpenCC data directory
  // set at build time.
  for (const char* name : {"STCharacters.ocd2", "TSCharacters.ocd2"}) {
    std::string path = std::string(VELMORA_OPENCC_DIR) + "/" + name;
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    // The reference side loads the dictionary straight through OpenCC's MarisaDict, independently
    // of CharacterMap.
    auto dict = opencc::MarisaDict::NewFromFile(file);
    std::fclose(file);
    CharacterMap map = CharacterMap::FromDictionary(path);
    // An empty map means the file was not read, and every row below would then fail, so the test
    // stops here.
    ASSERT_FALSE(map.empty());
    int changed = 0;
    // Lead bytes 0x81..0xFE times trail bytes 0x40..0xFE without 0x7F give 126 × 190 = 23940
    // codes, one row of 190 per lead byte.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      std::string all;
      std::string expected;
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        std::string ch{static_cast<char>(lead), static_cast<char>(trail)};
        std::string utf8 = GbToUtf8(ch);
        std::string want = ch;
        // Only codes that survive a GBK → UTF-8 → GBK round trip are real characters; any other
        // code is expected to stay as it is.
        if (Utf8ToGb(utf8) == ch) {
          auto entry = dict->Match(utf8.c_str(), utf8.size());
          if (!entry.IsNull()) {
            std::string to = Utf8ToGb(entry.Get()->GetDefault());
            // A dictionary target counts only if it converts back to a single two-byte non-ASCII
            // GBK character. A target needing four bytes, or no entry at all, leaves the source
            // character, as the previous test shows.
            if (to.size() == 2 && static_cast<unsigned char>(to[0]) >= 0x80) want = to;
          }
        }
        if (want != ch) ++changed;
        all += ch;
        expected += want;
      }
      // A whole row is applied at once, so the table must also keep consecutive two-byte
      // characters aligned.
      ASSERT_EQ(map.Apply(all), expected) << name << " lead " << lead;
    }
    // More than 1000 changed codes shows the dictionary really matched. Otherwise the rows would
    // pass merely by staying unchanged.
    EXPECT_GT(changed, 1000) << name;
  }
}

// The script is the text's as a whole: a few characters that only look simplified (咸, 群,
// 峰) do not make a traditional novel mixed, and samples spread over a long text tell it as
// well as the whole would.
TEST(ChineseConversionTest, JudgesTheScriptOfTheWholeText) {
  std::string traditional = "　　這裏是咸亨殿，群峰之間。\r\n";
  std::string simplified = "　　这里是咸亨殿，群峰之间。\r\n";
  // Ten lines of unambiguous characters outweigh the three look-alikes in the first line.
  for (int i = 0; i < 10; ++i) {
    traditional += "　　說話的人們從遠處來了，聽見鐘聲響過幾遍。\r\n";
    simplified += "　　说话的人们从远处来了，听见钟声响过几遍。\r\n";
  }
  // Repeating the sample past 3,000,000 bytes makes JudgeScript work on a long text, where the
  // test's comment says samples stand in for the whole.
  std::string longTraditional;
  while (longTraditional.size() < 3'000'000) longTraditional += traditional;
  struct Case {
    std::string text;
    TextScript script;
  };
  const Case cases[] = {
      {traditional, TextScript::Traditional},
      {simplified, TextScript::Simplified},
      {longTraditional, TextScript::Traditional},
      {"这里是說話的人们，咸亨殿。\r\n", TextScript::Mixed},  // half converted
      {"abc 123\r\n殿", TextScript::Mixed},                   // nothing tells
      {"", TextScript::Mixed},
  };
  // The text is cut to 60 bytes only to keep the failure label short.
  for (const Case& c : cases) EXPECT_EQ(JudgeScript(c.text), c.script) << GbToUtf8(c.text.substr(0, 60));

  struct Choice {
    ConversionMode chosen;
    TextScript script;
    ConversionMode applied;
  };
  // The chosen conversion is applied only when the text is not already in that script. A
  // traditional text under Traditional gets Unchanged, a Mixed text is converted, and Unchanged
  // stays Unchanged whatever the script.
  const Choice choices[] = {
      {ConversionMode::Traditional, TextScript::Traditional, ConversionMode::Unchanged},
      {ConversionMode::Traditional, TextScript::Simplified, ConversionMode::Traditional},
      {ConversionMode::Traditional, TextScript::Mixed, ConversionMode::Traditional},
      {ConversionMode::Simplified, TextScript::Simplified, ConversionMode::Unchanged},
      {ConversionMode::Simplified, TextScript::Traditional, ConversionMode::Simplified},
      {ConversionMode::Unchanged, TextScript::Mixed, ConversionMode::Unchanged},
  };
  for (const Choice& c : choices) EXPECT_EQ(ConversionFor(c.chosen, c.script), c.applied);
}

TEST(ChineseConversionTest, MissingDictionaryLeavesTextAlone) {
  // A path that cannot be opened gives an empty map rather than an error, and Apply on an empty
  // map returns its input.
  CharacterMap map = CharacterMap::FromDictionary("/nonexistent/STCharacters.ocd2");
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Apply("书学"), "书学");
}

// The mode lives under key "简繁" in section "程序". A missing key, an empty value or any word other
// than the three stored words reads as Unchanged.
TEST(ConversionModeTest, StoredWordsAndMenuChoice) {
  test::TempDir dir;
  std::string config = dir.path() + "/Config.ini";
  EXPECT_EQ(LoadConversionMode(config), ConversionMode::Unchanged);  // key missing
  struct Case {
    const char* stored;
    ConversionMode mode;
  };
  const Case cases[] = {{"不变化", ConversionMode::Unchanged},
                        {"始终简体", ConversionMode::Simplified},
                        {"始终繁体", ConversionMode::Traditional},
                        {"不改变", ConversionMode::Unchanged},  // the caption, not the stored word
                        {"", ConversionMode::Unchanged}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSetting(config, "程序", "简繁", c.stored));
    EXPECT_EQ(LoadConversionMode(config), c.mode) << GbToUtf8(c.stored);
  }
  // The empty value from the last case already reads as Unchanged, so choosing Unchanged reports
  // no change (false). Still, the key is rewritten with its stored word "不变化", which differs from
  // the menu caption "不改变".
  EXPECT_FALSE(ChooseConversionMode(config, ConversionMode::Unchanged));
  EXPECT_EQ(ReadSetting(config, "程序", "简繁"), "不变化");
  EXPECT_EQ(ConversionMenuCaption(ConversionMode::Unchanged), "不改变");
  // Each real change returns true and stores the matching word.
  EXPECT_TRUE(ChooseConversionMode(config, ConversionMode::Traditional));
  EXPECT_EQ(ReadSetting(config, "程序", "简繁"), "始终繁体");
  EXPECT_TRUE(ChooseConversionMode(config, ConversionMode::Simplified));
  EXPECT_EQ(ReadSetting(config, "程序", "简繁"), "始终简体");
}

}  // namespace
}  // namespace vm
