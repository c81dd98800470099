/*
 * Tests the chapter-number check of a split novel. The first test covers how heading numbers are
 * read from Chinese, full-width and English forms. The parameterized cases build a tree from the
 * suggested heading settings, run CheckChapterTree on it, and compare the findings, one line each,
 * and the summary with what they expect. The same summary must also appear as the second line of
 * SuggestionSummary. The last test calls CheckHeadings directly on a long list to check the
 * missing count.
 */
#include "pagination/chapter_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings_keys.h"
#include "pagination/heading_number.h"
#include "pagination/heading_suggestion.h"
#include "pagination/tree_builder.h"
#include "test_support/novel_text.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// The numbers the heading forms carry, as the suggestion, the check and the jump box read them.
TEST(HeadingNumberTest, ReadsEveryWayOfWritingTheNumber) {
  // One heading form per case: the unit constant the heading reads as, and the number it must
  // yield.
  const struct {
    const char* line;
    int unit;
    int64_t number;
  } cases[] = {
      {"第1024章 归来", kUnitZhang, 1024}, {"第一千零二十四章", kUnitZhang, 1024},  {"第一○二四章", kUnitZhang, 1024},
      {"第１０２４章", kUnitZhang, 1024},  {"　　第十二回 夜宴", kUnitHui, 12},     {"第两百节", kUnitJie, 200},
      {"第三万零五章", kUnitZhang, 30005}, {"卷三 风起", kUnitBareJuan, 3},         {"第二卷", kUnitJuan, 2},
      {"Chapter 12", kUnitChapter, 12},    {"CHAPTER 7 End", kUnitChapterUpper, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    HeadingNumber h;
    ASSERT_TRUE(ReadHeadingNumber(c.line, h));
    EXPECT_EQ(h.unit, c.unit);
    EXPECT_EQ(h.number, c.number);
  }
  // Each fails: no numeral, a unit that is no heading unit, no unit after the numeral, a number in
  // words, or a bare 卷.
  for (const char* notHeading : {"第章", "第十二页", "序章", "他翻到第三", "Chapter twelve", "卷"}) {
    HeadingNumber h;
    EXPECT_FALSE(ReadHeadingNumber(notHeading, h)) << notHeading;
  }
  // ParseHeadingNumber reports through used how far it read; every call below passes defaults as
  // true.
  size_t used = 0;
  bool defaults = true;
  // Runs of numerals that make no number carry none: the heading is then no numbered one.
  std::string twentyTwoNines;
  for (int i = 0; i < 22; ++i) twentyTwoNines += "九";
  for (const std::string& malformed :
       {twentyTwoNines, std::string("千千万万"), std::string("二三百"), std::string("一万万"), std::string("百千"),
        std::string("一千二零"), std::string("三四万"), std::string("万"), std::string("一千百")}) {
    SCOPED_TRACE(malformed);
    // A malformed run yields -1 and consumes nothing, and the same run inside 第…章 is then rejected
    // as a heading.
    EXPECT_EQ(ParseHeadingNumber(malformed + "章", used, defaults), -1);
    EXPECT_EQ(used, 0u);
    HeadingNumber h;
    EXPECT_FALSE(ReadHeadingNumber("第" + malformed + "章 标题", h));
  }
  // Well-formed runs, including 〇 as a digit and 千五 as 1005, parse in full, so used equals the
  // whole input.
  for (const auto& [wellFormed, number] :
       std::vector<std::pair<std::string, int64_t>>{{"九九九九九九九九九", 999999999},
                                                    {"十万", 100000},
                                                    {"一千二百万零三", 12000003},
                                                    {"一百十", 110},
                                                    {"二〇二四", 2024},
                                                    {"千五", 1005},
                                                    {"零", 0}}) {
    SCOPED_TRACE(wellFormed);
    EXPECT_EQ(ParseHeadingNumber(wellFormed, used, defaults), number);
    EXPECT_EQ(used, wellFormed.size());
  }
  // Reading stops before the unit: used covers only the numerals, 12 here, not the 章 after them.
  EXPECT_EQ(ParseHeadingNumber("一千零二十四章", used, defaults), 1024);
  EXPECT_EQ(used, 12u);
  EXPECT_EQ(ParseHeadingNumber("章", used, defaults), -1);
  EXPECT_EQ(used, 0u);
}

// A novel with one "第N章" heading per number and a body of `body` bytes each.
std::string Chapters(const std::vector<int>& numbers, bool chinese = false, size_t body = 400) {
  std::string text;
  for (int n : numbers) {
    text += "第" + (chinese ? test::ChineseNumber(n) : std::to_string(n)) + "章 标题\r\n";
    // Lines go in while written, stepped by 22, is under 400, which gives 19 lines (0, 22, …,
    // 396); with the heading they make the 468-byte median the short case cites.
    for (size_t written = 0; written < body; written += 22) text += "　　正文正文正文正文。\r\n";
  }
  return text;
}

// One expected finding: its kind name, the tree item it sits on and its message. In OneMissing it
// sits on 第6章, item 5; in VolumesCheckedApart the two volume headings put 第4章 at item 7.
struct Expected {
  const char* kind;
  int item;
  const char* detail;
};

struct Case {
  const char* name;
  std::string text;
  std::vector<Expected> findings;
  const char* summary;  // the first-open dialog's second line, "" for none
};

std::vector<Case> Cases() {
  // Chapter 6 keeps only its heading and one short line, 24 bytes against the others' 468.
  std::string shortOne = Chapters({1, 2, 3, 4, 5}) + "第6章 标题\r\n请假一天。\r\n" + Chapters({7, 8, 9, 10});
  // 56 bytes against a median of 468: over a tenth of it, so not short.
  std::string nearlyShort = Chapters({1, 2, 3, 4, 5}) + "第6章 标题\r\n请假一天，明日再续，还请诸位读者多多谅解。\r\n" +
                            Chapters({7, 8, 9, 10});
  // The second volume restarts at 1 and skips 3, so only it has a gap, and the restart is no
  // repeat.
  std::string volumes = "第一卷 开端\r\n" + Chapters({1, 2, 3}) + "第二卷 远行\r\n" + Chapters({1, 2, 4});
  std::string unnumbered = "序章\r\n" + Chapters({1, 2}) + "番外一：旧事\r\n" + Chapters({3, 5});
  // Read loosely, "千千万万" was 200000000000 and "二三百" 2300: both out of order.
  std::string malformed = Chapters({1, 2, 3, 4}, true);
  // Each numeral replaces 5's digits in a copy of chapter 5: the substr from 章 keeps the title and
  // body.
  for (const char* numeral : {"千千万万", "二三百"}) {
    std::string one = Chapters({5}, true);
    malformed += "第" + std::string(numeral) + one.substr(one.find("章"));
  }
  malformed += Chapters({5, 6, 7}, true);
  // Summaries count numbers, not findings: RangeMissing has two findings but 缺6章. A gap of 20
  // after nine chapters is still missing, while 99999 after a few is reported as out of order
  // instead.
  return {
      {"Complete", Chapters({1, 2, 3, 4, 5, 6, 7, 8}), {}, ""},
      {"OneMissing", Chapters({1, 2, 3, 4, 6, 7, 8}), {{"missing", 5, "缺第5章"}}, "章节检查：缺1章"},
      {"RangeMissing",
       Chapters({1, 2, 6, 7, 8, 12}),
       {{"missing", 3, "缺第3章至第5章"}, {"missing", 6, "缺第9章至第11章"}},
       "章节检查：缺6章"},
      {"ChineseNumerals",
       Chapters({1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}, true),
       {{"missing", 7, "缺第7章"}},
       "章节检查：缺1章"},
      {"Repeated",
       Chapters({1, 2, 3, 3, 4, 5, 5, 5, 6}),
       {{"repeated", 4, "第3章 出现2次"}, {"repeated", 7, "第5章 出现3次"}},
       "章节检查：重复2章"},
      {"RepeatAndGap",
       Chapters({1, 2, 2, 4, 5}),
       {{"repeated", 3, "第2章 出现2次"}, {"missing", 4, "缺第3章"}},
       "章节检查：缺1章，重复1章"},
      {"OutOfOrder",
       Chapters({1, 2, 3, 9, 4, 5, 6, 7, 8, 10}),
       {{"order", 4, "第9章排在第3章与第4章之间"}},
       "章节检查：乱序1章"},
      {"MisnumberedHeading",
       Chapters({1, 2, 3, 1200, 5, 6}),
       {{"order", 4, "第1200章排在第3章与第5章之间"}, {"missing", 5, "缺第4章"}},
       "章节检查：缺1章，乱序1章"},
      {"MovedChapterIsNotMissing",
       Chapters({1, 2, 4, 5, 3, 6, 7}),
       {{"order", 5, "第3章排在第5章与第6章之间"}},
       "章节检查：乱序1章"},
      {"OutOfOrderFirst", Chapters({5, 2, 3, 4, 6}), {{"order", 1, "第5章排在第2章之前"}}, "章节检查：乱序1章"},
      // A number far past the chapters found (a misread numeral) ends no gap of a million.
      {"NumberFarPastTheCount",
       Chapters({1, 2, 3, 4, 5, 6, 1528152}),
       {{"order", 7, "第1528152章排在第6章之后"}},
       "章节检查：乱序1章"},
      {"GapOfTwiceTheCountIsMissing",
       Chapters({1, 2, 3, 4, 5, 6, 7, 8, 9, 30}),
       {{"missing", 10, "缺第10章至第29章"}},
       "章节检查：缺20章"},
      {"NumberFarPastAfterARepeat",
       Chapters({1, 2, 2, 3, 4, 99999}),
       {{"repeated", 3, "第2章 出现2次"}, {"order", 6, "第99999章排在第4章之后"}},
       "章节检查：重复1章，乱序1章"},
      {"Short", shortOne, {{"short", 6, "第6章只有24字节，中位数为468字节"}}, "章节检查：过短1章"},
      {"ATenthOfTheMedianIsNotShort", nearlyShort, {}, ""},
      {"NumberingAgainInEachPart", Chapters({1, 2, 3, 1, 2, 3, 1, 2}), {}, ""},
      {"VolumesCheckedApart", volumes, {{"missing", 7, "缺第3章"}}, "章节检查：缺1章"},
      {"UnnumberedHeadingsTakeNoPart", unnumbered, {{"missing", 6, "缺第4章"}}, "章节检查：缺1章"},
      {"MalformedNumeralsAreNoNumbers", malformed, {}, ""},
  };
}

// The temporary directory holds the page store each case opens.
class ChapterCheckTest : public ::testing::TestWithParam<Case> {
 protected:
  test::TempDir dir;
};

// Same line format as the expected text below, so a failure shows both lists in full.
std::string Describe(const std::vector<ChapterFinding>& findings) {
  std::string out;
  for (const ChapterFinding& f : findings)
    out += std::string(FindingKindName(f.kind)) + " " + std::to_string(f.item) + " " + f.detail + "\n";
  return out;
}

// The check of the suggested split finds exactly the crafted faults, and the first-open
// dialog's summary (the same check on the split before it is made) counts them.
TEST_P(ChapterCheckTest, FindsExactlyTheCraftedFaults) {
  const Case& c = GetParam();
  ChapterTree tree;
  PageStore store(dir.path() + "/Temp.edb");
  test::QueuedPrompt prompt{PromptAnswer::No};
  NoEventPump pump;
  ProgramState program;
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  // The split velmoratxt-cli check --suggested makes.
  const HeadingSuggestion suggestion = SuggestHeadings(c.text);
  ASSERT_EQ(BuildChapterTree(c.text, SuggestedSettings(suggestion, NovelSettings{}), ctx), TreeBuildOutcome::Built);

  std::string expected;
  for (const Expected& e : c.findings)
    expected += std::string(e.kind) + " " + std::to_string(e.item) + " " + e.detail + "\n";
  const std::vector<ChapterFinding> findings = CheckChapterTree(tree, c.text.size());
  EXPECT_EQ(Describe(findings), expected);
  EXPECT_EQ(ChapterCheckSummary(CountFindings(findings)), c.summary);

  const std::string summary = SuggestionSummary(suggestion);
  const size_t lineBreak = summary.find('\n');
  // Only the text after the first line break is compared; a one-line summary means no faults,
  // written as "" in the cases.
  EXPECT_EQ(lineBreak == std::string::npos ? "" : summary.substr(lineBreak + 1), c.summary) << summary;
}

// Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Novels, ChapterCheckTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A long book with every thousandth chapter and a run of a hundred gone: each missing number
// is counted once, a gap that holds a thousandth among the others too.
TEST(ChapterCheckCountsTest, LargeGapsCountEveryMissingNumber) {
  std::vector<CheckedHeading> headings;
  std::vector<int64_t> numbers;
  // Running to 300001 puts 300000 between two present numbers, so every multiple of 1000 lies
  // inside the list.
  for (int64_t n = 1; n <= 300001; ++n)
    if (n % 1000 != 0 && !(n > 5000 && n < 5100)) numbers.push_back(n);
  for (size_t i = 0; i < numbers.size(); ++i)
    headings.push_back({static_cast<int>(i + 1), 0, kUnitZhang, true, numbers[i], 5000});
  const ChapterCheckCounts counts = CountFindings(CheckHeadings(headings));
  // 1000..300000 and 5001..5099 (5000 counted once).
  EXPECT_EQ(counts.missing, 300 + 99);
  EXPECT_EQ(counts.repeated + counts.order + counts.shortChapters, 0);
}

}  // namespace
}  // namespace vm
