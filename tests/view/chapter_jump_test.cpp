#include "view/chapter_jump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pagination/heading_number.h"

namespace vm {
namespace {

TEST(ChapterJumpNumberTest, ReadsNumbersAsHeadingsCarryThem) {
  const struct {
    const char* typed;
    int64_t number;
    int unit;
  } numbers[] = {
      {"1024", 1024, -1},
      {"一千零二十四", 1024, -1},
      {"１０２４", 1024, -1},
      {"第1024章", 1024, kUnitZhang},
      {"第1024", 1024, -1},
      {" 第一千零二十四章　", 1024, kUnitZhang},
      {"第3卷", 3, kUnitJuan},
      {"卷三", 3, kUnitBareJuan},
      {"Chapter 12", 12, kUnitChapter},
  };
  for (const auto& c : numbers) {
    SCOPED_TRACE(c.typed);
    int64_t number = 0;
    int unit = 0;
    ASSERT_TRUE(ReadJumpNumber(c.typed, number, unit));
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(unit, c.unit);
  }
  // Numerals that make no number are words to look for, not a number.
  for (const char* words : {"", "  ", "风起", "12a", "第", "第12章 风起", "章12", "千千万万", "第千千万万章",
                            "第九九九九九九九九九九九九九九九九九九九九九九章", "二三百"}) {
    int64_t number = 0;
    int unit = 0;
    EXPECT_FALSE(ReadJumpNumber(words, number, unit)) << words;
  }
}

TEST(ChapterJumpFoldTest, FoldsLettersAndTraditionalCharactersKeepingTheLength) {
  EXPECT_EQ(FoldForJump("The KEY 風雲 ＡＢｃ"), "the key 风云 ａｂｃ");
  // A trail byte that is an ASCII capital stays what it is: "\x81\x41" is one character.
  EXPECT_EQ(FoldForJump("\x81\x41"
                        "A"),
            "\x81\x41"
            "a");
}

class ChapterJumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 0 第一卷, 1..3 its chapters, 4 第二卷, 5..7 its chapters (numbered again), 8 番外.
    const int v1 = tree.AddRoot("第一卷 风起", 1);
    tree.AddChild(v1, "第1章 The Key", 20);
    tree.AddChild(v1, "第2章 风云初动", 40);
    tree.AddChild(v1, "第3章 2046年", 60);
    const int v2 = tree.AddRoot("第二卷 雲湧", 80);
    tree.AddChild(v2, "第1章 归来", 100);
    tree.AddChild(v2, "第2章 風雲再起", 120);
    tree.AddChild(v2, "第3章 \x81\x61", 140);
    tree.AddChild(v2, "番外 key of ＫＥＹ", 160);
    index.Build(tree);
  }
  ChapterTree tree;
  ChapterJumpIndex index;
};

TEST_F(ChapterJumpTest, NumbersChooseTheChapterThatCarriesThem) {
  const struct {
    const char* typed;
    std::vector<int> items;
    int chosen;
  } cases[] = {
      {"2", {2, 4, 6}, 2},    // the chapter, not the volume 第二卷 that also carries 2
      {"第二章", {2, 6}, 2},  // the unit keeps to its form
      {"第2卷", {4}, 4},      //
      {"二", {2, 4, 6}, 2},   //
      {"2046", {3}, 3},       // no heading carries it: the words
      {"9", {}, -1},          //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const ChapterJumpResult r = index.Find(c.typed);
    EXPECT_EQ(r.items, c.items);
    EXPECT_EQ(r.chosen, c.chosen);
  }
  EXPECT_TRUE(index.Find("第2章").byNumber);
  EXPECT_FALSE(index.Find("2046").byNumber);
}

// A number past the last heading's says so; one inside the numbering, or words, say nothing.
TEST_F(ChapterJumpTest, ANumberPastTheLastChapterSaysSo) {
  const struct {
    const char* typed;
    const char* status;
  } cases[] = {
      {"9", "没有第9章\n最后一章是第3章"},
      {"第一百章", "没有第100章\n最后一章是第3章"},
      {"第9卷", "没有第9卷\n最后一卷是第2卷"},
      {"3", ""},
      {"0", ""},
      {"风云", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.typed).status, c.status) << c.typed;
}

TEST_F(ChapterJumpTest, WordsFilterInEitherCaseAndEitherScript) {
  const struct {
    const char* typed;
    std::vector<int> items;
  } cases[] = {
      {"风云", {2, 6}},    // 風雲 in the second volume
      {"雲湧", {4}},       // typed in traditional characters
      {"key", {1, 8}},     // "Key" and "key"; full-width letters fold among themselves
      {"ＫＥＹ", {8}},     //
      {"ｋｅｙ", {8}},     //
      {"A", {}},           // "\x81\x61" holds the byte of "a" as its second byte only
      {"章 归", {5}},      //
      {"没有这一章", {}},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const ChapterJumpResult r = index.Find(c.typed);
    EXPECT_EQ(r.items, c.items);
    EXPECT_EQ(r.chosen, c.items.empty() ? -1 : c.items.front());
    EXPECT_FALSE(r.byNumber);
  }
  EXPECT_EQ(index.Find("").items.size(), 9u);
  EXPECT_EQ(index.Find("").chosen, -1);
}

TEST_F(ChapterJumpTest, KnowsWhetherItFitsTheTree) {
  EXPECT_TRUE(index.Fits(tree));
  tree.AddChild(4, "第4章 新", 180);
  EXPECT_FALSE(index.Fits(tree));
  index.Build(tree);
  EXPECT_EQ(index.Find("4").items, std::vector<int>{9});
  tree.Clear();
  EXPECT_FALSE(index.Fits(tree));
}

}  // namespace
}  // namespace vm
