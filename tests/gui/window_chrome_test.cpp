// The main window's layout, toolbar, tray icon and global F11 on a real X server: widgets
// land on the computed rectangles, F11 pressed while another window has the focus hides the
// window into a real tray (trayer) and brings it back, and a second start hands its novel
// over.
#include <gtest/gtest.h>
#include <signal.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/process.h>
#include <wx/taskbar.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "dialogs/general_page.h"
#include "gui/main_window_fixture.h"
#include "ui/main_layout.h"
#include "ui/main_status_bar.h"
#include "ui/main_window_chrome.h"
#include "ui/page_strip.h"
#include "ui/settings_dialog.h"
#include "ui/settings_dialog_launcher.h"
#include "ui/toolbar_view.h"
#include "ui/tray_icon.h"
#include "ui/web_page_view.h"
#include "ui/x11_events.h"
#include "ui/x11_window.h"
#include "view/display_settings.h"
#include "window/main_window_layout.h"
#include "window/window_placement.h"

namespace vm::ui {
namespace {

void Xdotool(const std::string& arguments) {
  std::string command = "timeout 10 xdotool " + arguments + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A helper program (tray host, window manager) that lives as long as the object.
class Helper {
 public:
  explicit Helper(std::vector<const char*> argv) {
    argv.push_back(nullptr);
    pid_ = wxExecute(const_cast<char**>(argv.data()), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);
  }
  ~Helper() { Stop(); }
  // Ends the helper (and waits for it).
  void Stop() {
    if (pid_ > 0) {
      kill(static_cast<pid_t>(pid_), SIGTERM);
      test::PumpUntil([&] { return !wxProcess::Exists(static_cast<int>(pid_)) || test::ChildExited(pid_); },
                      std::chrono::seconds(10));
      pid_ = 0;
    }
  }
  bool Started() const { return pid_ > 0; }

 private:
  long pid_ = 0;
};

// The window that has the focus when F11 is pressed: another application's, as far as the
// reader can tell.
wxFrame* OtherWindow() {
  auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(700, 100), wxSize(200, 120));
  other->Show();
  return other;
}

std::string ReadText(const std::string& path) { return ReadFileBytes(path).value_or(std::string()); }

// Waits until a window manager runs on the display.
bool WindowManagerRuns() {
  return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
}

LayoutRect RectOf(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

class WindowChromeTest : public MainWindowTest {
 protected:
  void ExpectOnComputedRectangles(MainWindow& window) {
    MainLayout& layout = window.WindowLayout();
    const wxSize client = window.GetClientSize();
    MainWindowLayout expected = LayOutMainWindow(
        {client.x, client.y, layout.Sizes().treeWidth, layout.Sizes().stripHeight, 0}, layout.Metrics());
    if (expected.tree.width > 0) {
      EXPECT_EQ(RectOf(window.Tree().GetRect()), expected.tree);
    }
    EXPECT_EQ(window.Tree().IsShown(), expected.tree.width > 0);
    EXPECT_EQ(RectOf(window.Splitter().GetRect()), expected.splitter);
    EXPECT_EQ(RectOf(window.View().GetRect()), expected.view);
    PageStrip* strip = &window.Strip();
    EXPECT_EQ(strip->IsShown(), expected.strip.height > 0);
    if (expected.strip.height > 0) {
      EXPECT_EQ(RectOf(strip->GetRect()), expected.strip);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(RectOf(strip->LinkControl(static_cast<PageStrip::Link>(i))->GetRect()), expected.links[i]) << i;
    }
    MainStatusBar& status = window.Status();
    for (int pane = 0; pane < 6; ++pane) EXPECT_EQ(status.GetStatusWidth(pane), expected.paneWidths[pane]) << pane;
    wxRect progressPane;
    ASSERT_TRUE(status.GetFieldRect(pane::kProgressBar, progressPane));
    EXPECT_EQ(status.Progress()->GetRect(), progressPane);
  }
};

TEST_F(WindowChromeTest, TheFirstWindowFitsTheScreenAndShowsTitlesAndTheNovelsNameWhole) {
  std::string novel = WriteNovel("长夜.txt",
                                 "第1024章 一二三四五六七八\r\n青萍之末。\r\n"
                                 "第1025章 一二三四五六七八\r\n山雨欲来。\r\n");
  test::WhenDialogShown confirm("FirstOpenDialog",
                                [](wxDialog& dialog) { EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮2"))); });
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  ASSERT_TRUE(confirm.Fired());

  const wxRect area = wxDisplay(0u).GetClientArea();
  const WindowRect first = FirstWindowPlace({area.x, area.y, area.width, area.height});
  EXPECT_EQ(window.GetSize(), wxSize(first.width, first.height));

  // Every title of the tree whole, beside the scroll bar, without a horizontal scroll.
  ChapterTreeView& tree = window.Tree();
  ASSERT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第1024章 一二三四五六七八", "第1025章 一二三四五六七八"}));
  for (int i = 0; i < tree.MirroredCount(); ++i)
    EXPECT_LE(tree.RowWidth(tree.ItemText(i), 1), tree.GetClientSize().x) << Gb(tree.ItemText(i));

  // The novel's name whole in pane 0.
  MainStatusBar& status = window.Status();
  ASSERT_TRUE(test::PumpUntil([&] { return Gb(status.GetStatusText(0)) == "小说名：长夜"; }));
  wxClientDC dc(&status);
  dc.SetFont(status.GetFont());
  wxRect pane;
  ASSERT_TRUE(status.GetFieldRect(0, pane));
  EXPECT_GE(pane.width, dc.GetTextExtent(status.GetStatusText(0)).x);
}

// The text column keeps its measure in a wide window, centred, and takes the whole width
// when the measure is 0.
TEST_F(WindowChromeTest, TheTextColumnKeepsItsMeasureCentredInAWideWindow) {
  std::string novel = WriteNovel("长夜.txt", "第一章 风起\r\n青萍之末。\r\n第二章 云涌\r\n山雨欲来。\r\n");
  test::WhenDialogShown confirm("FirstOpenDialog",
                                [](wxDialog& dialog) { EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮2"))); });
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  window.SetClientSize(1200, 700);
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
  // The column's content width, its left margin and the body's width and font size, in CSS pixels.
  auto measure = [&](std::array<double, 4>& out) {
    wxString text;
    if (!window.View().Engine()->RunScript(
            "var c=document.getElementById('BookContent'),s=getComputedStyle(c),r=c.getBoundingClientRect();"
            "[parseFloat(s.width),r.left,document.body.clientWidth,parseFloat(getComputedStyle(document.body)."
            "fontSize)].join(' ')",
            &text))
      return false;
    return std::sscanf(text.utf8_str().data(), "%lf %lf %lf %lf", &out[0], &out[1], &out[2], &out[3]) == 4;
  };
  std::array<double, 4> m{};
  ASSERT_TRUE(test::PumpUntil([&] { return measure(m) && m[0] > 0 && m[0] <= 40 * m[3] + 0.5; })) << m[0];
  EXPECT_NEAR(m[0], 40 * m[3], 1);
  EXPECT_NEAR(2 * m[1] + m[0], m[2], 40);  // centred: as much room on either side (padding and border aside)

  window.SetClientSize(1500, 700);
  ASSERT_TRUE(test::PumpUntil([&] { return measure(m) && m[1] > (1500 - 1200) / 2; })) << m[1];
  EXPECT_NEAR(m[0], 40 * m[3], 1);  // the margins grew, the measure stayed
  EXPECT_NEAR(2 * m[1] + m[0], m[2], 40);

  window.Display().settings().pageWidth = 0;
  window.Display().Apply();
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
  ASSERT_TRUE(test::PumpUntil([&] { return measure(m) && m[0] > 40 * m[3] + 50; })) << m[0];
}

TEST_F(WindowChromeTest, ResizeAndSplitterDragPutTheWidgetsOnTheComputedRectangles) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  window.SetClientSize(720, 460);
  ASSERT_TRUE(test::PumpUntil([&] { return window.GetClientSize() == wxSize(720, 460); }));
  test::PumpPending();
  ExpectOnComputedRectangles(window);

  // The longest texts of the panes fit the font actually used.
  MainStatusBar& status = window.Status();
  wxClientDC dc(&status);
  dc.SetFont(status.GetFont());
  const std::pair<int, const char*> texts[] = {
      {1, "字数：12345678  UTF-16LE"}, {2, "进度：100.00%"}, {4, "Line:123456"}, {5, "Num:123456"}};
  for (auto [pane, text] : texts) {
    wxRect field;
    ASSERT_TRUE(status.GetFieldRect(pane, field));
    EXPECT_GE(field.width, dc.GetTextExtent(Wx(text)).x + 8) << text;
  }

  // The splitter dragged with the mouse: the tree takes the dragged width.
  const int before = window.WindowLayout().Sizes().treeWidth;
  wxPoint grip = window.Splitter().GetScreenPosition() + wxPoint(1, 40);
  Xdotool("mousemove " + std::to_string(grip.x) + " " + std::to_string(grip.y) + " mousedown 1 mousemove " +
          std::to_string(grip.x + 90) + " " + std::to_string(grip.y) + " mouseup 1");
  ASSERT_TRUE(test::PumpUntil([&] { return window.WindowLayout().Sizes().treeWidth == before + 90; }))
      << window.WindowLayout().Sizes().treeWidth;
  test::PumpPending();
  EXPECT_EQ(window.Tree().GetSize().x, before + 90);
  ExpectOnComputedRectangles(window);

  // Full screen and back: the design's widths come back, whatever the tree had.
  ToolbarView& toolbar = window.Toolbar();
  EXPECT_TRUE(toolbar.ToolTipsEnabled());
  const int hidden = toolbar.ToolTipsHidden();
  toolbar.Click(1);
  test::PumpPending();
  // The click hid the tooltips (one may be on screen) and every button keeps its tooltip.
  EXPECT_EQ(toolbar.ToolTipsHidden(), hidden + 1);
  EXPECT_TRUE(toolbar.ToolTipsEnabled());
  EXPECT_EQ(window.WindowLayout().Sizes().treeWidth, 0);
  EXPECT_EQ(window.WindowLayout().Sizes().stripHeight, 0);
  EXPECT_EQ(window.View().GetRect(), wxRect(3, 0, 717, 460));
  ExpectOnComputedRectangles(window);
  toolbar.Click(1);
  test::PumpPending();
  EXPECT_EQ(window.WindowLayout().Sizes().treeWidth, window.WindowLayout().RestoreSizes().treeWidth);
  EXPECT_GE(window.WindowLayout().Sizes().treeWidth, 200);
  EXPECT_EQ(window.WindowLayout().Sizes().stripHeight, 40);
  ExpectOnComputedRectangles(window);

  // The window cannot become so narrow that a pane gets a negative width.
  const wxSize wide = window.GetClientSize();
  window.SetClientSize(200, 100);
  ASSERT_TRUE(test::PumpUntil([&] { return window.GetClientSize() != wide; }, std::chrono::seconds(5)));
  test::PumpPending();
  EXPECT_GE(window.GetClientSize().x, MinimumClientSize(window.WindowLayout().Metrics()).width);
  // The panes as drawn, not as asked for.
  for (int pane = 0; pane < window.Status().GetFieldsCount(); ++pane) {
    wxRect rect;
    ASSERT_TRUE(window.Status().GetFieldRect(pane, rect));
    EXPECT_GT(rect.width, 0) << pane;
  }
}

TEST_F(WindowChromeTest, F11FromAnotherWindowHidesIntoTheTrayAndBringsBack) {
  Helper tray({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24"});
  ASSERT_TRUE(tray.Started());
  ASSERT_TRUE(test::PumpUntil([] { return wxTaskBarIcon::IsAvailable(); }, std::chrono::seconds(20)));
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  ASSERT_TRUE(window.Chrome().HotKeyGrabbed());
  wxFrame* other = OtherWindow();
  ASSERT_TRUE(test::FocusWindow("Other"));
  {
    // Another client cannot take F11 while the reader holds it; its registration is refused
    // quietly.
    X11Events rival([](int64_t, int64_t) {}, [] {});
    ASSERT_TRUE(rival.Start(NativeWindowId(*other)));
    EXPECT_FALSE(rival.GrabKey(0, 0, kKeyF11, 1));
  }
  WxWindowVisibility& visibility = window.Chrome().Visibility();

  // F11 with a modifier does nothing; the plain F11 after them hides the window once (had
  // any of them toggled too, the window would be back by then).
  Xdotool("key ctrl+F11 shift+F11 alt+F11 F11");
  ASSERT_TRUE(test::PumpUntil([&] { return !window.IsShown(); }));
  test::PumpUntil([&] { return visibility.TrayIconShown(); });
  test::PumpPending();
  EXPECT_FALSE(window.IsShown());
  EXPECT_TRUE(visibility.TrayIconShown());
  EXPECT_EQ(visibility.TrayTooltip(), "双击显示主窗口");

  // Single and right clicks do nothing; a double-click shows the window and removes the icon.
  visibility.OnTray(TrayEvent::LeftUp);
  visibility.OnTray(TrayEvent::RightUp);
  EXPECT_FALSE(window.IsShown());
  visibility.OnTray(TrayEvent::LeftDoubleClick);
  EXPECT_TRUE(window.IsShown());
  EXPECT_FALSE(visibility.TrayIconShown());

  // F11 again: into the tray, then back.
  Xdotool("key F11");
  ASSERT_TRUE(test::PumpUntil([&] { return !window.IsShown(); }));
  Xdotool("key F11");
  ASSERT_TRUE(test::PumpUntil([&] { return window.IsShown(); }));
  EXPECT_FALSE(visibility.TrayIconShown());

  // The icon's menu: hidden, it offers the window back; its "退出" ends the program.
  Xdotool("key F11");
  ASSERT_TRUE(test::PumpUntil([&] { return !window.IsShown(); }));
  std::vector<TrayMenuItem> menu = visibility.TrayMenu();
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front().caption, "显示主窗口");
  EXPECT_EQ(menu.back().caption, "退出");
  visibility.ChooseTrayItem(menu.front());
  ASSERT_TRUE(test::PumpUntil([&] { return window.IsShown(); }));
  EXPECT_FALSE(visibility.TrayIconShown());
  EXPECT_EQ(visibility.TrayMenu().front().caption, "隐藏主窗口");

  // Hidden in the tray when the tray host ends: the window comes back by itself.
  Xdotool("key F11");
  ASSERT_TRUE(test::PumpUntil([&] { return !window.IsShown() && visibility.TrayIconShown(); }));
  tray.Stop();
  ASSERT_TRUE(test::PumpUntil([&] { return window.IsShown(); }, std::chrono::seconds(20)));
  EXPECT_FALSE(visibility.TrayIconShown());
  other->Destroy();
}

TEST_F(WindowChromeTest, WithoutATrayF11MinimisesAndRestores) {
  ASSERT_FALSE(wxTaskBarIcon::IsAvailable());
  // Minimising needs a window manager.
  Helper manager({"openbox", "--sm-disable"});
  ASSERT_TRUE(manager.Started());
  ASSERT_TRUE(test::PumpUntil(WindowManagerRuns, std::chrono::seconds(20)));
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  ASSERT_TRUE(window.Chrome().HotKeyGrabbed());
  Xdotool("key F11");
  ASSERT_TRUE(test::PumpUntil([&] { return window.IsIconized(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(window.IsShown());
  EXPECT_FALSE(window.Chrome().Visibility().TrayIconShown());
  Xdotool("key F11");
  ASSERT_TRUE(test::PumpUntil([&] { return !window.IsIconized(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(window.IsShown());
}

// The reader's own key: F11 is left to other programs, the chosen combination toggles, and a
// key another program holds is said in the status bar.
TEST_F(WindowChromeTest, ChosenHotKeyReplacesF11AndATakenKeyIsReported) {
  Helper manager({"openbox", "--sm-disable"});
  ASSERT_TRUE(manager.Started());
  ASSERT_TRUE(test::PumpUntil(WindowManagerRuns, std::chrono::seconds(20)));
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  ASSERT_TRUE(window.Chrome().HotKeyGrabbed());
  ASSERT_TRUE(WriteSetting(state_.paths.configFile, "程序", "热键", "Ctrl+Alt+R"));
  window.Chrome().ApplyHotKeySetting();
  EXPECT_TRUE(window.Chrome().HotKeyGrabbed());
  EXPECT_EQ(window.Chrome().HotKey(), (HotKeyChoice{hot_key_mod::kControl | hot_key_mod::kAlt, 'R'}));
  wxFrame* other = OtherWindow();
  {
    // F11 is free again for other programs; the chosen key is the reader's.
    X11Events rival([](int64_t, int64_t) {}, [] {});
    ASSERT_TRUE(rival.Start(NativeWindowId(*other)));
    EXPECT_TRUE(rival.GrabKey(0, 0, kKeyF11, 1));
    EXPECT_FALSE(rival.GrabKey(0, hot_key_mod::kControl | hot_key_mod::kAlt, 'R', 2));
  }
  Xdotool("key F11 ctrl+alt+r");
  ASSERT_TRUE(test::PumpUntil([&] { return window.IsIconized(); }, std::chrono::seconds(20)));
  Xdotool("key ctrl+alt+r");
  ASSERT_TRUE(test::PumpUntil([&] { return !window.IsIconized(); }, std::chrono::seconds(20)));

  // No hot key at all, chosen in the settings dialog: the menu bar's caption follows.
  ASSERT_TRUE(WriteSetting(state_.paths.configFile, "程序", "热键", "无"));
  window.OpenSettingsDialogModeless(0);
  ASSERT_NE(window.Settings().Modeless(), nullptr);
  window.Settings().Modeless()->Cancel();
  ASSERT_TRUE(test::PumpUntil([&] { return window.Chrome().HotKey().NoKey(); }));
  EXPECT_EQ(Gb(window.GetMenuBar()->GetMenuLabel(4)), "[无热键]");
  EXPECT_TRUE(window.Chrome().HotKey().NoKey());
  EXPECT_TRUE(window.Chrome().HotKeys().Registrations().empty());

  // A key another program holds.
  X11Events holder([](int64_t, int64_t) {}, [] {});
  ASSERT_TRUE(holder.Start(NativeWindowId(*other)));
  ASSERT_TRUE(holder.GrabKey(0, hot_key_mod::kControl | hot_key_mod::kShift, 'Q', 1));
  ASSERT_TRUE(WriteSetting(state_.paths.configFile, "程序", "热键", "Ctrl+Shift+Q"));
  window.Chrome().ApplyHotKeySetting();
  EXPECT_FALSE(window.Chrome().HotKeyGrabbed());
  EXPECT_EQ(Gb(window.Status().GetStatusText(0)).rfind("热键 Ctrl+Shift+Q 已被其他程序占用", 0), 0u)
      << window.Status().GetStatusText(0);
  other->Destroy();
}

// A key another program holds (a second X client grabs it), chosen in the settings dialog: the
// 确认 says so, the menu bar's caption tells the truth, and both last until the key is free,
// when the reader takes it as it comes to the front.
TEST_F(WindowChromeTest, AHotKeyAnotherProgramHoldsIsSaidUntilItIsFree) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  wxFrame* other = OtherWindow();
  const HotKeyChoice ctrlAltR{hot_key_mod::kControl | hot_key_mod::kAlt, 'R'};
  auto holder = std::make_unique<X11Events>([](int64_t, int64_t) {}, [] {});
  ASSERT_TRUE(holder->Start(NativeWindowId(*other)));
  ASSERT_TRUE(holder->GrabKey(0, ctrlAltR.modifiers, ctrlAltR.key, 1));

  prompt_.AnswerNext(PromptAnswer::Ok);
  test::WhenDialogShown choose("SettingsDialog", [&](wxDialog& dialog) {
    auto* box = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx(kHotKeyBox)));
    ASSERT_TRUE(box);
    box->ChangeValue("Ctrl+Alt+R");
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  window.OpenSettingsDialog(0);
  ASSERT_TRUE(choose.Fired());
  ASSERT_TRUE(test::PumpUntil([&] { return !prompt_.Asked().empty(); }));
  EXPECT_EQ(prompt_.Asked().back().text, HotKeyTakenMessage(ctrlAltR));
  EXPECT_EQ(prompt_.Asked().back().icon, PromptIcon::Warning);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "热键"), "Ctrl+Alt+R");  // the choice is kept
  EXPECT_FALSE(window.Chrome().HotKeyGrabbed());
  EXPECT_EQ(Gb(window.GetMenuBar()->GetMenuLabel(4)), "[热键 Ctrl+Alt+R 不可用]");

  // Coming to the front while the key is still held changes nothing.
  wxActivateEvent active(wxEVT_ACTIVATE, true);
  window.ProcessWindowEvent(active);
  EXPECT_FALSE(window.Chrome().HotKeyGrabbed());
  EXPECT_EQ(Gb(window.GetMenuBar()->GetMenuLabel(4)), "[热键 Ctrl+Alt+R 不可用]");

  // The other program lets go (its connection closes); the reader takes the key when it next
  // comes to the front.
  holder.reset();
  ASSERT_TRUE(test::PumpUntil([&] {
    window.ProcessWindowEvent(active);
    return window.Chrome().HotKeyGrabbed();
  }));
  EXPECT_EQ(Gb(window.GetMenuBar()->GetMenuLabel(4)), "[Ctrl+Alt+R隐藏本窗口至右下角]");
  EXPECT_EQ(prompt_.Asked().size(), 1u);
  other->Destroy();
}

TEST_F(WindowChromeTest, BoldRegeneratesTheStylesheetAndPressesTheButton) {
  WriteSetting(state_.paths.configFile, "显示区", "字体效果", "特粗");
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  const std::string css = state_.paths.templateDirectory + "/" + kStylesheetFileName;
  // "特粗" shows the button pressed at start-up.
  EXPECT_TRUE(window.Toolbar().BoldPressed());
  EXPECT_NE(ReadText(css).find("font-weight: bolder;"), std::string::npos) << css << "\n" << ReadText(css);
  const std::pair<const char*, bool> clicks[] = {{"normal", false}, {"bold", true}, {"normal", false}};
  for (auto [weight, pressed] : clicks) {
    window.Toolbar().Click(3);
    EXPECT_EQ(window.Toolbar().BoldPressed(), pressed) << weight;
    EXPECT_NE(ReadText(css).find(std::string("font-weight: ") + weight + ";"), std::string::npos) << weight;
  }
}

TEST_F(WindowChromeTest, ToolbarShowsItsButtonsAndTheInformationPageOfTheOpenNovel) {
  std::string path = WriteNovel("《风起》-某<人>.txt", kNovel);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "分页方式", "直接分页"));
  MainWindow& window = Open({path});
  ASSERT_TRUE(started_);
  wxToolBar* bar = window.Toolbar().Bar();
  ASSERT_EQ(bar->GetToolsCount(), static_cast<size_t>(kToolbarButtonCount));
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    const wxToolBarToolBase* tool = bar->GetToolByPos(i);
    EXPECT_EQ(Gb(tool->GetShortHelp()), kToolbarButtons[i].tooltip) << i;
    EXPECT_EQ(tool->IsSeparator(), kToolbarButtons[i].picture < 0) << i;
    if (!tool->IsSeparator()) {
      EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << i;
    }
  }
  // Nothing selected: the hint, and no pinyin window.
  prompt_.AnswerNext(PromptAnswer::Ok);
  window.Toolbar().Click(16);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "未选中任何文本内容！");
  EXPECT_EQ(prompt_.Asked()[0].title, "提示");

  // The site cannot be reached here: the local page tells what the reader knows. First the
  // opening lands on the novel's first chapter.
  ASSERT_TRUE(test::PumpUntil([&] { return window.View().ElementHtml("BookName") == "第一章 风起"; }));
  int localPages = window.View().LocalPagesShown();
  window.Toolbar().Click(14);
  std::string html;
  ASSERT_TRUE(test::PumpUntil(
      [&] {
        if (window.View().LocalPagesShown() <= localPages || !window.View().LastLoadCompleted()) return false;
        html = window.View().ElementHtml("NovelInfo");
        return !html.empty();
      },
      std::chrono::seconds(60)))
      << window.View().LocalPagesShown() << " " << localPages << " " << window.View().LastLoadCompleted();
  EXPECT_NE(html.find("风起"), std::string::npos);
  EXPECT_NE(html.find("<th>章节数</th><td>2</td>"), std::string::npos) << html;  // 第一章, 第二章
  EXPECT_NE(html.find("<th>作者</th><td>某人</td>"), std::string::npos) << html;
  // The file name is outside input: its markup characters arrive as text.
  EXPECT_NE(html.find("-某&lt;人&gt;.txt</td>"), std::string::npos) << html;
}

TEST_F(WindowChromeTest, ASecondStartHandsItsNovelToTheRunningReader) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  const std::string handle = ReadKey(state_.paths.configFile, keys::kWindowHandle);
  std::string novel = WriteNovel("第二个.txt", kNovel);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(novel), "设定", "分页方式", "直接分页"));
  window.Hide();

  // No message: the running reader opens the novel and comes back.
  wxCharBuffer novelArg = Wx(novel).utf8_str();
  test::ChildProgram withNovel({VELMORA_APP_PATH, novelArg.data()});
  ASSERT_TRUE(withNovel.Started());
  ASSERT_TRUE(test::PumpUntil([&] { return withNovel.Ended() && window.Tree().MirroredCount() == 3; }));
  EXPECT_EQ(withNovel.ExitCode(), 0);
  EXPECT_TRUE(window.IsShown());
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史1"), novel);
  EXPECT_EQ(ReadKey(state_.paths.configFile, keys::kWindowHandle), handle);
  EXPECT_TRUE(prompt_.Asked().empty());

  // A second start without a novel brings the hidden reader forward, without a message.
  window.Hide();
  test::ChildProgram bare({VELMORA_APP_PATH});
  ASSERT_TRUE(bare.Started());
  ASSERT_TRUE(test::PumpUntil([&] { return bare.Ended() && window.IsShown(); }));
  EXPECT_EQ(bare.ExitCode(), 0);
  EXPECT_EQ(window.Tree().MirroredCount(), 3);  // the open novel stays
  EXPECT_TRUE(prompt_.Asked().empty());
}

}  // namespace
}  // namespace vm::ui
