// Night mode and zoom in the real main window: the menu items, their keys and Ctrl+wheel over
// the page reach the shown page, and the line at the top of the page stays there.
#include <gtest/gtest.h>
#include <wx/webview.h>

#include "core/ini_store.h"
#include "gui/main_window_fixture.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"
#include "ui/page_strip.h"
#include "ui/web_page_view.h"

namespace vm::ui {
namespace {

class NightZoomTest : public MainWindowTest {
 protected:
  // A chapter long enough to scroll, its place kept as the line at the top.
  std::string LongNovel() {
    std::string text = "第1章 长\r\n";
    for (int i = 1; i <= 600; ++i) text += "　　这是第" + std::to_string(i) + "行的文字，读到这里。\r\n";
    text += "第2章 短\r\n完。\r\n";
    const std::string novel = WriteNovel("缩放.txt", text);
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(novel), "设定", "小说名称", "缩放"));
    return novel;
  }
  // The novel line at the top of the page, read from the engine ("" while it cannot be read).
  std::string TopLine(MainWindow& window) {
    if (!window.View().LastLoadCompleted() || window.View().TopTextOffset() < 0) return {};
    const int64_t place = window.Reading().Navigator().ReadPlace();
    if (place < 1) return {};
    const std::string& text = state_.novelText;
    const size_t start = text.rfind("\r\n", static_cast<size_t>(place - 1));
    const size_t end = text.find("\r\n", static_cast<size_t>(place - 1));
    return text.substr(start == std::string::npos ? 0 : start + 2, end - (start + 2));
  }
  bool ShowsSize(MainWindow& window, const std::string& size, const std::string& line) {
    return test::PumpUntil(
        [&] { return window.View().ComputedStyle("BookContent", "font-size") == size && TopLine(window) == line; });
  }
  // The colour of every link of the page (the SubPage bar's and the template's), one when
  // they all agree.
  std::string LinkColours(MainWindow& window) {
    wxString result;
    window.View().Engine()->RunScript(
        "(function(){var a=document.getElementsByTagName('a'),c={};for(var i=0;i<a.length;i++)"
        "c[getComputedStyle(a[i]).color]=1;return Object.keys(c).join('|');})()",
        &result);
    return result.utf8_string();
  }
  std::string Config(const char* key) { return ReadSetting(state_.paths.configFile, "显示区", key, "<missing>"); }
};

TEST_F(NightZoomTest, ZoomKeepsTheLineAtTheTopAndCtrlZeroGoesBack) {
  MainWindow& window = Open({LongNovel()});
  ASSERT_TRUE(WaitForPage(window, "第1章 长", "这是第1行"));
  ASSERT_TRUE(window.View().Engine()->RunScript("window.scrollTo(0, 2500);"));
  std::string line;
  ASSERT_TRUE(test::PumpUntil(
      [&] { return !(line = TopLine(window)).empty() && line.find("这是第1行") == std::string::npos; }));

  Choose(window, menu_id::kZoomIn);
  EXPECT_TRUE(ShowsSize(window, "18px", line)) << TopLine(window) << " | " << line;
  EXPECT_EQ(Config("缩放字号"), "18");
  EXPECT_EQ(Config("字体大小"), "16");

  // Ctrl+wheel over the page, through the X server: one notch down is one step down, and
  // the page does not scroll away from the line.
  const wxRect page = window.View().GetScreenRect();
  ASSERT_TRUE(test::FocusWindow(Gb(window.GetTitle())));
  test::TurnWheelAtScreenPoint(page.GetX() + page.GetWidth() / 2, page.GetY() + page.GetHeight() / 2, false, true);
  EXPECT_TRUE(ShowsSize(window, "16px", line)) << TopLine(window) << " | " << line;
  test::TurnWheelAtScreenPoint(page.GetX() + page.GetWidth() / 2, page.GetY() + page.GetHeight() / 2, false, true);
  EXPECT_TRUE(ShowsSize(window, "14px", line)) << TopLine(window) << " | " << line;
  EXPECT_EQ(Config("缩放字号"), "14");

  // The key of the menu item, pressed in the window.
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "ctrl+0"));
  EXPECT_TRUE(ShowsSize(window, "16px", line)) << TopLine(window) << " | " << line;
  EXPECT_EQ(Config("缩放字号"), "<missing>");
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "ctrl+equal"));
  EXPECT_TRUE(ShowsSize(window, "18px", line)) << TopLine(window) << " | " << line;
}

TEST_F(NightZoomTest, NightModeColoursThePageAndIsTickedAtTheNextStart) {
  MainWindow& window = Open({LongNovel()});
  ASSERT_TRUE(WaitForPage(window, "第1章 长", "这是第1行"));
  EXPECT_FALSE(window.GetMenuBar()->IsChecked(menu_id::kNightMode));

  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "ctrl+shift+n"));
  EXPECT_TRUE(test::PumpUntil([&] {
    return window.View().ComputedStyle("BookContent", "color") == "rgb(200, 192, 176)" &&
           window.View().ComputedStyle("BookContent", "font-size") == "16px";
  })) << window.View().ComputedStyle("BookContent", "color");
  EXPECT_TRUE(window.GetMenuBar()->IsChecked(menu_id::kNightMode));
  EXPECT_EQ(Config("夜间模式"), "1");
  EXPECT_EQ(window.Tree().GetBackgroundColour(), wxColour(0x1E, 0x1E, 0x1E));
  // The links the template colours black (the SubPage numbers, "上一页", "下一页") and the
  // strip under the page take the night pair.
  EXPECT_TRUE(test::PumpUntil([&] { return LinkColours(window) == "rgb(200, 192, 176)"; })) << LinkColours(window);
  EXPECT_EQ(window.Strip().GetBackgroundColour(), wxColour(0x1E, 0x1E, 0x1E));
  EXPECT_EQ(window.Strip().LinkControl(PageStrip::kNext)->GetNormalColour(), wxColour(200, 192, 176));

  window.Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  MainWindow& again = Open({home_.path() + "/缩放.txt"});
  EXPECT_TRUE(again.GetMenuBar()->IsChecked(menu_id::kNightMode));
  ASSERT_TRUE(WaitForPage(again, "第1章 长", "这是第1行"));
  EXPECT_TRUE(
      test::PumpUntil([&] { return again.View().ComputedStyle("BookContent", "color") == "rgb(200, 192, 176)"; }));

  Choose(again, menu_id::kNightMode);
  EXPECT_FALSE(again.GetMenuBar()->IsChecked(menu_id::kNightMode));
  EXPECT_TRUE(test::PumpUntil([&] { return again.View().ComputedStyle("BookContent", "color") == "rgb(0, 0, 0)"; }));
  EXPECT_TRUE(test::PumpUntil([&] { return LinkColours(again) == "rgb(0, 0, 0)"; })) << LinkColours(again);
  EXPECT_NE(again.Strip().LinkControl(PageStrip::kNext)->GetNormalColour(), wxColour(200, 192, 176));
  EXPECT_EQ(Config("夜间模式"), "0");
}

}  // namespace
}  // namespace vm::ui
