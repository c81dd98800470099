/*
 * Tests SuggestHeadings on novels generated from one heading form each. Every case checks the
 * suggested method, the volume count and the summary text. It then builds a chapter tree with the
 * suggested settings and counts the page items, and for some cases their texts too. Further tests
 * check that the other headings (楔子, 番外, 尾声, 序章) widen the page expression only when they stand on
 * a line of their own. They also check that the first-open dialog shows such a widened expression
 * as a template and returns it whole.
 */
#include "pagination/heading_suggestion.h"

#include <gtest/gtest.h>

#include "dialogs/first_open_dialog.h"
#include "pagination/tree_builder.h"
#include "test_support/novel_text.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

using test::ChineseNumber;

// Filler paragraphs: each line starts with full-width indentation, holds no numbered heading and
// ends in CR LF, so it only adds text between headings.
std::string Body(int n) {
  std::string b;
  for (int i = 0; i < n; ++i) b += "　　他们一路向北走去，路上遇到了许多奇怪的事情，风雪越来越大。\r\n";
  return b;
}

// `count` headings made by `heading(i)`, each followed by some text.
std::string Novel(int count, const std::function<std::string(int)>& heading, const std::string& before = "") {
  // `before` goes first, so a table of contents or preface can sit ahead of the first heading.
  std::string t = before;
  for (int i = 1; i <= count; ++i) t += heading(i) + "\r\n" + Body(3);
  return t;
}

struct Case {
  const char* name;
  std::string text;
  const char* method;
  int chapters;  // items the suggested settings split the novel into, roots left out ("目录" counts)
  int volumes;
  const char* summary;
  std::vector<std::string> items = {};  // when given: the page items' texts in tree order
};

// Builds the three mixed texts first. `volumes` has volume lines without 第, each followed by four
// chapters. `others` mixes other headings among six chapters. `volumesWithOthers` puts 楔子 inside
// volume one and 尾声 after the last volume.
std::vector<Case> Cases() {
  auto n = [](int i) { return std::to_string(i); };
  std::string volumes;
  for (int v = 1; v <= 3; ++v) {
    volumes += "卷" + ChineseNumber(v) + " 风云\r\n";
    for (int c = 1; c <= 4; ++c) volumes += "第" + ChineseNumber(c) + "章 标题\r\n" + Body(2);
  }
  // 楔子, 番外 and 尾声 among numbered chapters, and the same words where they are no heading.
  std::string others = "楔子\r\n" + Body(2);
  for (int c = 1; c <= 6; ++c) {
    others += "第" + ChineseNumber(c) + "章 风云\r\n" + Body(2);
    // After chapter three come three lines. The indented 番外 line and the "楔子 " line with its
    // trailing blank are expected as items, while the sentence that merely starts with 尾声 is not.
    // That gives 1 + 6 + 4 = 11 items.
    if (c == 3) others += "　　番外一：旧事\r\n" + Body(1) + "尾声渐起，众人散去。\r\n楔子 \r\n";
  }
  others += "尾声\r\n" + Body(1) + "番外篇 后记\r\n" + Body(1);
  std::string volumesWithOthers;
  for (int v = 1; v <= 2; ++v) {
    volumesWithOthers += "第" + ChineseNumber(v) + "卷 风云\r\n" + (v == 1 ? "楔子\r\n" + Body(1) : "");
    for (int c = 1; c <= 3; ++c) volumesWithOthers += "第" + ChineseNumber(c) + "章 标题\r\n" + Body(2);
  }
  volumesWithOthers += "尾声：归来\r\n" + Body(1);
  std::string contents = "目录\r\n";
  // Five contents lines that look just like the chapter headings. They add one 目录 item, so the
  // expected count is 5 + 1 = 6.
  for (int i = 1; i <= 5; ++i) contents += "第" + std::to_string(i) + "章 标题" + std::to_string(i) + "\r\n";
  // For 直接分页 cases `volumes` is 0. For 支持分卷 cases it must equal the number of root items the tree
  // ends with.
  return {
      {"ChaptersInChineseNumerals", Novel(12, [](int i) { return "第" + ChineseNumber(i) + "章 风起云涌"; }),
       "直接分页", 12, 0, "找到 12 个章节标题"},
      {"HuiWithFullWidthBlank", Novel(8, [](int i) { return "　　第" + ChineseNumber(i) + "回　英雄相会"; }),
       "直接分页", 8, 0, "找到 8 个章节标题"},
      {"JieWithoutBlank", Novel(6, [&](int i) { return "第" + n(i) + "节"; }), "直接分页", 6, 0, "找到 6 个章节标题"},
      {"HundredsOfChaptersPastTheDefaultDigits", Novel(130, [](int i) { return "第" + ChineseNumber(i) + "章 标题"; }),
       "直接分页", 130, 0, "找到 130 个章节标题"},
      {"FullWidthDigits", Novel(5, [](int i) { return "第" + std::string("\xA3") + char(0xB0 + i) + "章 题"; }),
       "直接分页", 5, 0, "找到 5 个章节标题"},
      {"EnglishChapters", Novel(4, [&](int i) { return "Chapter " + n(i) + " The Road"; }), "直接分页", 4, 0,
       "找到 4 个章节标题"},
      {"VolumesWithoutDiNestChapters", volumes, "支持分卷", 12, 3, "找到 12 个章节标题，3 个分卷"},
      {"TableOfContentsAtTheStart",
       Novel(
           5, [&](int i) { return "第" + n(i) + "章 标题" + n(i); }, contents),
       "直接分页", 6, 0, "找到 5 个章节标题，开头有 5 章的目录"},
      {"OtherHeadingsAmongChapters",
       others,
       "直接分页",
       11,
       0,
       "找到 11 个章节标题",
       {"楔子", "第一章 风云", "第二章 风云", "第三章 风云", "番外一：旧事", "楔子 ", "第四章 风云", "第五章 风云",
        "第六章 风云", "尾声", "番外篇 后记"}},
      {"OtherHeadingsInVolumes",
       volumesWithOthers,
       "支持分卷",
       8,
       2,
       "找到 8 个章节标题，2 个分卷",
       {"楔子", "第一章 标题", "第二章 标题", "第三章 标题", "第一章 标题", "第二章 标题", "第三章 标题",
        "尾声：归来"}},
      {"NoHeadings", Body(40), "按字数分", 0, 0, "没有找到章节标题，建议按字数分页"},
      // Counts as digits alone, the way the reader writes every other number ("43103").
      {"ThousandsOfChaptersCountedWithoutSeparator", Novel(1234, [&](int i) { return "第" + n(i) + "章 风起"; }),
       "直接分页", 1234, 0, "找到 1234 个章节标题"},
      {"ProseMentionsAreNoHeadings", Body(5) + "　　他翻到第三章 ，又合上了书。\r\n" + Body(5), "按字数分", 0, 0,
       "没有找到章节标题，建议按字数分页"},
  };
}

// Each case gets its own temporary directory, so the Temp.edb of one case never carries into
// another.
class SuggestTest : public ::testing::TestWithParam<Case> {
 protected:
  test::TempDir dir;
};

// The suggestion fits: the settings it gives split the novel into its chapters.
TEST_P(SuggestTest, SuggestsSettingsThatSplitTheNovel) {
  const Case& c = GetParam();
  HeadingSuggestion s = SuggestHeadings(c.text);
  EXPECT_EQ(s.method, c.method);
  EXPECT_EQ(s.volumes, c.volumes);
  EXPECT_EQ(SuggestionSummary(s), c.summary);
  // A size-based suggestion gives no heading settings to build a tree from, so only its summary is
  // checked.
  if (s.method == "按字数分") return;

  ChapterTree tree;
  PageStore store(dir.path() + "/Temp.edb");
  test::QueuedPrompt prompt{PromptAnswer::No};
  test::CountingPump pump;
  ProgramState program;
  // The prompt answers No to any question the build asks, and the pump never reports the load as
  // superseded.
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  // The suggestion is laid over default NovelSettings; the tree is then built exactly as a user
  // accepting it would get it.
  const NovelSettings settings = SuggestedSettings(s, NovelSettings{});
  ASSERT_EQ(BuildChapterTree(c.text, settings, ctx), TreeBuildOutcome::Built) << s.pageExpression;
  int pages = 0, roots = 0;
  // Items with a negative parent are roots (volumes or the single root), and every other item
  // counts as a page.
  for (int i = 0; i < tree.Count(); ++i) (tree.Parent(i) < 0 ? roots : pages) += 1;
  if (s.method == "支持分卷") {
    EXPECT_EQ(roots, c.volumes);
  }
  EXPECT_EQ(pages, c.chapters) << s.pageExpression;
  if (!c.items.empty()) {
    std::vector<std::string> items;
    for (int i = 0; i < tree.Count(); ++i)
      if (tree.Parent(i) >= 0 && tree.Item(i).text != "序") items.push_back(std::string(tree.Item(i).text));
    EXPECT_EQ(items, c.items) << s.pageExpression;
  }
  store.ClosePageStore();
}

// Only lines that stand alone take the other headings into the expression; a word inside
// the prose, or run on into a sentence, leaves it as the numbered form alone.
TEST(SuggestOtherHeadings, OnlyLinesOfTheirOwnWidenTheExpression) {
  // The expression for five numbered chapters alone is the baseline that each extra line is
  // compared with.
  const std::string chapters = Novel(5, [](int i) { return "第" + ChineseNumber(i) + "章 风云"; });
  const std::string plain = SuggestHeadings(chapters).pageExpression;
  struct Line {
    const char* text;
    bool widens;
  };
  // Each line goes first in the text, ahead of the chapters. Indentation with full-width blanks
  // still counts as standing alone, but a tab does not. A heading word followed by more words, or
  // a sentence ending in punctuation, does not widen the expression.
  const Line lines[] = {
      {"序章", true},
      {"　　楔子", true},
      {"尾声：归来", true},
      {"番外2 旧事", true},
      {"番外篇", true},
      {"尾声渐起，众人散去。", false},
      {"　　他读完了楔子。", false},
      {"序章的故事很长", false},
      {"番外传说", false},
      {"\t楔子", false},
  };
  for (const Line& l : lines) {
    const HeadingSuggestion s = SuggestHeadings(l.text + std::string("\r\n") + chapters);
    EXPECT_EQ(s.pageExpression != plain, l.widens) << l.text;
    // A widening line also becomes a chapter of its own: 5 + 1 = 6.
    EXPECT_EQ(s.chapters, l.widens ? 6 : 5) << l.text;
  }
  // Before the first volume heading the text is cut by size: nothing there becomes a chapter.
  std::string volumes;
  // Three volumes of three chapters each, 9 chapters in all.
  for (int v = 1; v <= 3; ++v)
    volumes +=
        "第" + ChineseNumber(v) + "卷 风云\r\n" + Novel(3, [](int i) { return "第" + ChineseNumber(i) + "章 标题"; });
  const HeadingSuggestion withoutPreface = SuggestHeadings(volumes);
  const HeadingSuggestion withPreface = SuggestHeadings("序章\r\n" + Body(2) + volumes);
  EXPECT_EQ(withPreface.method, "支持分卷");
  // The 序章 before the first volume neither widens the expression nor adds a chapter: the count
  // stays 9.
  EXPECT_EQ(withPreface.pageExpression, withoutPreface.pageExpression);
  EXPECT_EQ(withPreface.chapters, 9);
}

// The first-open dialog shows the widened expression as a template and gives it back whole.
TEST(SuggestOtherHeadings, TheDialogKeepsTheWidenedExpression) {
  test::TempDir dir;
  ProgramState program;
  const HeadingSuggestion s =
      SuggestHeadings("楔子\r\n" + Novel(5, [](int i) { return "第" + ChineseNumber(i) + "回 风云"; }));
  // The other heading must have reached the page expression before the dialog is filled, or the
  // later checks would prove nothing.
  ASSERT_NE(s.pageExpression.find("楔子"), std::string::npos);
  FirstOpenState state =
      FillFirstOpenDialog(dir.path() + "/Config.ini",
                          FirstOpenTarget{"书名", dir.path() + "/书名.vmcfg", s.method, s.pageExpression,
                                          s.volumeExpression, SuggestionSummary(s)},
                          program);
  EXPECT_FALSE(state.panel.expert);
  // rfind at position 0 checks that the panel text starts with the template "第X回".
  EXPECT_EQ(state.panel.pageText.rfind("第X回", 0), 0u) << state.panel.pageText;
  EXPECT_NE(state.panel.pageText.find("楔子"), std::string::npos);
  // Turning the panel back into expressions must give the suggested page expression exactly, other
  // headings included.
  EXPECT_EQ(TakePanelExpressions(state.panel).page, s.pageExpression);
}

INSTANTIATE_TEST_SUITE_P(Forms, SuggestTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vm
