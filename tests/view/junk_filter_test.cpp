/*
 * Tests the junk-phrase filter. It covers splitting a phrase file into lines, removing phrases
 * with ASCII-only case folding, loading the file from disk, and stopping when the event pump says
 * the work is superseded.
 */
#include "view/junk_filter.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

TEST(JunkFilterTest, LinesOfTheFileArePhrasesExceptBlankOnes) {
  // Lines that hold only spaces or full-width spaces count as blank and are dropped. The leading
  // space of " www" stays part of that phrase.
  auto phrases = ParseJunkPhrases("广告\r\n\r\n   \r\n　　\r\n www\r\nAbC\r\n");
  EXPECT_EQ(phrases, (std::vector<std::string>{"广告", " www", "AbC"}));
  EXPECT_TRUE(ParseJunkPhrases("").empty());
}

TEST(JunkFilterTest, RemovesPhrasesIgnoringLetterCase) {
  struct Case {
    const char* text;
    std::vector<std::string> phrases;
    const char* expected;
  };
  const Case cases[] = {
      {"看书WwW.Site.COM来www.site.com", {"www.site.com"}, "看书来"},
      {"    www首句\r\n\r\n    他说 www", {" www"}, "   首句\r\n\r\n    他说"},
      {"正文广告正文", {"广告", "正文"}, ""},
      // Only ASCII letters fold: a full-width letter is another byte pair.
      {"ＡＢＣabc", {"ABC"}, "ＡＢＣ"},
      {"没有", {}, "没有"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveJunkPhrases(c.text, c.phrases), c.expected) << c.text;
}

TEST(JunkFilterTest, MissingFileMeansNoPhrase) {
  test::TempDir dir;
  // A file that does not exist yields no phrases rather than an error.
  EXPECT_TRUE(LoadJunkPhrases(dir.path() + "/过滤.dll").empty());
  ASSERT_TRUE(WriteFileAtomically(dir.path() + "/过滤.dll", "甲\r\n乙"));
  EXPECT_EQ(LoadJunkPhrases(dir.path() + "/过滤.dll"), (std::vector<std::string>{"甲", "乙"}));
  // Read as text, the file ends at its first zero byte, as the settings dialog shows it.
  ASSERT_TRUE(WriteFileAtomically(dir.path() + "/过滤.dll", std::string("甲\r\n丙") + '\0' + "丁\r\n乙"));
  EXPECT_EQ(LoadJunkPhrases(dir.path() + "/过滤.dll"), (std::vector<std::string>{"甲", "丙"}));
}

struct StoppingPump : EventPump {
  int calls = 0;
  // The first call makes calls 1, which is not below 1, so it returns false and the removal is
  // told to stop.
  bool LetEventsRun() override { return ++calls < 1; }
};

TEST(JunkFilterTest, StopsWhenTheWorkIsSuperseded) {
  StoppingPump pump;
  // The expected "乙" shows that only the first phrase is removed before the stop.
  EXPECT_EQ(RemoveJunkPhrases("甲乙", {"甲", "乙"}, &pump), "乙");
}

}  // namespace
}  // namespace vm
