#include "view/find_in_book.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/ini_store.h"
#include "core/text.h"
#include "pagination/tree_builder.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"
#include "view/content_find.h"

namespace vm {
namespace {

// The scanners against the text primitives they must equal, on texts long enough to cross
// the pieces they fold and search one at a time.
TEST(FindInBookDifferentialTest, ScansEqualTextFindAndTextFindLast) {
  std::mt19937 rng(9);
  const char alphabet[] = {'a', 'A', 'b', 'B', '\r', '\n', '\x81', '\xB0', '\xA1', '@'};
  auto pick = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[rng() % sizeof alphabet];
    return s;
  };
  for (size_t size : {size_t{0}, size_t{40}, size_t{3000}, size_t{200000}}) {
    const std::string text = pick(size);
    for (int round = 0; round < 60; ++round) {
      std::string sought = pick(1 + rng() % 4);
      if (rng() % 3 == 0 && text.size() > 8) sought = text.substr(rng() % (text.size() - 4), 1 + rng() % 4);
      const int start = static_cast<int>(rng() % (text.size() + 3));
      for (bool caseSensitive : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "size " << size << " start " << start << " case " << caseSensitive);
        EXPECT_EQ(FindForward(text, sought, start, caseSensitive), TextFind(text, sought, start, !caseSensitive));
        EXPECT_EQ(FindBackward(text, sought, start, caseSensitive), TextFindLast(text, sought, start, !caseSensitive));
      }
    }
  }
  // A hit lying across two pieces, and one that starts on a second byte (no hit).
  std::string longText(70000, 'x');
  longText.replace(65534, 3, "KEY");
  EXPECT_EQ(FindForward(longText, "key", 1, false), 65535);
  EXPECT_EQ(FindBackward(longText, "key", 70001, false), 65535);
  EXPECT_EQ(FindForward("\xB0"
                        "ab",
                        "ab", 1, false),
            -1);
  EXPECT_EQ(FindForward("\xB0"
                        "ab",
                        "b", 1, false),
            3);
}

class BookFindTest : public ::testing::Test {
 protected:
  void Build(const std::string& text, const char* method = keys::kMethodChapters, int pageSize = 10000) {
    novel = text;
    NovelSettings settings;
    settings.method = method;
    settings.pageSize = pageSize;
    SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
    BuildChapterTree(novel, settings, ctx);
  }
  test::TempDir dir;
  std::string novel;
  ChapterTree tree;
  PageStore store{dir.path() + "/Temp.edb"};
  test::QueuedPrompt prompt{PromptAnswer::No};
  NoEventPump pump;
  ProgramState program;
};

const std::string kSixChapters =
    "序言钥匙\r\n第1章 一\r\n一钥匙\r\n第2章 二\r\n二钥匙\r\n第3章 三\r\n三\r\n第4章 四\r\n四钥匙\r\n"
    "第5章 五\r\n五钥匙\r\n第6章 六\r\n六钥匙 Key\r\n";

TEST_F(BookFindTest, StartingPointsAndTheItemHoldingTheHit) {
  Build(kSixChapters);
  ASSERT_EQ(tree.Count(), 7);
  auto in = [&](const char* body) { return static_cast<int64_t>(TextFind(novel, body)); };
  struct Case {
    const char* name;
    int selected;
    bool upward;
    const char* sought;
    bool caseSensitive;
    int item;          // -1: the selection stays
    int64_t position;  // -1: nothing found
  };
  const Case cases[] = {
      {"down from 5 starts at the heading of 4", 5, false, "钥匙", false, 4, in("四钥匙") + 2},
      {"down from 1 starts at its own heading", 1, false, "钥匙", false, 1, in("一钥匙") + 2},
      {"down from 0", 0, false, "钥匙", false, -1, 5},
      {"up from the last starts before its heading", 6, true, "钥匙", false, 5, in("五钥匙") + 2},
      {"up from a middle one searches it from its end", 4, true, "钥匙", false, 4, in("四钥匙") + 2},
      {"up from 3 skips the chapter without a hit", 3, true, "钥匙", false, 2, in("二钥匙") + 2},
      {"letters without regard to case", 1, false, "KEY", false, 6, in("Key")},
      {"case-sensitive", 1, false, "KEY", true, -1, -1},
      {"no hit", 1, false, "门", false, -1, -1},
      {"hit before the first heading", 2, true, "序言", false, -1, 1},
  };
  for (const Case& c : cases) {
    BookHit hit = FindInNovel(novel, tree, c.selected, c.sought, c.upward, c.caseSensitive);
    EXPECT_EQ(hit.position, c.position) << c.name;
    EXPECT_EQ(hit.item, c.item) << c.name;
  }
  // Going on from a hit: just past it in the same direction.
  BookHit next = FindInNovel(novel, tree, 1, "钥匙", false, false, in("二钥匙") + 2);
  EXPECT_EQ(next.item, 4);
  next = FindInNovel(novel, tree, 1, "钥匙", true, false, in("二钥匙") + 2);
  EXPECT_EQ(next.item, 1);
}

// Equal headings (a table of contents) and size pages: the item whose page holds the hit.
TEST_F(BookFindTest, TheOneItemWhosePageHoldsTheHit) {
  Build("目录\r\n第1章 甲\r\n第2章 乙\r\n第1章 甲\r\n甲文。\r\n第2章 乙\r\n乙文。\r\n");
  EXPECT_EQ(FindInNovel(novel, tree, 1, "甲文", false, true).item, 3);
  EXPECT_EQ(FindInNovel(novel, tree, 1, "第2章", false, true).item, 2);

  Build("aaaa\r\nbbbb\r\nneedle\r\n", keys::kMethodBySize, 4);
  ASSERT_EQ(tree.Count(), 4);
  EXPECT_EQ(FindInNovel(novel, tree, 1, "needle", false, true).item, 3);
}

TEST(SubPageHoldingTest, FollowsTheCutOfTheRenderer) {
  const std::string line = std::string(98, 'x') + "\r\n";
  const std::string page = TextRepeat(300, line);  // 30000 bytes: SubPages of 10100, 10100, 9800
  const std::pair<int64_t, int> cases[] = {{0, 1}, {10099, 1}, {10100, 2}, {20200, 3}, {29999, 3}};
  for (const auto& [offset, number] : cases) EXPECT_EQ(SubPageHolding(page, offset).number, number) << offset;
  EXPECT_EQ(SubPageHolding(page, 15000).start, 10100u);
  EXPECT_EQ(SubPageHolding(TextRepeat(100, line), 500).number, 0) << "a short page is not cut";
  EXPECT_EQ(OccurrencesBefore("aXbxcX", "x", 5), 2);
}

// ---- the command, with the dialog, the menu and the page view faked ----

// Answers the dialog with the next prepared state, through ConfirmFind as "查找" does.
struct ScriptedFindWindow : FindWindow {
  UserPrompt* prompt = nullptr;
  std::vector<std::optional<FindDialogState>> answers;  // nothing: closed without "查找"
  std::vector<bool> findNextEnabled;
  void ShowFindDialog(FindRequest& request) override {
    request.text.clear();
    std::optional<FindDialogState> answer = answers.front();
    answers.erase(answers.begin());
    if (answer) ConfirmFind(*answer, request, *prompt);
  }
  void EnableFindNext(bool enabled) override { findNextEnabled.push_back(enabled); }
};

class ContentFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.program.templateFile = dir.path() + "/list.htm";
    state.novelSettingsPath = dir.path() + "/书.vmcfg";
    findWindow.prompt = &prompt;
  }
  void Open(const std::string& text) {
    state.novelText = text;
    ASSERT_TRUE(WriteSetting(state.novelSettingsPath, "设定", "分页方式", "直接分页"));
    SplitContext ctx{tree, store, prompt, pump, state.program, {}, {}};
    BuildChapterTree(state.novelText, NovelSettings{}, ctx);
  }
  static FindDialogState Book(const std::string& text, bool upward = false) {
    return FindDialogState{text, true, false, upward};
  }

  test::TempDir dir;
  ReaderState state;
  ChapterTree tree;
  PageStore store{dir.path() + "/Temp.edb"};
  test::RecordingPageView view;
  test::RecordingReaderWindow window;
  test::QueuedPrompt prompt{PromptAnswer::Ok};
  test::RecordingTimers timers;
  NoEventPump pump;
  RenderOptions options{false, {}, ConversionMode::Unchanged};
  PageNavigator navigator{state, tree, store, view, window, prompt, timers, pump, options};
  ScriptedFindWindow findWindow;
  ContentFinder finder{state, tree, store, window, navigator, view, prompt, findWindow};
};

TEST_F(ContentFindTest, PageFindMarksAndF3GoesToTheNextMark) {
  Open(kSixChapters);
  window.selected = 2;
  navigator.ShowSelectedPage();
  view.navigations.clear();
  findWindow.answers = {FindDialogState{"钥匙", false, true, true}};
  finder.RunFindCommand();
  EXPECT_EQ(view.highlights, (std::vector<std::pair<std::string, int>>{{"钥匙", 0}}));
  EXPECT_EQ(findWindow.findNextEnabled, (std::vector<bool>{false, true}));
  EXPECT_TRUE(view.navigations.empty()) << "a page find shows no other page";
  finder.FindNext();
  EXPECT_EQ(view.nextMarks, 1);
  EXPECT_EQ(window.selected, 2);
}

// "当前页" honours "区分大小写", and a text the page does not hold is said so; the marking
// asked for then takes away the marks of the find before.
TEST_F(ContentFindTest, PageFindHonoursCaseAndSaysWhenThePageHoldsNothing) {
  Open("第1章 一\r\nabc ABC \"Q\"\r\n第2章 二\r\nB\r\n");
  window.selected = 1;
  navigator.ShowSelectedPage();
  const struct {
    const char* text;
    bool caseSensitive;
    bool found;
  } cases[] = {{"B", true, true},   {"b", true, true},       {"Bc", true, false},
               {"Bc", false, true}, {"\"Q\"", false, false}, {"二", false, false}};
  for (const auto& c : cases) {
    prompt.shown.clear();
    view.highlights.clear();
    view.highlightCaseSensitive.clear();
    findWindow.answers = {FindDialogState{c.text, false, c.caseSensitive, false}};
    finder.RunFindCommand();
    ASSERT_EQ(view.highlights.size(), 1u) << c.text;
    EXPECT_EQ(view.highlights[0].first, c.text);
    EXPECT_EQ(view.highlightCaseSensitive[0], c.caseSensitive);
    if (c.found) {
      EXPECT_TRUE(prompt.shown.empty()) << c.text;
    } else {
      ASSERT_EQ(prompt.shown.size(), 1u) << c.text;
      EXPECT_EQ(prompt.shown[0].text, std::string("当前页没有找到“") + c.text + "”");
      EXPECT_EQ(prompt.shown[0].title, "提示");
      EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    }
  }
}

TEST_F(ContentFindTest, WholeBookFindSelectsShowsAndMarksThenF3GoesOn) {
  Open(kSixChapters);
  window.selected = 1;
  findWindow.answers = {Book("钥匙")};
  finder.RunFindCommand();
  EXPECT_EQ(window.selected, 1);
  EXPECT_EQ(view.elements["BookName"], "第1章 一");
  // Item 1's page begins with the preface's "钥匙": the hit is its second mark.
  EXPECT_EQ(view.highlights.back(), std::make_pair(std::string("钥匙"), 1));
  EXPECT_EQ(finder.Request().position, TextFind(state.novelText, "一钥匙") + 2);

  for (int expected : {2, 4, 5, 6}) {
    finder.FindNext();
    EXPECT_EQ(window.selected, expected);
    EXPECT_EQ(view.elements["BookName"], tree.Item(expected).text);
  }
  const size_t shown = view.navigations.size();
  finder.FindNext();  // nothing after the last: the selection and the page stay
  EXPECT_EQ(prompt.shown.back().text, "查找结束！");
  EXPECT_EQ(prompt.shown.back().title, "提示");
  EXPECT_EQ(window.selected, 6);
  EXPECT_EQ(view.navigations.size(), shown);
}

TEST_F(ContentFindTest, EmptyOrCancelledDialogFindsNothing) {
  Open(kSixChapters);
  findWindow.answers = {FindDialogState{}, std::nullopt};
  finder.RunFindCommand();
  EXPECT_EQ(prompt.shown.back().text, "请输入待查找内容！");
  finder.RunFindCommand();
  EXPECT_TRUE(view.highlights.empty());
  EXPECT_EQ(findWindow.findNextEnabled, (std::vector<bool>{false, false}));
  finder.FindNext();
  EXPECT_EQ(view.nextMarks, 0);

  finder.HighlightInPage("");
  EXPECT_EQ(prompt.shown.back().text, "待找内容不能为空！");
  EXPECT_EQ(prompt.shown.back().title, "信息");
}

// A hit in the second SubPage of a long chapter shows that SubPage; the hit is the second
// mark there.
TEST_F(ContentFindTest, HitInALaterSubPageShowsIt) {
  const std::string line = std::string(98, 'x') + "\r\n";
  Open("第1章 短\r\n短。\r\n第2章 长\r\n" + TextRepeat(150, line) + "门y门z\r\n" + TextRepeat(150, line) +
       "第3章 尾\r\n");
  window.selected = 1;
  findWindow.answers = {Book("门z")};
  finder.RunFindCommand();
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(state.program.subPage, 2);
  EXPECT_NE(view.elements["BookContent"].find("[<a href='?P=1'>1</a>] [2]"), std::string::npos);
  EXPECT_NE(view.elements["BookContent"].find("门y门z"), std::string::npos);
  EXPECT_EQ(view.highlights.back(), std::make_pair(std::string("门z"), 0));
}

}  // namespace
}  // namespace vm
