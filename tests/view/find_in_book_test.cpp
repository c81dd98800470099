/*
 * Tests searching the novel. FindForward and FindBackward must equal TextFind and TextFindLast on
 * random GBK-like bytes. FindFromPlace searches the whole book from a place and reports the tree
 * item whose page shows the hit. SubPageHolding maps a page offset to the renderer's SubPage.
 * ContentFinder runs the find command through a scripted dialog, a PageNavigator and recording
 * fakes. Positions are 1-based novel byte offsets, with the end place one past the last byte.
 */
#include "view/find_in_book.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "core/ini_store.h"
#include "core/text.h"
#include "pagination/tree_builder.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"
#include "view/chinese_conversion.h"
#include "view/content_find.h"

namespace vm {
namespace {

// The scanners against the text primitives they must equal, on texts long enough to cross
// the pieces they fold and search one at a time.
TEST(FindInBookDifferentialTest, ScansEqualTextFindAndTextFindLast) {
  // A fixed seed keeps the random cases repeatable.
  std::mt19937 rng(9);
  // 0x81, 0xB0 and 0xA1 act as GBK lead bytes, so random text forms two-byte characters by chance.
  // Searches then meet hits that would begin on a second byte, and letters in both cases test case
  // folding.
  const char alphabet[] = {'a', 'A', 'b', 'B', '\r', '\n', '\x81', '\xB0', '\xA1', '@'};
  auto pick = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[rng() % sizeof alphabet];
    return s;
  };
  // The empty text checks that every start misses. The 200000-byte text is long enough to span
  // several pieces.
  for (size_t size : {size_t{0}, size_t{40}, size_t{3000}, size_t{200000}}) {
    const std::string text = pick(size);
    for (int round = 0; round < 60; ++round) {
      std::string sought = pick(1 + rng() % 4);
      // A third of the time the sought string is cut from the text itself, so hits are common
      // rather than rare.
      if (rng() % 3 == 0 && text.size() > 8) sought = text.substr(rng() % (text.size() - 4), 1 + rng() % 4);
      // The start may run up to size + 2, beyond the end of the text.
      const int start = static_cast<int>(rng() % (text.size() + 3));
      for (bool caseSensitive : {true, false}) {
        SCOPED_TRACE(::testing::Message() << "size " << size << " start " << start << " case " << caseSensitive);
        // The scanners take a case-sensitive flag, while TextFind and TextFindLast take an
        // ignore-case flag, hence the negation.
        EXPECT_EQ(FindForward(text, sought, start, caseSensitive), TextFind(text, sought, start, !caseSensitive));
        EXPECT_EQ(FindBackward(text, sought, start, caseSensitive), TextFindLast(text, sought, start, !caseSensitive));
      }
    }
  }
  // A hit lying across two pieces, and one that starts on a second byte (no hit).
  std::string longText(70000, 'x');
  // KEY fills 0-based bytes 65534..65536, so it is reported at 1-based 65535 both down from 1 and
  // up from 70001.
  longText.replace(65534, 3, "KEY");
  EXPECT_EQ(FindForward(longText, "key", 1, false), 65535);
  EXPECT_EQ(FindBackward(longText, "key", 70001, false), 65535);
  // In "\xB0ab" the 'a' is the second byte of the character 0xB0 begins, so "ab" has no hit, while
  // "b" at 1-based 3 is a whole character.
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
  // Splits the novel into tree and store with the given method and page size; prompts get the
  // queued No answer.
  void Build(const std::string& text, const char* method = keys::kMethodChapters, int pageSize = 10000) {
    novel = text;
    this->method = method;
    NovelSettings settings;
    settings.method = method;
    settings.pageSize = pageSize;
    SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
    BuildChapterTree(novel, settings, ctx);
  }
  // The scope carries what shapes the shown text: the conversion and the junk phrases removed from
  // it.
  FindScope Scope(ConversionMode conversion = ConversionMode::Unchanged, std::vector<std::string> junk = {}) {
    return FindScope{novel, tree, method, store, conversion, std::move(junk)};
  }
  // The 1-based position of the first occurrence, the same place FindFromPlace reports.
  int64_t At(const char* text) const { return static_cast<int64_t>(TextFind(novel, text)); }
  int64_t End() const { return static_cast<int64_t>(novel.size()) + 1; }
  test::TempDir dir;
  std::string novel;
  std::string method;
  ChapterTree tree;
  PageStore store{dir.path() + "/Temp.edb"};
  test::QueuedPrompt prompt{PromptAnswer::No};
  NoEventPump pump;
  ProgramState program;
};

// A hit sits before the first heading, chapter 3 has none, and chapter 6 adds "Key" for the case
// tests.
const std::string kSixChapters =
    "序言钥匙\r\n第1章 一\r\n一钥匙\r\n第2章 二\r\n二钥匙\r\n第3章 三\r\n三\r\n第4章 四\r\n四钥匙\r\n"
    "第5章 五\r\n五钥匙\r\n第6章 六\r\n六钥匙 Key\r\n";

// Down never lands before the place, up never at or after it; the item is the one whose page
// shows the hit, the text before the first heading (shown on item 1's page) included.
TEST_F(BookFindTest, FromThePlaceNeverCrossingItTheWrongWay) {
  Build(kSixChapters);
  // Seven items: the root at 0 and the six chapters at 1..6.
  ASSERT_EQ(tree.Count(), 7);
  const FindScope scope = Scope();
  struct Case {
    const char* name;
    int64_t place;
    bool upward;
    bool pastPlace;
    const char* sought;
    bool caseSensitive;
    int item;          // -1: nothing found
    int64_t position;  // -1: nothing found
  };
  // Worked case: from the start of "第5章" downward, the hit is "钥匙" two bytes into "五钥匙", so
  // At("五钥匙") + 2 on item 5. With pastPlace, a hit at the place itself is skipped, and chapter 3
  // holds none, so the next one is chapter 4's.
  const Case cases[] = {
      {"down from the top of item 5's page", At("第5章"), false, false, "钥匙", false, 5, At("五钥匙") + 2},
      {"down from the first byte finds the text before the first heading", 1, false, false, "钥匙", false, 1, 5},
      {"down from a hit's own byte finds it", At("二钥匙") + 2, false, false, "钥匙", false, 2, At("二钥匙") + 2},
      {"down going on from a hit passes it", At("二钥匙") + 2, false, true, "钥匙", false, 4, At("四钥匙") + 2},
      {"down from the middle of a line", At("二钥匙") + 3, false, false, "钥匙", false, 4, At("四钥匙") + 2},
      {"up from the top of item 5's page", At("第5章"), true, false, "钥匙", false, 4, At("四钥匙") + 2},
      {"up from a hit passes it", At("二钥匙") + 2, true, true, "钥匙", false, 1, At("一钥匙") + 2},
      {"up into the text before the first heading", At("一钥匙"), true, false, "钥匙", false, 1, 5},
      {"up from the end", End(), true, false, "钥匙", false, 6, At("六钥匙") + 2},
      {"up from the first byte", 1, true, false, "钥匙", false, -1, -1},
      {"down past the last hit", At("六钥匙") + 3, false, false, "钥匙", false, -1, -1},
      {"a heading is shown as the page's title", 1, false, false, "第3章", false, 3, At("第3章")},
      {"letters without regard to case", 1, false, false, "KEY", false, 6, At("Key")},
      {"case-sensitive", 1, false, false, "KEY", true, -1, -1},
      {"no hit", 1, false, false, "门", false, -1, -1},
  };
  for (const Case& c : cases) {
    const BookHit hit = FindFromPlace(scope, c.sought, c.place, c.upward, c.caseSensitive, c.pastPlace);
    EXPECT_EQ(hit.position, c.position) << c.name;
    EXPECT_EQ(hit.item, c.item) << c.name;
  }
}

// Equal headings (a table of contents), size pages, and a volume's preface: the item whose
// page shows the hit.
TEST_F(BookFindTest, TheOneItemWhosePageShowsTheHit) {
  // The contents repeat both headings, making items 1 and 2 the contents lines. "甲文" belongs to
  // item 3, the second "第1章 甲". The first "第2章" is the contents line, item 2's own title.
  Build("目录\r\n第1章 甲\r\n第2章 乙\r\n第1章 甲\r\n甲文。\r\n第2章 乙\r\n乙文。\r\n");
  EXPECT_EQ(FindFromPlace(Scope(), "甲文", 1, false, true).item, 3);
  EXPECT_EQ(FindFromPlace(Scope(), "第2章", 1, false, true).item, 2);

  // With a page size of 4 each line becomes its own page: the root plus three items.
  Build("aaaa\r\nbbbb\r\nneedle\r\n", keys::kMethodBySize, 4);
  ASSERT_EQ(tree.Count(), 4);
  EXPECT_EQ(FindFromPlace(Scope(), "needle", 1, false, true).item, 3);
  EXPECT_EQ(FindFromPlace(Scope(), "bbbb", End(), true, true).item, 2);

  // Under the volume method, the text before the first volume shows on item 1. Text after a volume
  // heading, before its first chapter, shows on the volume's item.
  Build("引子公曰\r\n第一卷 上\r\n卷首公曰\r\n第1章 甲\r\n甲公曰\r\n第二卷 下\r\n第2章 乙\r\n乙公曰\r\n",
        keys::kMethodVolumes);
  auto item = [&](const char* text) {
    for (int i = 0; i < tree.Count(); ++i)
      if (tree.Text(i) == text) return i;
    return -1;
  };
  ASSERT_GE(item("第2章 乙"), 0);
  EXPECT_EQ(FindFromPlace(Scope(), "公曰", 1, false, false).item, 1) << "the preface before the first volume";
  EXPECT_EQ(FindFromPlace(Scope(), "公曰", At("第一卷"), false, false).item, item("第一卷 上"));
  EXPECT_EQ(FindFromPlace(Scope(), "公曰", At("第2章"), false, false).item, item("第2章 乙"));
  // Upward from "第2章", the "第二卷 下" heading holds no hit, so the search reaches "甲公曰" in chapter 1.
  const BookHit up = FindFromPlace(Scope(), "公曰", At("第2章"), true, false);
  EXPECT_EQ(up.item, item("第1章 甲"));
  EXPECT_EQ(up.position, At("甲公曰") + 2);
}

// The search reads what the page shows: converted, junk phrases taken out, laid out; a hit
// is placed at the novel byte behind its first shown byte.
TEST_F(BookFindTest, SearchesTheTextAsShown) {
  // The four blanks in "前面    后面" are laid out as a paragraph break, which is why "前面\r\n" can
  // match.
  Build("第1章 一\r\n这里有广告好东西。\r\n第2章 二\r\n前面    后面\r\n");
  const std::string traditional = ToTraditional("这里");
  // Without a loaded dictionary the conversion cases below would test nothing.
  ASSERT_NE(traditional, "这里") << "OpenCC is needed";
  struct Case {
    const char* name;
    std::string sought;
    ConversionMode conversion;
    std::vector<std::string> junk;
    int64_t position;
  };
  const Case cases[] = {
      {"converted text", traditional, ConversionMode::Traditional, {}, At("这里")},
      {"converted text is not there unconverted", traditional, ConversionMode::Unchanged, {}, -1},
      {"the text before conversion is not shown", "这里", ConversionMode::Traditional, {}, -1},
      {"joined by a removed junk phrase", "有好东西", ConversionMode::Unchanged, {"广告"}, At("有广告")},
      {"a junk phrase is not shown", "广告", ConversionMode::Unchanged, {"广告"}, -1},
      {"without the filter it is", "广告", ConversionMode::Unchanged, {}, At("广告")},
      {"blanks laid out as a new paragraph", "前面\r\n", ConversionMode::Unchanged, {}, At("前面")},
  };
  // Each text occurs once, so searching down from the first byte and up from the end must reach
  // the same novel byte. For "有好东西" that byte is the 有, whose shown bytes the removed "广告" joined
  // to 好东西.
  for (const Case& c : cases) {
    const BookHit hit = FindFromPlace(Scope(c.conversion, c.junk), c.sought, 1, false, false);
    EXPECT_EQ(hit.position, c.position) << c.name;
    const BookHit up = FindFromPlace(Scope(c.conversion, c.junk), c.sought, End(), true, false);
    EXPECT_EQ(up.position, c.position) << c.name << " (up)";
  }
}

TEST(SubPageHoldingTest, FollowsTheCutOfTheRenderer) {
  const std::string line = std::string(98, 'x') + "\r\n";
  const std::string page = TextRepeat(300, line);  // 30000 bytes: SubPages of 10100, 10100, 9800
  // Offsets are 0-based within the page; 10099 is the last byte of SubPage 1 and 10100 the first
  // of SubPage 2.
  const std::pair<int64_t, int> cases[] = {{0, 1}, {10099, 1}, {10100, 2}, {20200, 3}, {29999, 3}};
  for (const auto& [offset, number] : cases) EXPECT_EQ(SubPageHolding(page, offset).number, number) << offset;
  EXPECT_EQ(SubPageHolding(page, 15000).start, 10100u);
  // 100 lines make a 10000-byte page that is not cut, reported as SubPage 0.
  EXPECT_EQ(SubPageHolding(TextRepeat(100, line), 500).number, 0) << "a short page is not cut";
  // Both "X" at 1 and "x" at 3 count before offset 5, while the "X" at 5 does not, so the count
  // ignores case and stops short of the offset.
  EXPECT_EQ(OccurrencesBefore("aXbxcX", "x", 5), 2);
}

// ---- the command, with the dialog, the menu and the page view faked ----

// Answers the dialog with the next prepared state, through ConfirmFind as "查找" does.
struct ScriptedFindWindow : FindWindow {
  UserPrompt* prompt = nullptr;
  std::vector<std::optional<FindDialogState>> answers;  // nothing: closed without "查找"
  std::vector<FindDialogState> opened;                  // what the dialog showed each time
  std::vector<bool> findNextEnabled;
  // Records the state the dialog opened with, then takes the front answer. An empty answer acts as
  // closing without "查找". Otherwise ConfirmFind checks it against the request and may prompt.
  bool ShowFindDialog(FindRequest& request) override {
    opened.push_back(DialogStateOf(request));
    std::optional<FindDialogState> answer = answers.front();
    answers.erase(answers.begin());
    return answer && ConfirmFind(*answer, request, *prompt);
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
    // The split method is stored in the novel's settings file before the tree is built with
    // default NovelSettings.
    ASSERT_TRUE(WriteSetting(state.novelSettingsPath, "设定", "分页方式", "直接分页"));
    SplitContext ctx{tree, store, prompt, pump, state.program, {}, {}};
    BuildChapterTree(state.novelText, NovelSettings{}, ctx);
  }
  // A whole-book, case-insensitive find; the fields run text, whole book, case-sensitive, upward.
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
  // Navigator and finder share the state, tree, store and recording fakes, so what one shows the
  // other sees.
  PageNavigator navigator{state, tree, store, view, window, prompt, timers, pump, options};
  ScriptedFindWindow findWindow;
  ContentFinder finder{state, tree, store, window, navigator, view, prompt, findWindow};
};

// A page find only marks. The first mark has index 0, Find Next goes from disabled to enabled, and
// F3 moves to the next mark in the same page without changing the selection.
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
    // Marking is asked for even when nothing is found, so the marks of the earlier find are
    // cleared.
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

// The mark index counts earlier occurrences on the same page, so the second "钥匙" of item 1's page
// is mark 1. Request().position then holds the hit's novel byte.
TEST_F(ContentFindTest, WholeBookFindSelectsShowsAndMarksThenF3GoesOn) {
  Open(kSixChapters);
  window.selected = 1;
  findWindow.answers = {Book("钥匙")};
  finder.RunFindCommand();
  // Item 1's page begins with the text before the first heading: its "钥匙" is the first hit.
  EXPECT_EQ(window.selected, 1);
  EXPECT_EQ(view.elements["BookName"], "第1章 一");
  EXPECT_EQ(view.highlights.back(), std::make_pair(std::string("钥匙"), 0));
  EXPECT_EQ(finder.Request().position, 5);

  finder.FindNext();
  EXPECT_EQ(window.selected, 1);
  EXPECT_EQ(view.highlights.back(), std::make_pair(std::string("钥匙"), 1)) << "the second mark of the page";
  EXPECT_EQ(finder.Request().position, TextFind(state.novelText, "一钥匙") + 2);
  EXPECT_EQ(navigator.CurrentPlace(), finder.Request().position) << "the page was shown at the hit";

  // Chapter 3 holds no "钥匙", so F3 goes from item 2 straight to 4.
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

// A new find starts at the line at the top of the page: down finds nothing above it, up
// nothing at or below it. The dialog shows the last find's text and choices.
TEST_F(ContentFindTest, NewFindStartsAtTheLineAtTheTop) {
  Open("第1章 一\r\n甲公曰\r\n第2章 二\r\n乙公曰\r\n丙\r\n丁公曰\r\n第3章 三\r\n戊公曰\r\n");
  // The reader has "丙", in the middle of item 2's page, at the top.
  const int64_t place = TextFind(state.novelText, "丙");
  navigator.ShowPlace(place);
  ASSERT_EQ(navigator.CurrentPlace(), place);

  // Three answers in order: down, up, then a dialog closed without "查找".
  findWindow.answers = {Book("公曰"), Book("公曰", true), std::nullopt};
  finder.RunFindCommand();
  // Down from "丙" skips "乙公曰" above it and finds "丁公曰", still on item 2's page.
  EXPECT_EQ(finder.Request().position, TextFind(state.novelText, "丁公曰") + 2);
  EXPECT_EQ(window.selected, 2);

  navigator.ShowPlace(place);
  finder.RunFindCommand();
  // Up from "丙" finds "乙公曰", also on item 2's page.
  EXPECT_EQ(finder.Request().position, TextFind(state.novelText, "乙公曰") + 2);
  EXPECT_EQ(window.selected, 2);

  finder.RunFindCommand();  // closed without "查找": nothing found, nothing forgotten
  ASSERT_EQ(findWindow.opened.size(), 3u);
  EXPECT_EQ(findWindow.opened[0].text, "");
  EXPECT_FALSE(findWindow.opened[0].wholeBook);
  EXPECT_EQ(findWindow.opened[1].text, "公曰");
  EXPECT_TRUE(findWindow.opened[1].wholeBook);
  EXPECT_FALSE(findWindow.opened[1].upward);
  EXPECT_TRUE(findWindow.opened[2].upward);
  EXPECT_EQ(finder.Request().text, "公曰");
  EXPECT_EQ(findWindow.findNextEnabled.back(), false);
}

// An empty text is refused with a prompt and a cancel returns nothing. Neither enables Find Next,
// so F3 then marks nothing. HighlightInPage has its own message for empty text.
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
  // 150 lines of 100 bytes put "门y门z" past the first SubPage of chapter 2; another 150 follow, so
  // the page is cut.
  Open("第1章 短\r\n短。\r\n第2章 长\r\n" + TextRepeat(150, line) + "门y门z\r\n" + TextRepeat(150, line) +
       "第3章 尾\r\n");
  window.selected = 1;
  findWindow.answers = {Book("门z")};
  finder.RunFindCommand();
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(state.program.subPage, 2);
  // The content shows a link to SubPage 1 and SubPage 2 as the current one.
  EXPECT_NE(view.elements["BookContent"].find("[<a href='?P=1'>1</a>] [2]"), std::string::npos);
  EXPECT_NE(view.elements["BookContent"].find("门y门z"), std::string::npos);
  EXPECT_EQ(view.highlights.back(), std::make_pair(std::string("门z"), 0));
}

}  // namespace
}  // namespace vm
