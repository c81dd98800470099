#include "view/page_navigation.h"

#include <gtest/gtest.h>

#include <map>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/settings_write_behind.h"
#include "core/text.h"
#include "pagination/tree_builder.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

class NavigationTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  ReaderState state_;
  ChapterTree tree_;
  PageStore store_{dir_.path() + "/Temp.edb"};
  test::RecordingPageView view_;
  test::RecordingReaderWindow window_;
  test::QueuedPrompt prompt_{PromptAnswer::Ok};
  test::RecordingTimers timers_;
  NoEventPump pump_;
  RenderOptions options_{false, dir_.path() + "/过滤.dll", ConversionMode::Unchanged};
  PageNavigator nav_{state_, tree_, store_, view_, window_, prompt_, timers_, pump_, options_};

  void SetUp() override {
    state_.program.templateFile = dir_.path() + "/模板/默认/list.htm";
    state_.program.novelName = "书名";
    state_.novelSettingsPath = dir_.path() + "/书.vmcfg";
  }
  // Builds the tree as opening the novel does (default expressions) and checks it holds
  // `items` (parent, text).
  void Open(std::string text, const char* method, std::vector<std::pair<int, std::string>> items) {
    state_.novelText = std::move(text);
    ASSERT_TRUE(WriteSetting(state_.novelSettingsPath, "设定", "分页方式", method));
    test::QueuedPrompt splitPrompt{PromptAnswer::No};
    SplitContext ctx{tree_, store_, splitPrompt, pump_, state_.program, {}, {}};
    NovelSettings settings;
    settings.method = method;
    BuildChapterTree(state_.novelText, settings, ctx);
    std::vector<std::pair<int, std::string>> built;
    for (int i = 0; i < tree_.Count(); ++i) built.emplace_back(tree_.Parent(i), tree_.Text(i));
    ASSERT_EQ(built, items);
  }
  std::string Show(int item) {
    window_.selected = item;
    nav_.ShowSelectedPage();
    return CutPage(tree_, item, state_.novelText, ReadSetting(state_.novelSettingsPath, "设定", "分页方式"), store_)
        .text;
  }
  std::string ReadingPosition() { return ReadSetting(state_.novelSettingsPath, "设定", "阅读位置", "<none>"); }
  // The reading position may still wait to be written, and the folder goes with the test.
  void TearDown() override { DeferredSettingWrites().WriteThrough(state_.novelSettingsPath); }
};

const char* const kChapters =
    "简介：真正文化。\r\n第1章 甲\r\n甲文。\r\n第2章 乙\r\n公正文明。\r\n第3章 丙\r\n丙文。\r\n";

// A selection made while the page of an earlier one is being laid out (the layout lets
// events run) wins: the earlier showing writes neither its page nor caption nor position.
TEST_F(NavigationTest, AShowingOvertakenByANewerSelectionWritesNothing) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  test::HookPump hook;
  PageNavigator nav{state_, tree_, store_, view_, window_, prompt_, timers_, hook, options_};
  hook.onCall = [&] {
    window_.selected = 3;
    nav.ShowSelectedPage();
  };
  window_.selected = 2;
  nav.ShowSelectedPage();
  ASSERT_GE(hook.calls, 1);
  EXPECT_EQ(view_.elements["BookName"], "第3章 丙");
  EXPECT_NE(view_.elements["BookContent"].find("丙文"), std::string::npos);
  EXPECT_EQ(window_.caption, "第3章 丙 - 正文 - 书名 - VelmoraTXT小说阅读器 v4.012");
  EXPECT_EQ(ReadingPosition(), "3");
}

TEST_F(NavigationTest, ThreeCuttingRulesForChapters) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  struct Case {
    int item;
    const char* page;
  };
  const Case cases[] = {
      {1, "简介：真正文化。\r\n第1章 甲\r\n甲文。\r\n"},  // everything before item 2's heading
      // "正文" occurs inside 真正文化 and 公正文明 but is no heading: the search starts at the
      // beginning of the text.
      {2, "第2章 乙\r\n公正文明。\r\n"},
      {3, "第3章 丙\r\n丙文。\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(c.item), c.page) << c.item;
}

TEST_F(NavigationTest, SameChapterHeadingInTwoVolumes) {
  Open(
      "第一卷 春\r\n第1章 开\r\n春一。\r\n第2章 合\r\n春二。\r\n第二卷 秋\r\n第1章 开\r\n秋一。\r\n第2章 "
      "合\r\n秋二。\r\n",
      "支持分卷",
      {{-1, "第一卷 春"}, {0, "第1章 开"}, {0, "第2章 合"}, {-1, "第二卷 秋"}, {3, "第1章 开"}, {3, "第2章 合"}});
  const std::pair<int, const char*> cases[] = {
      {1, "第一卷 春\r\n第1章 开\r\n春一。\r\n"},
      {2, "第2章 合\r\n春二。\r\n"},
      {3, "第二卷 秋\r\n"},
      {4, "第1章 开\r\n秋一。\r\n"},
      {5, "第2章 合\r\n秋二。\r\n"},
  };
  for (const auto& [item, page] : cases) EXPECT_EQ(Show(item), page) << item;
  EXPECT_EQ(window_.caption, "第2章 合 - 第二卷 秋 - 书名 - VelmoraTXT小说阅读器 v4.012");
  // The volume's page holds only its heading: choosing it shows its first chapter, and turning
  // back from that chapter passes over it.
  Show(3);
  EXPECT_EQ(window_.expanded.back(), 3);
  EXPECT_EQ(window_.selected, 4);
  EXPECT_EQ(window_.caption, "第1章 开 - 第二卷 秋 - 书名 - VelmoraTXT小说阅读器 v4.012");
  nav_.ShowPreviousPage();
  EXPECT_EQ(window_.selected, 2);
  EXPECT_EQ(window_.caption, "第2章 合 - 第一卷 春 - 书名 - VelmoraTXT小说阅读器 v4.012");
  nav_.ShowNextPage();
  EXPECT_EQ(window_.selected, 4);
}

// Every page runs from its item's own heading to the next item's heading, wherever else the
// same words occur: a table of contents repeating the headings, a heading quoted earlier in
// the body, LF-only line ends.
TEST_F(NavigationTest, PagesStandWhereTheirHeadingsWereFound) {
  const std::string tocChapters =
      "目录\r\n第1章 甲\r\n第2章 乙\r\n第3章 丙\r\n第1章 甲\r\n甲文。\r\n第2章 乙\r\n乙文。\r\n第3章 丙\r\n丙文。\r\n";
  const std::string tocVolumes =
      "目录\r\n第1卷 春\r\n第1章 甲\r\n第2卷 秋\r\n第2章 乙\r\n"
      "第1卷 春\r\n第1章 甲\r\n甲文。\r\n第2卷 秋\r\n第2章 乙\r\n乙文。\r\n";
  const std::string quoted = "第1章 忆第2章 乙\r\n甲文。\r\n第2章 乙\r\n乙文。\r\n第3章 丙\r\n丙文。\r\n";
  const std::string lfOnly = "前言\n第1章 甲\n甲文。\n第2章 乙\n乙文。\n";
  struct Case {
    const char* name;
    const std::string& text;
    const char* method;
    std::vector<std::pair<int, std::string>> items;
    std::vector<std::string> pages;  // of items 1, 2, ...
  };
  const Case cases[] = {
      {"toc chapters",
       tocChapters,
       "直接分页",
       {{-1, "正文"},
        {0, "第1章 甲"},
        {0, "第2章 乙"},
        {0, "第3章 丙"},
        {0, "第1章 甲"},
        {0, "第2章 乙"},
        {0, "第3章 丙"}},
       {"目录\r\n第1章 甲\r\n", "第2章 乙\r\n", "第3章 丙\r\n", "第1章 甲\r\n甲文。\r\n", "第2章 乙\r\n乙文。\r\n",
        "第3章 丙\r\n丙文。\r\n"}},
      {"toc volumes",
       tocVolumes,
       "支持分卷",
       {{-1, "序"},
        {0, "第1节"},
        {-1, "第1卷 春"},
        {2, "第1章 甲"},
        {-1, "第2卷 秋"},
        {4, "第2章 乙"},
        {-1, "第1卷 春"},
        {6, "第1章 甲"},
        {-1, "第2卷 秋"},
        {8, "第2章 乙"}},
       {"目录\r\n", "第1卷 春\r\n", "第1章 甲\r\n", "第2卷 秋\r\n", "第2章 乙\r\n", "第1卷 春\r\n",
        "第1章 甲\r\n甲文。\r\n", "第2卷 秋\r\n", "第2章 乙\r\n乙文。\r\n"}},
      {"heading inside an earlier heading",
       quoted,
       "直接分页",
       {{-1, "正文"}, {0, "第1章 忆第2章 乙"}, {0, "第2章 乙"}, {0, "第3章 丙"}},
       {"第1章 忆第2章 乙\r\n甲文。\r\n", "第2章 乙\r\n乙文。\r\n", "第3章 丙\r\n丙文。\r\n"}},
      {"LF only",
       lfOnly,
       "直接分页",
       {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}},
       {"前言\n第1章 甲\n甲文。\n", "第2章 乙\n乙文。\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.text, c.method, c.items);
    for (size_t k = 0; k < c.pages.size(); ++k) {
      const int item = static_cast<int>(k) + 1;
      EXPECT_EQ(Show(item), c.pages[k]) << item;
      // A volume whose page is its heading alone shows its first chapter.
      const bool headingOnly = tree_.Parent(item) < 0 && c.pages[k] == std::string(tree_.Text(item)) + "\r\n";
      const int shown = headingOnly ? item + 1 : item;
      EXPECT_EQ(window_.selected, shown) << item;
      EXPECT_EQ(view_.elements["BookName"], PageTitleHtml(tree_.Item(shown).text)) << item;
      // "进度" is the top of the page: item 1's begins at the novel's first byte.
      const int64_t start = shown == 1 ? 1 : tree_.Item(shown).position;
      EXPECT_EQ(window_.status[kPaneProgress], ProgressText(start, c.text.size())) << item;
    }
  }
}

// A single heading: the one page holds the text before it too.
TEST_F(NavigationTest, OnlyItemHoldsTheWholeText) {
  Open("简介\r\n第1章 甲\r\n甲文。\r\n", "直接分页", {{-1, "正文"}, {0, "第1章 甲"}});
  EXPECT_EQ(Show(1), "简介\r\n第1章 甲\r\n甲文。\r\n");
  EXPECT_EQ(window_.status[kPaneProgress], ProgressText(1, state_.novelText.size()));  // the top of the page
}

TEST_F(NavigationTest, ShowingAPageFillsViewStatusCaptionAndPosition) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  Show(2);
  EXPECT_EQ(view_.navigations.back(), state_.program.templateFile);
  EXPECT_EQ(view_.elements["BookName"], "第2章 乙");
  EXPECT_EQ(view_.elements["BookContent"], "&nbsp;&nbsp;&nbsp;&nbsp;公正文明。<br><br>");
  EXPECT_EQ(window_.status[kPaneNovelName], "小说名：书名");
  EXPECT_EQ(window_.status[kPaneLength], "字数：" + NumberToText(int64_t(state_.novelText.size() / 2)));
  EXPECT_EQ(window_.status[kPaneProgress],
            ProgressText(TextFind(state_.novelText, "第2章 乙"), state_.novelText.size()));
  EXPECT_EQ(window_.status[kPaneLines], "Line:2");
  EXPECT_EQ(window_.status[kPaneChars], "Num:11");
  EXPECT_EQ(window_.caption, "第2章 乙 - 正文 - 书名 - VelmoraTXT小说阅读器 v4.012");
  EXPECT_EQ((window_.images[2]), std::make_pair(4, 1));
  EXPECT_EQ(ReadingPosition(), "2");
}

TEST_F(NavigationTest, PageSupersededWhileRenderingLeavesCaptionAndPositionAlone) {
  // Another novel opened while the page is laid out: the superseded page must not name
  // itself in the caption nor become the reading position of what is open now.
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  test::CountingPump pump(1);
  PageNavigator nav{state_, tree_, store_, view_, window_, prompt_, timers_, pump, options_};
  window_.selected = 2;
  nav.ShowSelectedPage();
  EXPECT_EQ(pump.calls, 1);
  EXPECT_EQ(window_.caption, "");
  EXPECT_EQ(view_.elements.count("BookContent"), 0u);
  EXPECT_EQ(ReadingPosition(), "<none>");
}

// A root has no page of its own: it shows its first chapter rather than the template's
// placeholders.
TEST_F(NavigationTest, ARootShowsItsFirstChapter) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  Show(0);
  EXPECT_EQ(window_.selected, 1);
  EXPECT_EQ(view_.elements["BookName"], "第1章 甲");
  EXPECT_EQ(ReadingPosition(), "1");
}

TEST_F(NavigationTest, NoNovelOpen) {
  // Showing, previous and next page say only that no novel is open.
  for (auto command :
       {&PageNavigator::ShowSelectedPage, &PageNavigator::ShowPreviousPage, &PageNavigator::ShowNextPage}) {
    prompt_.shown.clear();
    (nav_.*command)();
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].text, "还没有打开小说！");
    EXPECT_EQ(prompt_.shown[0].title, "信息：");
  }
  EXPECT_TRUE(view_.navigations.empty());
}

TEST_F(NavigationTest, SizePagesComeFromTheStore) {
  state_.novelText = "甲乙丙";
  ASSERT_TRUE(WriteSetting(state_.novelSettingsPath, "设定", "分页方式", "按字数分"));
  tree_.AddRoot("正文");
  tree_.AddChild(0, "第1节", 1);
  tree_.AddChild(0, "第2节", 5);
  window_.selected = 1;
  nav_.ShowSelectedPage();  // store never opened
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "本次需要进行数据库操作，而所用到的数据库未打开或打开失败！");
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_EQ(ReadingPosition(), "<none>");

  ASSERT_TRUE(store_.ResetPageStore());
  store_.AppendPageRecord("第1节", "甲乙");
  store_.AppendPageRecord("第2节", "丙");
  EXPECT_EQ(Show(2), "丙");
  EXPECT_EQ(view_.elements["BookName"], "第2节");
  EXPECT_EQ(window_.status[kPaneProgress], "进度：83.33%");  // its first byte, 5 of 6
  EXPECT_EQ(window_.caption, "第2节 - 正文 - 书名 - VelmoraTXT小说阅读器 v4.012");
}

TEST_F(NavigationTest, PrefacePagesComeFromTheStore) {
  Open("前言\r\n第一卷 始\r\n第1章 开\r\n一。\r\n第2章 合\r\n二。\r\n", "支持分卷",
       {{-1, "序"}, {0, "第1节"}, {-1, "第一卷 始"}, {2, "第1章 开"}, {2, "第2章 合"}});
  ASSERT_TRUE(store_.ResetPageStore());
  store_.AppendPageRecord("第1节", "前言\r\n");
  EXPECT_EQ(Show(1), "前言\r\n");
  EXPECT_EQ(Show(3), "第1章 开\r\n一。\r\n");
}

TEST_F(NavigationTest, ProgressAndCaptionTexts) {
  EXPECT_EQ(ProgressText(10, 80), "进度：12.5%");
  EXPECT_EQ(ProgressText(1, 3), "进度：33.33%");
  EXPECT_EQ(ProgressText(0, 80), "进度：0%");
  EXPECT_EQ(ProgressText(5, 0), "进度：0%");
}

TEST_F(NavigationTest, PreviousAndNextAtTheEnds) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  window_.selected = 3;
  nav_.ShowNextPage();
  EXPECT_EQ(prompt_.shown.back().text, "已经是最后一页了");
  EXPECT_EQ(window_.selected, 3);
  EXPECT_EQ(view_.elements["BookName"], "第3章 丙");
  nav_.ShowPreviousPage();
  EXPECT_EQ(window_.selected, 2);
  EXPECT_EQ(view_.elements["BookName"], "第2章 乙");
  // Before the first chapter there is only the root, which has no page.
  for (int from : {1, 0}) {
    window_.selected = from;
    nav_.ShowPreviousPage();
    EXPECT_EQ(prompt_.shown.back().text, "已经到第一页了");
    EXPECT_EQ(window_.selected, 1);
    EXPECT_EQ(view_.elements["BookName"], "第1章 甲");
  }
  window_.selected = -1;
  nav_.ShowNextPage();
  EXPECT_EQ(window_.selected, 1);
  nav_.ShowNextPage();
  EXPECT_EQ(window_.selected, 2);
  EXPECT_EQ(ReadingPosition(), "2");
  EXPECT_EQ(prompt_.shown.size(), 3u);
}

// Turning pages never waits for the settings file: the positions of a burst of turns wait
// in memory, read as the last one at once, and reach the file as one write of the last item
// and one of the last byte.
TEST_F(NavigationTest, TurnsWriteTheReadingPositionBehindThePage) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  const uint64_t writes = DeferredSettingWrites().FileWrites();
  for (int turn = 0; turn < 30; ++turn) Show(1 + turn % 3);
  EXPECT_EQ(ReadingPosition(), "3");
  EXPECT_EQ(ReadFileBytes(state_.novelSettingsPath).value().find("阅读位置"), std::string::npos);
  ASSERT_TRUE(DeferredSettingWrites().WriteThrough(state_.novelSettingsPath));
  EXPECT_EQ(DeferredSettingWrites().FileWrites(), writes + 2);
  EXPECT_NE(ReadFileBytes(state_.novelSettingsPath).value().find("阅读位置=3\r\n"), std::string::npos);
}

// The tree in view was split by the method its load read, so the method is read once per
// load: a later change of the file alone does not change how pages are cut; a new load does.
TEST_F(NavigationTest, TheMethodIsReadOncePerLoad) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  Show(2);
  ASSERT_TRUE(WriteSetting(state_.novelSettingsPath, "设定", "分页方式", "按字数分"));
  store_.ClosePageStore();
  Show(3);
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_EQ(view_.elements["BookName"], "第3章 丙");
  // A load by size: its pages come from the store, which is closed here.
  tree_.Clear();
  tree_.AddRoot("正文");
  tree_.AddChild(0, "第1节", 1);
  Show(1);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "本次需要进行数据库操作，而所用到的数据库未打开或打开失败！");
}

TEST_F(NavigationTest, ReturnToReadingPosition) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  for (const char* stored : {"0", "4", "abc", "-1"}) {
    ASSERT_TRUE(WriteSetting(state_.novelSettingsPath, "设定", "阅读位置", stored));
    nav_.ReturnToReadingPosition();
    EXPECT_EQ(window_.selected, -1) << stored;
    EXPECT_TRUE(view_.navigations.empty()) << stored;
  }
  ASSERT_TRUE(WriteSetting(state_.novelSettingsPath, "设定", "阅读位置", "3"));
  nav_.ReturnToReadingPosition();
  EXPECT_EQ(window_.selected, 3);
  EXPECT_EQ(view_.elements["BookName"], "第3章 丙");
}

TEST_F(NavigationTest, PageLinksStartTheirTimers) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  window_.selected = 1;
  nav_.HandleViewNavigation("file:///p/模板/默认/list.htm?GotoNext");
  ASSERT_EQ(timers_.started.size(), 1u);
  EXPECT_EQ(timers_.started[0], std::make_pair(PageTimer::Next, 500));
  EXPECT_TRUE(view_.navigations.empty());  // nothing happens before the timer fires
  nav_.OnTimerFired(PageTimer::Next);
  EXPECT_EQ(window_.selected, 2);
  EXPECT_EQ(view_.elements["BookName"], "第2章 乙");
  nav_.HandleViewNavigation("list.htm?GotoPrio");
  EXPECT_EQ(timers_.started.back(), std::make_pair(PageTimer::Previous, 500));
  nav_.OnTimerFired(PageTimer::Previous);
  EXPECT_EQ(window_.selected, 1);
  nav_.HandleViewNavigation("http://example.com/");
  nav_.HandleViewNavigation("about:blank");
  EXPECT_EQ(timers_.started.size(), 2u);
}

TEST_F(NavigationTest, SubPageLinks) {
  std::string longChapter = "第2章 长\r\n" + TextRepeat(300, std::string(98, 'x') + "\r\n");
  Open("第1章 短\r\n短。\r\n" + longChapter + "第3章 尾\r\n", "直接分页",
       {{-1, "正文"}, {0, "第1章 短"}, {0, "第2章 长"}, {0, "第3章 尾"}});
  Show(2);
  EXPECT_EQ(state_.program.subPageCount, 3);
  EXPECT_NE(view_.elements["BookContent"].find("[1] [<a href='?P=2'>2</a>]"), std::string::npos);

  nav_.HandleViewNavigation("file:///p/list.htm?P=123456");  // six digits: not a SubPage link
  nav_.HandleViewNavigation("file:///p/list.htm?P=4");       // no such SubPage
  nav_.HandleViewNavigation("file:///p/list.htm?Q=2");
  EXPECT_TRUE(timers_.started.empty());

  nav_.HandleViewNavigation("file:///p/list.htm?P=2");
  ASSERT_EQ(timers_.started.size(), 1u);
  EXPECT_EQ(timers_.started[0], std::make_pair(PageTimer::SubPage, 500));
  EXPECT_EQ(state_.program.subPage, 2);
  store_.GoToFirstRecord();  // something else moves the cursor meanwhile
  nav_.OnTimerFired(PageTimer::SubPage);
  std::string html = view_.elements["BookContent"];
  EXPECT_NE(html.find(" [<a href='?P=1'>1</a>] [2] [<a href='?P=3'>3</a>]"), std::string::npos);
  EXPECT_EQ(view_.navigations.back(), state_.program.templateFile);
  EXPECT_EQ(view_.elements["BookName"], "第2章 长");
}

TEST_F(NavigationTest, TxtAddressesOpenNovels) {
  Open(kChapters, "直接分页", {{-1, "正文"}, {0, "第1章 甲"}, {0, "第2章 乙"}, {0, "第3章 丙"}});
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/小说.TXT", "/home/u/小说.TXT"},
      {"file:///home/u/%E5%B0%8F%E8%AF%B4%20A.txt", "/home/u/小说 A.txt"},
      {"FILE://localhost/tmp/a.Txt", "/tmp/a.Txt"},
      {"C:\\书\\a.txt", "C:\\书\\a.txt"},
  };
  for (const auto& [address, path] : cases) {
    window_.opened.clear();
    view_.navigations.clear();
    nav_.HandleViewNavigation(address);
    ASSERT_EQ(window_.opened.size(), 1u) << address;
    EXPECT_EQ(window_.opened[0], path);
    EXPECT_EQ(view_.navigations, std::vector<std::string>{state_.program.templateFile});
  }
  window_.opened.clear();
  for (const char* address : {"http://example.com/a.txt", "https://x/%41.TXT", "file://remote/a.txt"})
    nav_.HandleViewNavigation(address);
  EXPECT_TRUE(window_.opened.empty());
}

// The conversion and the filter change the page on display at once, at the line shown.
TEST_F(NavigationTest, ConversionMenuAndFilterSwitch) {
  state_.paths = PathsFor(dir_.path());
  Open("第1章 书\r\n学书。\r\n第2章 国\r\n国。\r\n", "直接分页", {{-1, "正文"}, {0, "第1章 书"}, {0, "第2章 国"}});
  window_.selected = 1;
  nav_.ChooseConversion(ConversionMode::Traditional);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "简繁"), "始终繁体");
  EXPECT_EQ(view_.elements["BookContent"], "&nbsp;&nbsp;&nbsp;&nbsp;學書。<br><br>");
  size_t loads = view_.navigations.size();
  view_.topOffset = 5;  // the reader is at "书"
  nav_.ChooseConversion(ConversionMode::Unchanged);
  EXPECT_EQ(view_.navigations.size(), loads + 1);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "简繁"), "不变化");
  EXPECT_EQ(view_.elements["BookContent"], "&nbsp;&nbsp;&nbsp;&nbsp;学书。<br><br>");
  EXPECT_EQ(view_.scrolledTo.back(), 5);

  ASSERT_TRUE(WriteFileAtomically(options_.junkPhraseFile, "学\r\n"));
  EXPECT_TRUE(nav_.ToggleJunkFilter());
  EXPECT_EQ(view_.elements["BookContent"], "&nbsp;&nbsp;&nbsp;&nbsp;书。<br><br>");
  EXPECT_FALSE(nav_.ToggleJunkFilter());
  EXPECT_EQ(view_.elements["BookContent"], "&nbsp;&nbsp;&nbsp;&nbsp;学书。<br><br>");

  tree_.Clear();
  window_.selected = -1;
  nav_.ChooseConversion(ConversionMode::Simplified);  // stored, then "no novel open"
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "简繁"), "始终简体");
  EXPECT_EQ(prompt_.shown.back().text, "还没有打开小说！");
}

// Presses of the arrow keys in the page wait the link delay once; those made during it are
// each carried out, in order.
TEST_F(NavigationTest, EveryPressOfAnArrowKeyTurnsOnePage) {
  Open("第1章 a\r\na\r\n第2章 b\r\nb\r\n第3章 c\r\nc\r\n第4章 d\r\nd\r\n", "直接分页",
       {{-1, "正文"}, {0, "第1章 a"}, {0, "第2章 b"}, {0, "第3章 c"}, {0, "第4章 d"}});
  window_.selected = 1;
  for (int i = 0; i < 3; ++i) nav_.HandleViewNavigation("list.htm?GotoNext");
  nav_.HandleViewNavigation("list.htm?GotoPrio");
  ASSERT_EQ(timers_.started.size(), 1u);  // the delay was not started again
  nav_.OnTimerFired(PageTimer::Next);
  EXPECT_EQ(window_.selected, 3);  // three forward, one back
  EXPECT_TRUE(prompt_.shown.empty());
  // Past the end the message is said once for all the presses still waiting.
  for (int i = 0; i < 4; ++i) nav_.HandleViewNavigation("list.htm?GotoNext");
  ASSERT_EQ(timers_.started.size(), 2u);
  nav_.OnTimerFired(PageTimer::Next);
  EXPECT_EQ(window_.selected, 4);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "已经是最后一页了");
}

// The text of "BookContent" as the engine counts it: line breaks are no text, "&nbsp;" one
// space, a two-byte character one unit; the SubPage bar is left out.
std::string ShownText(std::string html) {
  html = html.substr(0, html.find("<div"));
  html = TextReplace(html, "<br>", "");
  return TextReplace(html, "&nbsp;", " ");
}
int UnitsBefore(const std::string& shown, size_t byte) {
  int units = 0;
  for (size_t i = 0; i < byte;) {
    i += static_cast<unsigned char>(shown[i]) >= 0x80 ? 2 : 1;
    ++units;
  }
  return units;
}

class ReadingPlaceTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    std::string text = "第1章 长\r\n";
    for (int i = 1; i <= 3000; ++i) text += "这是第" + std::to_string(i) + "行的文字。\r\n";
    text += "第2章 短\r\n完。\r\n";
    Open(text, "直接分页", {{-1, "正文"}, {0, "第1章 长"}, {0, "第2章 短"}});
  }
  int64_t LineByte(int line) {
    return static_cast<int64_t>(state_.novelText.find("这是第" + std::to_string(line) + "行")) + 1;
  }
  // The text offset at which line `line` begins on the page on display, -1 when not shown.
  int OffsetOfLine(int line) {
    const std::string shown = ShownText(view_.elements["BookContent"]);
    const size_t at = shown.find("这是第" + std::to_string(line) + "行");
    return at == std::string::npos ? -1 : UnitsBefore(shown, at);
  }
  std::string Stored(const char* key) { return ReadSetting(state_.novelSettingsPath, "设定", key, "<none>"); }
};

TEST_F(ReadingPlaceTest, ReopeningLandsOnTheLineInItsSubPage) {
  const int64_t byte = LineByte(1700);  // on SubPage 3 or later of the long chapter
  WriteSetting(state_.novelSettingsPath, "设定", "阅读位置", "1");
  WriteSetting(state_.novelSettingsPath, "设定", "阅读字节", std::to_string(byte));
  nav_.LandOnText();
  EXPECT_EQ(window_.selected, 1);
  EXPECT_GE(state_.program.subPage, 3);
  ASSERT_NE(OffsetOfLine(1700), -1);
  ASSERT_FALSE(view_.scrolledTo.empty());
  EXPECT_EQ(view_.scrolledTo.back(), OffsetOfLine(1700));
  EXPECT_EQ(nav_.CurrentPlace(), byte);
  // "进度" is the place's, not the chapter's first byte's.
  const auto size = state_.novelText.size();
  EXPECT_EQ(window_.status[kPaneProgress], ProgressText(byte, size));
  ASSERT_NE(ProgressText(byte, size), ProgressText(1, size));

  // The reader scrolls: the place follows and is written behind, and "进度" follows it.
  nav_.OnPageScrolled(OffsetOfLine(1710) + 3);  // inside the line
  EXPECT_EQ(Stored("阅读字节"), std::to_string(LineByte(1710) + 6));
  EXPECT_EQ(Stored("阅读位置"), "1");
  EXPECT_EQ(window_.status[kPaneProgress], ProgressText(LineByte(1710) + 6, size));

  // A display change shows the page again at the line at the top.
  view_.topOffset = OffsetOfLine(1720);
  nav_.ShowSamePlace();
  EXPECT_EQ(view_.scrolledTo.back(), OffsetOfLine(1720));
  EXPECT_EQ(nav_.CurrentPlace(), LineByte(1720));

  // Closing reads the place at the top once more and writes it at once.
  view_.topOffset = OffsetOfLine(1730);
  nav_.KeepPlace();
  EXPECT_EQ(ReadSetting(state_.novelSettingsPath, "设定", "阅读字节"), std::to_string(LineByte(1730)));
}

TEST_F(ReadingPlaceTest, OlderFilesWithoutTheByteLandOnTheChapterTop) {
  WriteSetting(state_.novelSettingsPath, "设定", "阅读位置", "2");
  nav_.LandOnText();
  EXPECT_EQ(window_.selected, 2);
  EXPECT_TRUE(view_.scrolledTo.empty());
  EXPECT_EQ(Stored("阅读字节"), std::to_string(static_cast<int64_t>(state_.novelText.find("第2章 短")) + 1));
}

// A split that changes the items forgets the item's number: the item holding the byte is
// shown, not the number "阅读位置" named.
TEST_F(ReadingPlaceTest, ThePlaceFollowsTheTextThroughANewSplit) {
  const int64_t byte = LineByte(2500);
  WriteSetting(state_.novelSettingsPath, "设定", "阅读位置", "1");
  WriteSetting(state_.novelSettingsPath, "设定", "阅读字节", std::to_string(byte));
  nav_.LandOnText();
  ASSERT_EQ(nav_.CurrentPlace(), byte);
  nav_.LetPlaceFollowNewSplit();
  EXPECT_EQ(Stored("阅读位置"), "<none>");
  EXPECT_EQ(Stored("阅读字节"), std::to_string(byte));
  tree_.Clear();
  test::QueuedPrompt splitPrompt{PromptAnswer::No};
  SplitContext ctx{tree_, store_, splitPrompt, pump_, state_.program, {}, {}};
  NovelSettings bySize;
  bySize.method = "按字数分";
  bySize.pageSize = 10000;
  ASSERT_TRUE(WriteSetting(state_.novelSettingsPath, "设定", "分页方式", "按字数分"));
  BuildChapterTree(state_.novelText, bySize, ctx);
  ASSERT_GT(tree_.Count(), 4);
  nav_.LandOnText();
  const int item = window_.selected;
  EXPECT_GT(item, 1);
  EXPECT_LE(tree_.Item(item).position, byte);
  EXPECT_TRUE(item + 1 == tree_.Count() || tree_.Item(item + 1).position > byte);
  EXPECT_EQ(view_.scrolledTo.back(), OffsetOfLine(2500));
  EXPECT_EQ(Stored("阅读位置"), std::to_string(item));
}

// The item and the byte are written together; a file edited by hand can still make them
// disagree. The byte counts only inside the named item's page; else the item is shown from
// its start, and that start becomes the byte.
TEST_F(ReadingPlaceTest, AByteOutsideTheNamedItemGivesWayToTheItem) {
  const int64_t chapter2 = static_cast<int64_t>(state_.novelText.find("第2章 短")) + 1;
  const struct {
    const char* item;
    int64_t byte;
    int shown;
    int64_t place;
  } cases[] = {
      {"2", LineByte(1700), 2, chapter2},        // the byte lies in item 1
      {"1", chapter2 + 4, 1, 1},                 // the byte lies in item 2
      {"1", LineByte(1700), 1, LineByte(1700)},  // they agree
      {"2", chapter2 + 4, 2, chapter2 + 4},      // they agree: the line holding the byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.byte));
    WriteSetting(state_.novelSettingsPath, "设定", "阅读位置", c.item);
    WriteSetting(state_.novelSettingsPath, "设定", "阅读字节", std::to_string(c.byte));
    nav_.LandOnText();
    EXPECT_EQ(window_.selected, c.shown);
    EXPECT_EQ(nav_.CurrentPlace(), c.place);
    EXPECT_EQ(Stored("阅读位置"), std::to_string(c.shown));
    EXPECT_EQ(Stored("阅读字节"), std::to_string(nav_.CurrentPlace()));
  }
}

TEST_F(ReadingPlaceTest, ShowPlaceGoesToTheItemHoldingIt) {
  EXPECT_TRUE(nav_.ShowPlace(LineByte(10)));
  EXPECT_EQ(window_.selected, 1);
  EXPECT_EQ(view_.scrolledTo.back(), OffsetOfLine(10));
  EXPECT_FALSE(nav_.ShowPlace(static_cast<int64_t>(state_.novelText.size()) + 1));
}

TEST_F(NavigationTest, ViewEvents) {
  nav_.OnDownloadBegin();
  EXPECT_TRUE(window_.progressVisible);
  nav_.OnProgressChange(30, 200);
  EXPECT_EQ(window_.progress, 15);
  nav_.OnProgressChange(-1, 200);
  nav_.OnProgressChange(300, 200);
  nav_.OnProgressChange(5, 0);
  EXPECT_EQ(window_.progress, 15);
  nav_.OnProgressChange(0, 200);
  EXPECT_EQ(window_.progress, 0);
  nav_.OnDownloadComplete();
  EXPECT_FALSE(window_.progressVisible);
  nav_.OnStatusTextChange("完成");
  EXPECT_EQ(window_.debugAddress, "完成");
  nav_.ScrollOneScreen(false);
  nav_.ScrollOneScreen(true);
  EXPECT_EQ(window_.pageKeys, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace vm
