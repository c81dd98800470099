// Reading in the real main window: the arrow keys of the page, the reading position and the
// way back to it, and the display colours reaching the shown page.
#include "ui/page_reading.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <optional>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/settings_write_behind.h"
#include "gui/main_window_fixture.h"
#include "ui/main_menu.h"
#include "ui/web_page_view.h"

namespace vm::ui {
namespace {

// The toolkit's colour dialog, answered through its widget as a user's choice would be:
// `colour` is chosen and confirmed; without one the dialog is cancelled.
class WhenColourDialogShown {
 public:
  struct Rgba {
    double red, green, blue, alpha;
  };
  explicit WhenColourDialogShown(std::optional<Rgba> colour) : colour_(colour) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    timer_.Start(10);
  }
  bool Fired() const { return fired_; }

 private:
  void Poll() {
    auto selection = test::ToolkitFunction<void* (*)(void*)>("gtk_color_selection_dialog_get_color_selection");
    auto setRgba = test::ToolkitFunction<void (*)(void*, const Rgba*)>("gtk_color_selection_set_current_rgba");
    void* dialog = test::ShownToolkitDialog("gtk_color_selection_dialog_get_type");
    if (fired_ || !dialog || !selection || !setRgba) return;
    fired_ = true;
    timer_.Stop();
    if (colour_) setRgba(selection(dialog), &*colour_);
    test::RespondToToolkitDialog(dialog, colour_ ? -5 : -6);  // OK, Cancel
  }

  std::optional<Rgba> colour_;
  wxTimer timer_;
  bool fired_ = false;
};

// The toolkit's font dialog: it reports the size it was preset with, and `choose` (a font
// description such as "Sans 22") is confirmed.
class WhenFontDialogShown {
 public:
  explicit WhenFontDialogShown(std::string choose) : choose_(std::move(choose)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    timer_.Start(10);
  }
  bool Fired() const { return fired_; }
  int PresetSize() const { return presetSize_; }

 private:
  void Poll() {
    auto getSize = test::ToolkitFunction<int (*)(void*)>("gtk_font_chooser_get_font_size");
    auto setFont = test::ToolkitFunction<void (*)(void*, const char*)>("gtk_font_chooser_set_font");
    void* dialog = test::ShownToolkitDialog("gtk_font_chooser_dialog_get_type");
    if (fired_ || !dialog || !getSize || !setFont) return;
    fired_ = true;
    timer_.Stop();
    presetSize_ = getSize(dialog) / 1024;  // Pango units
    setFont(dialog, choose_.c_str());
    test::RespondToToolkitDialog(dialog, -5);  // OK
  }

  std::string choose_;
  int presetSize_ = 0;
  wxTimer timer_;
  bool fired_ = false;
};

class ReadingTest : public MainWindowTest {
 protected:
  // A novel that was opened before, so no first-open dialog comes up.
  std::string KnownNovel() {
    std::string path = WriteNovel("阅读.txt", kThreeChapters);
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "阅读"));
    return path;
  }
  // A click on an empty spot of the page gives it the keyboard focus. wxWebView's own
  // SetFocus is not enough: the engine's document does not get the focus from it.
  bool ClickIntoThePage(MainWindow& window) {
    if (!test::FocusWindow(Gb(window.GetTitle()))) return false;
    wxRect view = window.View().GetScreenRect();
    test::ClickAtScreenPoint(view.GetRight() - 30, view.GetBottom() - 20);
    // The engine hands the click to its page asynchronously; a key pressed before the
    // document has the focus would go nowhere.
    return test::PumpUntil([&] {
      wxString focused;
      return window.View().Engine()->RunScript("String(document.hasFocus())", &focused) && focused == "true";
    });
  }
  // The line at the top of the page, read from the engine (nothing while it cannot be read:
  // the place kept from before would say nothing about the page).
  std::string TopLine(MainWindow& window) {
    if (window.View().TopTextOffset() < 0) return {};
    const int64_t place = window.Reading().Navigator().ReadPlace();
    const std::string& novelText = state_.novelText;
    if (place < 1) return {};
    const size_t start = novelText.rfind("\r\n", static_cast<size_t>(place - 1));
    const size_t end = novelText.find("\r\n", static_cast<size_t>(place - 1));
    return novelText.substr(start == std::string::npos ? 0 : start + 2, end - (start + 2));
  }
  std::string StoredPosition(const std::string& novel) {
    return ReadSetting(SettingsFilePathFor(novel), "设定", "阅读位置");
  }
};

// The key goes through the X server into the web engine, whose page script follows
// "?GotoNext"; the program turns the page when its timer fires.
TEST_F(ReadingTest, RightArrowKeyInThePageTurnsToTheNextChapter) {
  std::string novel = KnownNovel();
  MainWindow& window = Open({novel});
  ASSERT_EQ(window.Tree().MirroredCount(), 4);
  window.Tree().SelectItem(1);
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));

  ASSERT_TRUE(ClickIntoThePage(window));
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "Right"));
  EXPECT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_EQ(window.Reading().SelectedItem(), 2);
  EXPECT_EQ(StoredPosition(novel), "2");

  // Turning the page loaded a new document; the focus stays in the page.
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "Left"));
  EXPECT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
  EXPECT_EQ(window.Reading().SelectedItem(), 1);
}

// Quick moves through the tree (a key held down) end on the last selection: its page is
// shown and its caption and position are written, never those of a move on the way.
TEST_F(ReadingTest, FastTreeMovesShowTheLastSelectedChapter) {
  std::string text;
  // Chapters long enough that laying one out lets events run, so moves arrive in the middle.
  std::string filler;
  for (int line = 0; line < 800; ++line) filler += "　　夜色渐深，灯火一盏盏亮起。\r\n";
  for (int i = 1; i <= 50; ++i)
    text += "第" + std::to_string(i) + "章 题" + std::to_string(i) + "\r\n内容" + std::to_string(i) + "。\r\n" + filler;
  std::string novel = WriteNovel("快速.txt", text);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(novel), "设定", "小说名称", "快速"));
  MainWindow& window = Open({novel});
  ASSERT_EQ(window.Tree().MirroredCount(), 51);
  window.Tree().SelectItem(1);
  ASSERT_TRUE(WaitForPage(window, "第1章 题1", "内容1。"));
  window.Tree().SetFocus();

  ASSERT_TRUE(test::PressKeysInWindowMeanwhile(Gb(window.GetTitle()), "Down", 40, 10));
  ASSERT_TRUE(test::PumpUntil([&] { return window.Reading().SelectedItem() == 41; }));
  EXPECT_TRUE(WaitForPage(window, "第41章 题41", "内容41。"));
  // Whatever was still on its way has landed by now and must not have replaced it.
  for (int i = 0; i < 100; ++i) {
    test::PumpPending();
    wxMilliSleep(10);
  }
  EXPECT_EQ(window.View().ElementHtml("BookName"), "第41章 题41");
  EXPECT_NE(window.View().ElementHtml("BookContent").find("内容41。"), std::string::npos);
  EXPECT_EQ(Gb(window.GetTitle()), "第41章 题41 - 正文 - 快速 - VelmoraTXT小说阅读器 v4.012");
  EXPECT_EQ(StoredPosition(novel), "41");
}

// Page turns leave the reading position waiting in memory; closing the window writes the
// last one. The delay is made long, so only the close can have written it.
TEST_F(ReadingTest, ClosingTheWindowWritesThePositionOfTheLastTurn) {
  struct LongDelay {
    LongDelay() { DeferredSettingWrites().SetDelay(std::chrono::hours(1)); }
    ~LongDelay() { DeferredSettingWrites().SetDelay(kDeferredSettingDelay); }
  } longDelay;
  std::string text;
  for (int i = 1; i <= 30; ++i)
    text += "第" + std::to_string(i) + "章 题" + std::to_string(i) + "\r\n内容" + std::to_string(i) + "。\r\n";
  std::string novel = WriteNovel("关闭.txt", text);
  const std::string settings = SettingsFilePathFor(novel);
  ASSERT_TRUE(WriteSetting(settings, "设定", "小说名称", "关闭"));
  MainWindow& window = Open({novel});
  ASSERT_EQ(window.Tree().MirroredCount(), 31);
  ASSERT_TRUE(WaitForPage(window, "第1章 题1", "内容1。"));
  window.Tree().SetFocus();
  ASSERT_TRUE(test::PressKeysInWindowMeanwhile(Gb(window.GetTitle()), "Down", 20, 5));
  ASSERT_TRUE(test::PumpUntil([&] { return window.Reading().SelectedItem() == 21; }));
  ASSERT_TRUE(WaitForPage(window, "第21章 题21", "内容21。"));
  EXPECT_EQ(StoredPosition(novel), "21");
  EXPECT_EQ(ReadFileBytes(settings).value_or("").find("阅读位置=21"), std::string::npos);  // still waiting

  window.Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  EXPECT_NE(ReadFileBytes(settings).value_or("").find("阅读位置=21\r\n"), std::string::npos);
}

TEST_F(ReadingTest, TheStoredPositionIsWhereTheMenuAndTheNextStartReturn) {
  std::string novel = KnownNovel();
  {
    MainWindow& window = Open({novel});
    // Opened for the first time, it lands on the first chapter.
    ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
    window.Tree().SelectItem(3);
    ASSERT_TRUE(WaitForPage(window, "第三章 夜行", "星河欲转"));
    EXPECT_EQ(StoredPosition(novel), "3");
    window.Close();
    ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  }
  {
    // Opened again from the command line (no reopen question then): the opening lands on
    // the stored position, and the menu returns to it.
    MainWindow& window = Open({novel});
    ASSERT_EQ(window.Tree().MirroredCount(), 4);
    EXPECT_TRUE(WaitForPage(window, "第三章 夜行", "星河欲转"));
    EXPECT_EQ(window.Reading().SelectedItem(), 3);
    Choose(window, menu_id::kReturnToPosition);
    EXPECT_TRUE(WaitForPage(window, "第三章 夜行", "星河欲转"));
    EXPECT_EQ(window.Reading().SelectedItem(), 3);
    EXPECT_EQ(Gb(window.GetTitle()), "第三章 夜行 - 正文 - 阅读 - VelmoraTXT小说阅读器 v4.012");
    window.Close();
    ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  }
  {
    // The start-up question, answered Yes, reopens the last novel at that chapter.
    ASSERT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史1"), novel);
    prompt_.AnswerNext(PromptAnswer::Yes);
    MainWindow& window = Open();
    ASSERT_EQ(prompt_.Asked().size(), 1u);
    EXPECT_EQ(prompt_.Asked()[0].text, "是否恢复上次阅读小说内容？");
    EXPECT_TRUE(WaitForPage(window, "第三章 夜行", "星河欲转"));
    EXPECT_EQ(window.Reading().SelectedItem(), 3);
  }
}

// The exact place in the real engine: a line deep inside SubPage 3 of a long chapter is at
// the top again after closing and reopening, after bold and a new line spacing.
TEST_F(ReadingTest, TheLineAtTheTopIsKeptThroughClosingAndDisplayChanges) {
  std::string text = "第1章 长\r\n";
  for (int i = 1; i <= 3000; ++i) text += "　　这是第" + std::to_string(i) + "行的文字，读到这里。\r\n";
  text += "第2章 短\r\n完。\r\n";
  const std::string novel = WriteNovel("位置.txt", text);
  const std::string settings = SettingsFilePathFor(novel);
  ASSERT_TRUE(WriteSetting(settings, "设定", "小说名称", "位置"));
  auto topLine = [this](MainWindow& window) { return TopLine(window); };
  std::string line;
  {
    MainWindow& window = Open({novel});
    ASSERT_TRUE(WaitForPage(window, "第1章 长", "这是第1行"));
    ASSERT_TRUE(window.Reading().Navigator().ShowSubPage(3));
    ASSERT_TRUE(
        test::PumpUntil([&] { return window.View().ElementHtml("BookContent").find("[3]") != std::string::npos; }));
    ASSERT_TRUE(window.View().Engine()->RunScript("window.scrollTo(0, 3000);"));
    // The scroll is reported a moment after it ends, and the place written behind.
    ASSERT_TRUE(test::PumpUntil([&] {
      return window.Reading().Navigator().CurrentPlace() > 0 && !ReadSetting(settings, "设定", "阅读字节").empty() &&
             ReadSetting(settings, "设定", "阅读字节") == std::to_string(window.Reading().Navigator().CurrentPlace());
    }));
    line = topLine(window);
    ASSERT_NE(line.find("这是第"), std::string::npos) << line;
    ASSERT_EQ(line.find("这是第1行"), std::string::npos);
    window.Close();
    ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  }
  MainWindow& window = Open({novel});
  ASSERT_TRUE(test::PumpUntil([&] { return window.View().LastLoadCompleted() && topLine(window) == line; }))
      << topLine(window) << " | " << line;
  EXPECT_EQ(window.Reading().SelectedItem(), 1);
  EXPECT_GE(state_.program.subPage, 3);

  window.Display().settings().fontWeight = 1;
  window.Display().Apply();
  EXPECT_TRUE(test::PumpUntil([&] {
    return window.View().ComputedStyle("BookContent", "font-weight") == "700" && topLine(window) == line;
  })) << topLine(window);
  window.Display().settings().lineSpacing = 3.0f;
  window.Display().Apply();
  EXPECT_TRUE(test::PumpUntil([&] {
    return window.View().ComputedStyle("BookContent", "line-height") != "24px" && topLine(window) == line;
  })) << topLine(window);
}

// A line cut by the top edge is not the reader's top line: the next one, the first shown
// whole, is what reopening puts at the top, not the cut one above it.
TEST_F(ReadingTest, ReopeningPutsTheFirstWholeLineAtTheTop) {
  std::string text = "第1章 长\r\n";
  for (int i = 1; i <= 600; ++i) text += "　　这是第" + std::to_string(i) + "行的文字，读到这里。\r\n";
  const std::string novel = WriteNovel("半行.txt", text);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(novel), "设定", "小说名称", "半行"));
  const auto lineByte = [&](int line) {
    return static_cast<int64_t>(text.find("这是第" + std::to_string(line) + "行")) + 1;
  };
  {
    MainWindow& window = Open({novel});
    ASSERT_TRUE(WaitForPage(window, "第1章 长", "这是第1行"));
    ASSERT_TRUE(window.Reading().Navigator().ShowPlace(lineByte(200)));
    ASSERT_TRUE(test::PumpUntil([&] { return TopLine(window).find("这是第200行") != std::string::npos; }))
        << TopLine(window);
    // A few pixels on: line 200 is cut at the top, most of it still in sight.
    ASSERT_TRUE(window.View().Engine()->RunScript("window.scrollBy(0, 6);"));
    ASSERT_TRUE(test::PumpUntil([&] { return TopLine(window).find("这是第201行") != std::string::npos; }))
        << TopLine(window);
    window.Close();
    ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  }
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "阅读字节"), std::to_string(lineByte(201)));
  MainWindow& window = Open({novel});
  EXPECT_TRUE(test::PumpUntil([&] {
    return window.View().LastLoadCompleted() && TopLine(window).find("这是第201行") != std::string::npos;
  })) << TopLine(window);
  // Nothing of line 200 is cut into the top: the page stands exactly at line 201.
  wxString top;
  ASSERT_TRUE(window.View().Engine()->RunScript(
      "(function(){var e=document.getElementById('BookContent'),w=document.createTreeWalker(e,NodeFilter.SHOW_TEXT,"
      "null),r=document.createRange();for(var n=w.nextNode();n;n=w.nextNode()){var i=n.data.indexOf('\\u8fd9\\u662f"
      "\\u7b2c201');if(i>=0){r.setStart(n,i);r.setEnd(n,i+1);return String(Math.round(r.getBoundingClientRect()."
      "top));}}return 'none';})()",
      &top));
  EXPECT_EQ(top, "0");
}

// The size the reader picks in the font dialog is the size stored and shown, and the dialog
// opens on the size in use.
TEST_F(ReadingTest, TheFontSizeChosenIsTheSizeStoredAndTheDialogStartsFromIt) {
  std::string novel = KnownNovel();
  MainWindow& window = Open({novel});
  window.Tree().SelectItem(1);
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));

  WhenFontDialogShown first("Sans 22");
  Choose(window, menu_id::kFont);
  ASSERT_TRUE(first.Fired());
  EXPECT_EQ(first.PresetSize(), 16);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "显示区", "字体大小"), "22");
  auto css = ReadFileBytes(state_.paths.templateDirectory + "/css.css");
  ASSERT_TRUE(css);
  EXPECT_NE(css->find("font-size: 22px;"), std::string::npos);
  EXPECT_TRUE(test::PumpUntil([&] { return window.View().ComputedStyle("BookContent", "font-size") == "22px"; }))
      << window.View().ComputedStyle("BookContent", "font-size");

  WhenFontDialogShown again("Sans 18");
  Choose(window, menu_id::kFont);
  ASSERT_TRUE(again.Fired());
  EXPECT_EQ(again.PresetSize(), 22);
}

// The colour dialog is the toolkit's own; it is answered through its widget as a user's
// choice would be.
TEST_F(ReadingTest, AChosenFontColourRegeneratesTheStylesheetAndColoursTheShownPage) {
  std::string novel = KnownNovel();
  MainWindow& window = Open({novel});
  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_TRUE(test::PumpUntil([&] { return window.View().ComputedStyle("BookContent", "color") == "rgb(0, 0, 0)"; }));
  const std::string stylesheet = state_.paths.templateDirectory + "/css.css";

  WhenColourDialogShown pick(WhenColourDialogShown::Rgba{1.0, 0.0, 0.0, 1.0});
  Choose(window, menu_id::kFontColour);
  ASSERT_TRUE(pick.Fired());
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "显示区", "字体颜色"), "255");
  auto css = ReadFileBytes(stylesheet);
  ASSERT_TRUE(css);
  EXPECT_NE(css->find("\tcolor: #FF0000;\r\n"), std::string::npos);
  // The page on display was shown again with the new stylesheet.
  EXPECT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_TRUE(test::PumpUntil([&] { return window.View().ComputedStyle("BookContent", "color") == "rgb(255, 0, 0)"; }))
      << window.View().ComputedStyle("BookContent", "color");

  // A cancelled dialog keeps the colour and still applies.
  WhenColourDialogShown cancel(std::nullopt);
  Choose(window, menu_id::kBackgroundColour);
  ASSERT_TRUE(cancel.Fired());
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "显示区", "背景颜色"), "16641761");
  EXPECT_TRUE(test::PumpUntil([&] { return window.View().ComputedStyle("BookContent", "color") == "rgb(255, 0, 0)"; }));
}

}  // namespace
}  // namespace vm::ui
