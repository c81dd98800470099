#include "pagination/chapter_splitting.h"

#include <gtest/gtest.h>

#include <random>

#include "core/text.h"
#include "pagination/tree_builder.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

const std::string kNoChapter = "分页失败，可能是分页表达式错误或者本小说不含分页标识！\r\n是否重新设定分页类型？";
const std::string kTooCostly =
    "表达式太复杂，在这部小说里匹配要花太长时间，已经放弃（例如 [\\s\\S]*? 这样的写法会从每个位置一直找到文末）。\r\n";
const std::string kNoVolume = "分卷失败，可能是分卷表达式错误或者本小说不含分卷标识！\r\n是否重新设定分卷类型？";

// "parent:text" per item, in index order.
std::vector<std::string> Dump(const ChapterTree& tree) {
  std::vector<std::string> out;
  for (int i = 0; i < tree.Count(); ++i)
    out.push_back(std::to_string(tree.Parent(i)) + ":" + std::string(tree.Text(i)));
  return out;
}

using Items = std::vector<std::string>;

class SplitTest : public ::testing::Test {
 protected:
  TreeBuildOutcome Build(const std::string& text, const std::string& method, int pageSize = 10000) {
    NovelSettings settings;
    settings.method = method;
    settings.pageSize = pageSize;
    settings.volumeExpression = volumeExpression;
    settings.pageExpression = pageExpression;
    return BuildChapterTree(text, settings, ctx);
  }

  test::TempDir dir;
  ChapterTree tree;
  PageStore store{dir.path() + "/Temp.edb"};
  test::QueuedPrompt prompt{PromptAnswer::No};
  test::CountingPump pump;
  ProgramState program;
  int loadingClosed = 0;
  int settingsOpened = 0;
  SplitContext ctx{tree, store, prompt, pump, program, [this] { ++loadingClosed; }, [this] { ++settingsOpened; }};
  std::string volumeExpression = keys::kDefaultVolumeExpression;
  std::string pageExpression = keys::kDefaultPageExpression;
};

TEST_F(SplitTest, ChaptersUnderMainText) {
  tree.AddRoot("old item");
  const std::string text = "简介\r\n第一章 开端 \r\n正文\r\n第二章　转折\r\n正文\r\n第3章 结局\r\n";
  EXPECT_EQ(Build(text, keys::kMethodChapters), TreeBuildOutcome::Built);
  // Trailing blanks before the line break stay: they are not at the end of the match.
  EXPECT_EQ(Dump(tree), (Items{"-1:正文", "0:第一章 开端 ", "0:第二章　转折", "0:第3章 结局"}));
  EXPECT_EQ(tree.Item(0).image, kRootImage);
  EXPECT_EQ(tree.Item(0).selectedImage, kRootImage);
  EXPECT_EQ(tree.Item(1).image, kItemImage);
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_FALSE(store.IsPageStoreOpen()) << "a chapter load does not touch the store";
}

// A line break left in an item text would make two-line tree rows and captions and break the
// INI line a bookmark label is written on.
TEST_F(SplitTest, ItemTextsNeverHoldALineBreak) {
  EXPECT_EQ(Build("第1卷 甲\n第1章 一\n文\n", keys::kMethodVolumes), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:第1卷 甲", "0:第1章 一"}));
  EXPECT_EQ(Build("第1章 一 \n文\r第2章 二\r\r\n", keys::kMethodChapters), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:正文", "0:第1章 一 ", "0:第2章 二"}));
}

// Every item records where its page starts (1-based): a heading at its own match, a size
// page at its first byte, the roots "正文" and "序" nowhere.
TEST_F(SplitTest, PositionsOfEveryItem) {
  struct Case {
    const char* name;
    std::string text;
    const char* method;
    int pageSize;
    std::vector<int64_t> positions;
  };
  const Case cases[] = {
      {"chapters", "简介\r\n第1章 甲\r\n文\r\n第2章 乙\r\n", keys::kMethodChapters, 10000, {0, 7, 21}},
      {"volumes with a preface",
       "前言\r\n第1卷 春\r\n第1章 甲\r\n文\r\n第2卷 秋\r\n第2章 乙\r\n",
       keys::kMethodVolumes,
       10000,
       {0, 1, 7, 17, 31, 41}},
      {"preface in size pages", "aa\r\nbb\r\n第1卷 春\r\n第1章 甲\r\n", keys::kMethodVolumes, 0, {0, 1, 5, 9, 19}},
      {"by size", "aaaa\r\nbbbb\r\ncc", keys::kMethodBySize, 4, {0, 1, 7, 13}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Build(c.text, c.method, c.pageSize), TreeBuildOutcome::Built) << c.name;
    std::vector<int64_t> got;
    for (int i = 0; i < tree.Count(); ++i) got.push_back(tree.Position(i));
    EXPECT_EQ(got, c.positions) << c.name;
  }
}

TEST_F(SplitTest, NoChapterAsksAndOnYesOpensTheSettings) {
  test::QueuedPrompt yes(PromptAnswer::Yes);
  SplitContext askYes{tree, store, yes, pump, program, [this] { ++loadingClosed; }, [this] { ++settingsOpened; }};
  NovelSettings settings;
  EXPECT_EQ(BuildChapterTree("没有标题\r\n", settings, askYes), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  ASSERT_EQ(yes.shown.size(), 1u);
  EXPECT_EQ(yes.shown[0].text, kNoChapter);
  EXPECT_EQ(yes.shown[0].title, "错误");
  EXPECT_EQ(yes.shown[0].icon, PromptIcon::Information);
  EXPECT_EQ(yes.shown[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(loadingClosed, 1);
  EXPECT_EQ(settingsOpened, 1);
  EXPECT_EQ(program.settingsStartPage, 1);
}

TEST_F(SplitTest, EmptyNovelByMethod) {
  EXPECT_EQ(Build("", keys::kMethodBySize), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  EXPECT_TRUE(prompt.shown.empty());

  EXPECT_EQ(Build("", keys::kMethodChapters), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kNoChapter);

  // One question, then the chapters without volumes (here none), never an empty tree.
  EXPECT_EQ(Build("", keys::kMethodVolumes), TreeBuildOutcome::SplitWithoutVolumes);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text, kNoVolume);
  EXPECT_EQ(settingsOpened, 0) << "answered No";
  EXPECT_EQ(program.settingsStartPage, 0);
}

// An expression that does not compile finds nothing, and the failure question says where it
// goes wrong, so the reader knows what to correct.
TEST_F(SplitTest, InvalidExpressionSaysWhereItGoesWrong) {
  volumeExpression = "第(卷";
  EXPECT_EQ(Build("第1卷 甲\r\n", keys::kMethodVolumes), TreeBuildOutcome::SplitWithoutVolumes);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, "表达式无效，错误在“第(卷”之后（表达式的末尾）。\r\n" + kNoVolume);

  const std::pair<const char*, const char*> cases[] = {
      {"(", "表达式无效，错误在“(”之后（表达式的末尾）。\r\n"},
      {"*第", "表达式无效，错误在它的开头。\r\n"},
      {"第章)", "表达式无效，错误在“第章”之后（第 3 个字符处）。\r\n"},
      {"a{2,1}", "表达式无效，错误在“a{2,”之后（第 5 个字符处）。\r\n"},
  };
  for (const auto& [expression, message] : cases) {
    pageExpression = expression;
    prompt.shown.clear();
    EXPECT_EQ(Build("第1章 甲\r\n", keys::kMethodChapters), TreeBuildOutcome::Built) << expression;
    ASSERT_EQ(prompt.shown.size(), 1u) << expression;
    EXPECT_EQ(prompt.shown[0].text, message + kNoChapter) << expression;
  }
}

// Boost finds the first headings, then gives up on the long run of digits ("too complex"):
// an expression it cannot handle matches nothing, also when some headings were already listed.
TEST_F(SplitTest, ExpressionBoostGivesUpOnMatchesNothing) {
  pageExpression = "第(\\d+)+章";
  const std::string text = "第1章\r\n第2章\r\n第" + std::string(40, '1') + "x\r\n第3章\r\n";
  EXPECT_EQ(Build(text, keys::kMethodChapters), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kTooCostly + kNoChapter);

  volumeExpression = "第\\d卷";
  EXPECT_EQ(Build("第1卷\r\n" + text + "第2卷\r\n第4章\r\n", keys::kMethodVolumes), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:第1卷"}) << "the volume's chapters are taken back and the splitting stops";
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text, kTooCostly + kNoChapter);
}

// Searches that each move forward but start at every candidate (a lazy scan to a heading that
// never comes) add up to the square of the text; the scan is given up by the work it did, as
// a cost, with the failure question. So is an expression that matches nearly every byte: no
// novel has two million chapters.
TEST_F(SplitTest, CostlyExpressionsAreGivenUpWithTheirReason) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "第x章\r\n";
  pageExpression = "第[\\s\\S]*?QQQ";
  EXPECT_EQ(Build(text, keys::kMethodChapters), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kTooCostly + kNoChapter);

  pageExpression = ".";
  EXPECT_EQ(Build(std::string(2'100'000, 'a'), keys::kMethodChapters), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), Items{"-1:正文"});
  ASSERT_EQ(prompt.shown.size(), 2u);
  EXPECT_EQ(prompt.shown[1].text,
            "表达式匹配的位置太多（超过 2000000 处），它不像章节标题，已经放弃。\r\n" + kNoChapter);
}

// An expression that matches the empty text makes no item per byte: its empty matches are
// no headings, so it finds its non-empty ones or fails like any other.
TEST_F(SplitTest, EmptyMatchesAreNoHeadings) {
  const std::string text = "第1章 甲\r\n正文\r\n";
  for (const char* expression : {"x*", "(.*?)", "^"}) {
    pageExpression = expression;
    prompt.shown.clear();
    EXPECT_EQ(Build(text, keys::kMethodChapters), TreeBuildOutcome::Built) << expression;
    EXPECT_EQ(Dump(tree), Items{"-1:正文"}) << expression;
    ASSERT_EQ(prompt.shown.size(), 1u) << expression;
    EXPECT_EQ(prompt.shown[0].text, kNoChapter);
  }
  pageExpression = "(第\\d章)?";
  EXPECT_EQ(Build(text, keys::kMethodChapters), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:正文", "0:第1章"}));

  volumeExpression = "z*";
  pageExpression = keys::kDefaultPageExpression;
  prompt.shown.clear();
  EXPECT_EQ(Build(text, keys::kMethodVolumes), TreeBuildOutcome::SplitWithoutVolumes);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kNoVolume);
}

TEST_F(SplitTest, UnknownMethodClearsTheTreeOnly) {
  tree.AddRoot("old");
  EXPECT_EQ(Build("第1章 a\r\n", "乱码"), TreeBuildOutcome::UnknownMethod);
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SplitTest, BySizeRecordsEqualItems) {
  EXPECT_EQ(Build("aaaa\r\nbbbb\r\ncc", keys::kMethodBySize, 4), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:正文", "0:第1节", "0:第2节", "0:第3节"}));
  store.GoToRecord(2);
  EXPECT_EQ(store.ReadContent(), "bbbb\r\n");
}

TEST_F(SplitTest, PrefaceBecomesSizePagesBeforeTheVolumes) {
  const std::string preface(198, 'p');
  const std::string text = preface + "\r\n" + "第一卷 起\r\n第1章 甲\r\n文\r\n第2章 乙\r\n第二卷 承\r\n第3章 丙\r\n文";
  EXPECT_EQ(Build(text, keys::kMethodVolumes), TreeBuildOutcome::Built);
  // The last chapter of volume 1 is directly followed by the next volume heading.
  EXPECT_EQ(Dump(tree),
            (Items{"-1:序", "0:第1节", "-1:第一卷 起", "2:第1章 甲", "2:第2章 乙", "-1:第二卷 承", "5:第3章 丙"}));
  EXPECT_EQ(store.RecordCount(), 1);
  store.GoToRecord(1);
  EXPECT_EQ(store.ReadContent(), preface + "\r\n");
}

TEST_F(SplitTest, NovelStartingWithAVolumeLeavesTheStoreAlone) {
  EXPECT_EQ(Build("第1卷 甲\r\n第1章 一\r\n", keys::kMethodVolumes), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:第1卷 甲", "0:第1章 一"}));
  EXPECT_FALSE(store.IsPageStoreOpen());
}

TEST_F(SplitTest, VolumeWithoutChapterStopsTheSplitting) {
  const std::string text = "第1卷 甲\r\n第1章 一\r\n第2卷 乙\r\n空\r\n第3卷 丙\r\n第2章 二\r\n";
  EXPECT_EQ(Build(text, keys::kMethodVolumes), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:第1卷 甲", "0:第1章 一", "-1:第2卷 乙"}));
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kNoChapter);
}

// A table of contents repeats the headings at the start: its entries become items of their
// own, and every volume's slice runs from its own match to the next volume's match.
TEST_F(SplitTest, TableOfContentsGetsItsOwnItems) {
  const std::string toc = "第1卷 甲\r\n第1章 一\r\n第2卷 乙\r\n第2章 二\r\n";
  const std::string body = "第1卷 甲\r\n第1章 一\r\n文\r\n第2卷 乙\r\n第2章 二\r\n文\r\n";
  EXPECT_EQ(Build(toc + body, keys::kMethodVolumes), TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:第1卷 甲", "0:第1章 一", "-1:第2卷 乙", "2:第2章 二", "-1:第1卷 甲", "4:第1章 一",
                               "-1:第2卷 乙", "6:第2章 二"}));
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(tree.Item(4).position, static_cast<int64_t>(toc.size()) + 1);
  EXPECT_EQ(tree.Item(5).position, static_cast<int64_t>(toc.size()) + 11);
}

// A match with a line break inside makes a one-line item; its slice still starts at the match.
TEST_F(SplitTest, MatchesWithALineBreakInside) {
  volumeExpression = "第\\d卷\\r\\n.";
  EXPECT_EQ(Build("第1卷\r\nA\r\n第1章 一\r\n第2卷\r\nB\r\n第2章 二\r\n", keys::kMethodVolumes),
            TreeBuildOutcome::Built);
  EXPECT_EQ(Dump(tree), (Items{"-1:第1卷A", "0:第1章 一", "-1:第2卷B", "2:第2章 二"}));
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(SplitTest, SupersededLoadStopsAtOnce) {
  test::CountingPump cancelling(2);
  SplitContext c{tree, store, prompt, cancelling, program, {}, {}};
  NovelSettings settings;
  EXPECT_EQ(BuildChapterTree("第1章 a\r\n第2章 b\r\n第3章 c\r\n", settings, c), TreeBuildOutcome::Cancelled);
  EXPECT_EQ(tree.Count(), 3);

  test::CountingPump cancelVolumes(1);
  SplitContext v{tree, store, prompt, cancelVolumes, program, {}, {}};
  settings.method = keys::kMethodVolumes;
  EXPECT_EQ(BuildChapterTree("前言\r\n第1卷 甲\r\n第1章 一\r\n", settings, v), TreeBuildOutcome::Cancelled);
  EXPECT_EQ(Dump(tree), (Items{"-1:序", "0:第1节"}));
}

TEST_F(SplitTest, NewLoadForgetsSubPagesOfTheLastOne) {
  store.EnsurePageStoreOpen();
  store.AppendPageRecord("1", "piece of another novel", 1);
  EXPECT_EQ(Build("第1章 a\r\n", keys::kMethodChapters), TreeBuildOutcome::Built);
  store.EnsurePageStoreOpen();
  store.GoToFirstRecord();
  EXPECT_FALSE(store.FindNextRecord(IndexIsSelectedItem(1)));
}

TEST(ItemTextTest, TrimAndLineBreakOrder) {
  EXPECT_EQ(ChapterItemText("第1章 a\r\n"), "第1章 a");
  EXPECT_EQ(ChapterItemText("第1章 a \r\n"), "第1章 a ");
  EXPECT_EQ(ChapterItemText("第1章 a\r\n　"), "第1章 a");
  EXPECT_EQ(VolumeItemText(" 第1卷 a \r\n"), "第1卷 a");
  EXPECT_EQ(VolumeItemText("第1卷 a\r\n "), "第1卷 a");
  EXPECT_EQ(ChapterItemText("第1章 a \n"), "第1章 a ");
  EXPECT_EQ(ChapterItemText("第1章\n a\r"), "第1章 a");
  EXPECT_EQ(VolumeItemText(" 第1卷 a\n"), "第1卷 a");
  EXPECT_EQ(VolumeItemText("第1卷\r\r\n"), "第1卷");
  // A stray lead byte before a line break (found by fuzz_tree) does not hide the break, and
  // goes with it instead of pairing with the byte after it.
  EXPECT_EQ(ChapterItemText("第2章 乙\xC6\r第3章 丙\r\n"), "第2章 乙第3章 丙");
  EXPECT_EQ(VolumeItemText("第1卷\x81\n甲"), "第1卷甲");
  EXPECT_EQ(ChapterItemText("第1章 \xFF\\"), "第1章 \xFF\\");  // no break: left as it is
}

// The item texts as first written: whole-string steps, one after the other.
std::string NaiveOneLine(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      const char next = text[++i];
      if (next == '\r' || next == '\n') continue;
      out += c;
      out += next;
      continue;
    }
    out += c;
  }
  return out;
}

TEST(ItemTextTest, BuilderMatchesTheStepByStepTexts) {
  // Blanks, breaks and lead bytes that pair with them, at random; the builder's views and its
  // reused buffer give the same texts as trimming, replacing and filtering one after another.
  const char alphabet[] = {'a', ' ', '\r', '\n', '\xA1', '\xB0', '\x81', '\\'};
  std::mt19937 rng(15);
  HeadingTextBuilder builder;
  for (int round = 0; round < 50000; ++round) {
    std::string match(rng() % 12, 'a');
    for (char& c : match) c = alphabet[rng() % sizeof alphabet];
    if (rng() % 2) match += "\r\n";
    const std::string chapter = NaiveOneLine(TextReplace(TextTrimEnd(match), "\r\n", ""));
    const std::string volume = NaiveOneLine(TextTrim(TextReplace(match, "\r\n", "")));
    ASSERT_EQ(builder.Chapter(match), chapter) << ::testing::PrintToString(match);
    ASSERT_EQ(builder.Volume(match), volume) << ::testing::PrintToString(match);
  }
}

}  // namespace
}  // namespace vm
