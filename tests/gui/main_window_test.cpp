// The real main window in a temporary program directory: first start, the single-instance
// guard against a second running program, opening a novel through the FirstOpenDialog, the
// clean-up at closing.
#include "ui/main_window.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/process.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "core/default_template.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "gui/gui_harness.h"
#include "gui/main_window_fixture.h"
#include "ui/chapter_tree_view.h"
#include "ui/main_status_bar.h"
#include "ui/page_reading.h"
#include "ui/web_page_view.h"
#include "ui/wx_prompt.h"
#include "ui/wx_text.h"
#include "ui/x11_window.h"
#include "window/single_instance.h"

namespace vm::ui {
namespace {

TEST_F(MainWindowTest, FirstStartCreatesConfigAndTemplateAndClosingRemovesTempFiles) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  EXPECT_EQ(ReadKey(state_.paths.configFile, keys::kWindowHandle), NumberToText(int64_t(NativeWindowId(window))));
  auto written = ReadFileBytes(state_.paths.defaultTemplate);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, DefaultTemplateText());
  // The display settings were applied: the stylesheet and the scroll script exist.
  EXPECT_TRUE(FileExists(state_.paths.templateDirectory + "/css.css"));
  EXPECT_TRUE(FileExists(state_.paths.templateDirectory + "/AutoScroll.js"));
  EXPECT_EQ(Gb(window.GetTitle()), "VelmoraTXT小说阅读器");
  EXPECT_EQ(Gb(window.Status().GetStatusText(0)), "小说名：");
  EXPECT_EQ(Gb(window.Status().GetStatusText(1)), "字数：0");
  EXPECT_EQ(Gb(window.Status().GetStatusText(5)), "Num:0");
  EXPECT_EQ(window.Tree().MirroredCount(), 0);

  // The menus as the design has them at creation.
  wxMenuBar* bar = window.GetMenuBar();
  EXPECT_EQ(bar->GetMenuCount(), 5u);  // "程序设置" and "调试菜单" are hidden
  EXPECT_FALSE(bar->IsEnabledTop(2));  // "书签(&M)"
  EXPECT_FALSE(bar->IsEnabledTop(4));  // "[F11隐藏本窗口至右下角]"
  EXPECT_FALSE(bar->IsEnabled(menu_id::kFind));
  EXPECT_TRUE(bar->IsChecked(menu_id::kConversionUnchanged));
  EXPECT_FALSE(bar->IsChecked(menu_id::kConversionSimplified));
  EXPECT_TRUE(bar->IsChecked(menu_id::kFilterEnabled));
  EXPECT_FALSE(window.Menu().SettingsMenu()->IsEnabled(menu_id::kSettingsBookmarks));
  for (size_t slot = 0; slot < kRecentSlotCount; ++slot) EXPECT_FALSE(window.Menu().RecentSlots().IsShown(slot));
  EXPECT_EQ(Gb(bar->GetMenuLabel(4)), "[F11隐藏本窗口至右下角]");
  EXPECT_EQ(Gb(bar->FindItem(menu_id::kOpen)->GetItemLabel()), "打开(&O)\tCtrl+O");

  // The start page cannot be reached from the test machine: the local page stands in.
  EXPECT_TRUE(test::PumpUntil([&] { return window.View().LocalPagesShown() > 0; }));

  const std::string templates = state_.paths.templateDirectory;
  ASSERT_TRUE(WriteFileAtomically(templates + "/Temp.edb-journal", "j"));
  ASSERT_TRUE(CreateDirectory(templates + "/sub"));
  ASSERT_TRUE(WriteFileAtomically(templates + "/sub/Temp.keep", "k"));
  window.Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  EXPECT_FALSE(FileExists(templates + "/Temp.edb"));
  EXPECT_FALSE(FileExists(templates + "/Temp.edb-journal"));
  EXPECT_TRUE(FileExists(templates + "/sub/Temp.keep"));
  EXPECT_TRUE(FileExists(state_.paths.defaultTemplate));
}

TEST_F(MainWindowTest, ASecondProgramWithoutANovelBringsTheFirstForwardAndEnds) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  const std::string handle = ReadKey(state_.paths.configFile, keys::kWindowHandle);
  std::string novel = WriteNovel("第二个.txt", kNovel);

  // The same VELMORA_HOME (set by TempHome), no novel on its command line (a novel would be
  // handed over: window_chrome_test.cpp).
  test::ChildProgram second({VELMORA_APP_PATH});
  ASSERT_TRUE(second.Started());

  // No message: the running reader is asked to come forward and the new program ends with 0.
  window.Iconize(true);
  ASSERT_TRUE(test::PumpUntil([&] { return second.Ended() && !window.IsIconized(); }));
  EXPECT_EQ(second.ExitCode(), 0);
  EXPECT_EQ(ReadKey(state_.paths.configFile, keys::kWindowHandle), handle);
  EXPECT_FALSE(FileExists(SettingsFilePathFor(novel)));
  EXPECT_TRUE(window.IsShown());
  EXPECT_EQ(window.Tree().MirroredCount(), 0);
  EXPECT_TRUE(test::WindowsWithCaption("VelmoraTXT小说阅读器").size() == 1);
}

// A reader whose program hangs (here: stopped) keeps its window on the display; a new start
// says so and may go on instead of pointing at a tray icon for ever.
TEST_F(MainWindowTest, AnInstanceThatNoLongerAnswersDoesNotLockTheUserOut) {
  const char* argv[] = {VELMORA_APP_PATH, nullptr};
  long pid = wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);
  ASSERT_GT(pid, 0);
  struct Reaper {
    long pid;
    ~Reaper() {
      kill(static_cast<pid_t>(pid), SIGCONT);
      kill(static_cast<pid_t>(pid), SIGKILL);
    }
  } reaper{pid};
  ASSERT_TRUE(test::PumpUntil([] { return test::WindowsWithCaption("VelmoraTXT小说阅读器").size() == 1; }));
  const std::string other = ReadKey(state_.paths.configFile, keys::kWindowHandle);
  ASSERT_EQ(other, NumberToText(int64_t(test::WindowsWithCaption("VelmoraTXT小说阅读器")[0])));
  ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGSTOP), 0);

  prompt_.AnswerNext(PromptAnswer::Yes);
  MainWindow& window = Open();
  EXPECT_TRUE(started_);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, kUnansweringInstanceQuestion);
  EXPECT_EQ(ReadKey(state_.paths.configFile, keys::kWindowHandle), NumberToText(int64_t(NativeWindowId(window))));
}

TEST_F(MainWindowTest, OpeningANovelAsksTheFirstOpenDialogAndFillsTheTree) {
  std::string novel = WriteNovel("《风云》-某人.txt", kNovel);
  test::WhenDialogShown confirm("FirstOpenDialog", [](wxDialog& dialog) {
    EXPECT_EQ(Gb(dialog.GetTitle()), "首次打开小说");
    auto* name = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框1")));
    ASSERT_TRUE(name);
    EXPECT_EQ(Gb(name->GetValue()), "风云");
    name->ChangeValue(Wx("风云再起"));
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮2")));
  });
  // The path arrives on the command line, as from a file manager.
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  EXPECT_TRUE(confirm.Fired());

  std::string settings = SettingsFilePathFor(novel);
  EXPECT_EQ(ReadSetting(settings, "设定", "小说名称"), "风云再起");
  EXPECT_EQ(ReadSetting(settings, "设定", "分页方式"), "直接分页");
  EXPECT_EQ(ReadSetting(settings, "设定", "页表达式"), keys::kDefaultPageExpression);
  EXPECT_EQ(ReadSetting(settings, "设定", "分页字数"), "10000");
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 风起", "第二章 云涌"}));
  // The opening lands on the first chapter.
  EXPECT_TRUE(test::PumpUntil(
      [&] { return Gb(window.GetTitle()) == "第一章 风起 - 正文 - 风云 - VelmoraTXT小说阅读器 v4.012"; }));
  EXPECT_EQ(Gb(window.Status().GetStatusText(0)), "小说名：风云");
  EXPECT_TRUE(window.GetMenuBar()->IsEnabledTop(2));
  EXPECT_TRUE(window.GetMenuBar()->IsEnabled(menu_id::kFind));
  EXPECT_TRUE(window.Menu().RecentSlots().IsShown(0));
  EXPECT_EQ(Gb(window.Menu().RecentSlots().Label(0)), novel);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史1"), novel);
}

TEST_F(MainWindowTest, ClosingTheFirstOpenDialogByItsCloseBoxAsksAndCancels) {
  std::string novel = WriteNovel("取消.txt", kNovel);
  prompt_.AnswerNext(PromptAnswer::No);   // first close: stay in the dialog
  prompt_.AnswerNext(PromptAnswer::Yes);  // second close: cancel the opening
  int closes = 0;
  test::WhenDialogShown cancel("FirstOpenDialog", [&](wxDialog& dialog) {
    dialog.Close();
    ++closes;
    EXPECT_TRUE(dialog.IsShown());
    dialog.Close();
    ++closes;
  });
  MainWindow& window = Open();
  window.Session().OpenNovel(novel);
  EXPECT_EQ(closes, 2);
  ASSERT_EQ(prompt_.Asked().size(), 2u);
  EXPECT_EQ(prompt_.Asked()[0].text, "是否取消该小说的打开？");
  EXPECT_FALSE(FileExists(SettingsFilePathFor(novel)));
  EXPECT_EQ(window.Tree().MirroredCount(), 0);
  EXPECT_FALSE(window.GetMenuBar()->IsEnabledTop(2));
}

// Real key presses through the X server: Escape asks the cancel question, Enter confirms.
TEST_F(MainWindowTest, EscapeCancelsAndEnterConfirmsTheFirstOpenDialog) {
  std::string novel = WriteNovel("按键.txt", kNovel);
  MainWindow& window = Open();
  prompt_.AnswerNext(PromptAnswer::Yes);
  bool pressed = false;
  wxTheApp->CallAfter([&] { pressed = test::PressKeyInWindow("首次打开小说", "Escape"); });
  window.Session().OpenNovel(novel);
  EXPECT_TRUE(pressed);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "是否取消该小说的打开？");
  EXPECT_FALSE(FileExists(SettingsFilePathFor(novel)));

  pressed = false;
  wxTheApp->CallAfter([&] { pressed = test::PressKeyInWindow("首次打开小说", "Return"); });
  window.Session().OpenNovel(novel);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(FileExists(SettingsFilePathFor(novel)));
  EXPECT_EQ(window.TreeModel().Count(), 3);
}

// Cancelling the first-open dialog of a second novel leaves the first exactly as it was:
// caption, status, tree and page, and reading on in it writes nothing for the second.
TEST_F(MainWindowTest, ACancelledSecondOpeningLeavesTheOpenNovelWhole) {
  std::string first = WriteNovel("甲书.txt", kNovel);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(first), "设定", "小说名称", "甲书"));
  std::string second = WriteNovel("乙书.txt", kNovel);
  MainWindow& window = Open({first});
  window.Tree().SelectItem(1);
  auto pageShows = [&](const std::string& title) {
    return test::PumpUntil([&] { return window.View().ElementHtml("BookName") == title; });
  };
  ASSERT_TRUE(pageShows("第一章 风起"));
  const std::string caption = Gb(window.GetTitle());
  const std::string status0 = Gb(window.Status().GetStatusText(0));

  prompt_.AnswerNext(PromptAnswer::Yes);
  test::WhenDialogShown cancel("FirstOpenDialog", [](wxDialog& dialog) { dialog.Close(); });
  window.Session().OpenNovel(second);
  ASSERT_TRUE(cancel.Fired());
  EXPECT_EQ(Gb(window.GetTitle()), caption);
  EXPECT_EQ(Gb(window.Status().GetStatusText(0)), status0);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 风起", "第二章 云涌"}));
  EXPECT_EQ(window.View().ElementHtml("BookName"), "第一章 风起");

  window.Tree().SelectItem(2);
  EXPECT_TRUE(pageShows("第二章 云涌"));
  EXPECT_NE(window.View().ElementHtml("BookContent").find("山雨欲来"), std::string::npos);
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(first), "设定", "阅读位置"), "2");
  EXPECT_FALSE(FileExists(SettingsFilePathFor(second)));
}

TEST_F(MainWindowTest, TheXLinkEditsTheDefinitionThatOkStores) {
  std::string novel = WriteNovel("数字.txt", kNovel);
  test::WhenDialogShown digits("DigitDefinitionDialog", [](wxDialog& dialog) {
    auto check = [&](const char* name, bool on) {
      auto* box = dynamic_cast<wxCheckBox*>(test::FindChild(&dialog, Wx(name)));
      ASSERT_TRUE(box);
      box->SetValue(on);
    };
    check("选择框1", false);
    check("选择框2", false);
    check("选择框4", true);
    dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框3")))->ChangeValue("3");
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    dialog.FindWindow(wxID_OK)->ProcessWindowEvent(click);
  });
  test::WhenDialogShown first("FirstOpenDialog", [&](wxDialog& dialog) {
    auto* link = test::FindChild(&dialog, Wx("超级链接框_分页"));
    ASSERT_TRUE(link);
    wxHyperlinkEvent click(link, link->GetId(), " ");
    link->ProcessWindowEvent(click);  // the X dialog runs modally inside this call
    EXPECT_TRUE(digits.Fired());
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮2")));
  });
  // Full-width digits find no heading in this novel: the failure prompt, answered No.
  prompt_.AnswerNext(PromptAnswer::No);
  MainWindow& window = Open();
  window.Session().OpenNovel(novel);
  EXPECT_TRUE(first.Fired());
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "页表达式"),
            "第([０１２３４５６７８９]{1,3})章[ |　](.*?)\\n");
}

// The real program with a Chinese file name on its command line, in a locale that knows no
// Chinese: the first-open dialog comes up for that novel and Enter confirms it.
TEST(ProgramTest, OpensTheNovelNamedOnTheCommandLine) {
  test::TempHome home;
  std::string novel = home.path() + "/《命令行》-作者.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, kNovel));
  wxExecuteEnv env;
  wxGetEnvMap(&env.env);
  env.env["LANG"] = "C";
  env.env["LC_ALL"] = "C";
  wxCharBuffer novelArg = Wx(novel).utf8_str();
  test::ChildProgram reader({VELMORA_APP_PATH, novelArg.data()}, &env);
  ASSERT_TRUE(reader.Started());
  EXPECT_TRUE(test::PressKeyInWindow("首次打开小说", "Return"));
  EXPECT_TRUE(test::PumpUntil(
      [&] { return !test::WindowsWithCaption("第一章 风起 - 正文 - 命令行 - VelmoraTXT小说阅读器 v4.012").empty(); }));
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "小说名称"), "命令行");
  wxProcess::Kill(static_cast<int>(reader.Pid()), wxSIGTERM);
  EXPECT_TRUE(test::PumpUntil([&] { return reader.Ended(); }));
}

// Another X client destroys the main window (as `xdotool windowclose` does): the reader ends
// as with its close box, with exit code 0 and its place kept, instead of living on without a
// window (and spinning on the page view it can no longer ask).
TEST(ProgramTest, AWindowDestroyedByAnotherClientEndsTheReader) {
  test::TempHome home;
  const std::string novel = home.path() + "/毁窗.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, kNovel));
  const std::string settings = SettingsFilePathFor(novel);
  const std::string byte = std::to_string(std::string(kNovel).find("第二章") + 1);
  ASSERT_TRUE(WriteSettings(settings, "设定", {{"小说名称", "毁窗"}, {"阅读位置", "2"}, {"阅读字节", byte}}));
  wxCharBuffer novelArg = Wx(novel).utf8_str();
  test::ChildProgram reader({VELMORA_APP_PATH, novelArg.data()});
  ASSERT_TRUE(reader.Started());
  const std::string caption = "第二章 云涌 - 正文 - 毁窗 - VelmoraTXT小说阅读器 v4.012";
  ASSERT_TRUE(test::PumpUntil([&] { return !test::WindowsWithCaption(caption).empty(); }));
  const std::string id = std::to_string(test::WindowsWithCaption(caption).front());
  test::ChildProgram destroyer({"xdotool", "windowclose", id.c_str()});
  ASSERT_TRUE(destroyer.Started());
  const bool ended = test::PumpUntil([&] { return reader.Ended(); }, std::chrono::seconds(5));
  if (!ended) wxProcess::Kill(static_cast<int>(reader.Pid()), wxSIGKILL);
  ASSERT_TRUE(ended) << "the reader lives on without its window";
  EXPECT_EQ(reader.ExitCode(), 0);
  EXPECT_EQ(ReadSetting(settings, "设定", "阅读位置"), "2");
  EXPECT_EQ(ReadSetting(settings, "设定", "阅读字节"), byte);
  EXPECT_TRUE(test::PumpUntil([&] { return destroyer.Ended(); }));
}

// A second novel opened while the first is still being split: the first stops at its next
// event point and the tree holds only the second novel's items.
TEST_F(MainWindowTest, ASecondOpeningDuringASplitLeavesOnlyItsOwnTree) {
  std::string big;
  for (int i = 1; i <= 30000; ++i) big += "第" + std::to_string(i) + "章 标题\r\n正文内容正文内容。\r\n";
  std::string first = WriteNovel("大书.txt", big);
  std::string second = WriteNovel("小书.txt", kNovel);
  for (const std::string& path : {first, second})
    ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "x"));
  MainWindow& window = Open();
  bool secondOpened = false;
  bool loadingShown = false;
  // Runs at the first event point of the first opening.
  wxTheApp->CallAfter([&] {
    loadingShown = test::FindShownTopLevel("LoadingWindow") != nullptr;  // over 1048576 bytes
    window.Session().OpenNovel(second);
    secondOpened = true;
  });
  window.Session().OpenNovel(first);
  ASSERT_TRUE(secondOpened);
  EXPECT_TRUE(loadingShown);
  EXPECT_FALSE(window.Session().LoadInProgress());
  ASSERT_TRUE(test::PumpUntil([&] { return window.Tree().MirroredCount() == window.TreeModel().Count(); }));
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 风起", "第二章 云涌"}));
  EXPECT_TRUE(test::PumpUntil(
      [&] { return Gb(window.GetTitle()) == "第一章 风起 - 正文 - 小书 - VelmoraTXT小说阅读器 v4.012"; }));
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史1"), second);
  EXPECT_TRUE(test::FindShownTopLevel("LoadingWindow") == nullptr);
}

// The LoadingWindow of a large novel fills its bar as the split goes on; its "取消" stops the
// opening and leaves the window without a novel, as at start-up.
TEST_F(MainWindowTest, TheLoadingWindowShowsProgressAndItsCancelLeavesNoNovel) {
  std::string big;
  for (int i = 1; i <= 150000; ++i) big += "第" + std::to_string(i) + "章 标题\r\n正文内容正文内容。\r\n";
  std::string path = WriteNovel("大书.txt", big);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "大书"));
  std::string small = WriteNovel("小书.txt", kNovel);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(small), "设定", "小说名称", "小书"));
  MainWindow& window = Open({small});
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));

  int progressAtCancel = -1;
  wxString cancelLabel;
  wxTimer probe;
  probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxWindow* loading = test::FindShownTopLevel("LoadingWindow");
    auto* gauge = loading ? dynamic_cast<wxGauge*>(loading->FindWindow("LoadingProgress")) : nullptr;
    auto* cancel = loading ? dynamic_cast<wxButton*>(loading->FindWindow(wxID_CANCEL)) : nullptr;
    if (!gauge || !cancel || gauge->GetValue() == 0 || progressAtCancel >= 0) return;
    progressAtCancel = gauge->GetValue();
    cancelLabel = cancel->GetLabel();
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->ProcessWindowEvent(click);
  });
  probe.Start(5);
  window.Session().OpenNovel(path);
  probe.Stop();

  EXPECT_GT(progressAtCancel, 0);
  EXPECT_LT(progressAtCancel, 100);
  EXPECT_EQ(Gb(cancelLabel), "取消");
  EXPECT_FALSE(window.Session().LoadInProgress());
  EXPECT_TRUE(test::FindShownTopLevel("LoadingWindow") == nullptr);
  EXPECT_EQ(window.TreeModel().Count(), 0);
  ASSERT_TRUE(test::PumpUntil([&] { return window.Tree().MirroredCount() == 0; }));
  EXPECT_EQ(Gb(window.GetTitle()), "VelmoraTXT小说阅读器");
  EXPECT_FALSE(window.GetMenuBar()->IsEnabled(menu_id::kFind));
  EXPECT_EQ(window.Reading().SelectedItem(), -1);
}

TEST_F(MainWindowTest, RecentMenuMirrorsTheListAndReportsAMissingFile) {
  std::string kept = WriteNovel("留下.txt", kNovel);
  std::string gone = WriteNovel("删掉 & 没了.txt", kNovel);
  WriteSetting(state_.paths.configFile, "历史", "历史1", gone);
  WriteSetting(state_.paths.configFile, "历史", "历史2", kept);
  WriteSetting(state_.paths.configFile, "历史", "历史3", home_.path() + "/从来没有.txt");
  prompt_.AnswerNext(PromptAnswer::No);  // the reopen question
  MainWindow& window = Open();
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "是否恢复上次阅读小说内容？");
  const MenuSlotList& slots = window.Menu().RecentSlots();
  EXPECT_TRUE(slots.IsShown(0));
  EXPECT_TRUE(slots.IsShown(1));
  EXPECT_FALSE(slots.IsShown(2));
  EXPECT_EQ(Gb(slots.Label(0)), gone);  // an "&" in a path is shown, not taken as a mnemonic
  EXPECT_EQ(window.GetMenuBar()->FindItem(menu_id::kRecent1 + 1)->GetMenu()->GetMenuItemCount(), 4u);

  ASSERT_TRUE(RemoveFile(gone));
  prompt_.AnswerNext(PromptAnswer::Ok);
  wxCommandEvent choose(wxEVT_MENU, menu_id::kRecent1);
  window.ProcessWindowEvent(choose);
  ASSERT_EQ(prompt_.Asked().size(), 2u);
  EXPECT_EQ(prompt_.Asked()[1].text, "找不到 " + gone + " 请确定文件是否存在！");
  EXPECT_FALSE(slots.IsShown(0));
  EXPECT_TRUE(slots.IsShown(1));

  wxCommandEvent clear(wxEVT_MENU, menu_id::kClearRecent);
  window.ProcessWindowEvent(clear);
  for (size_t slot = 0; slot < kRecentSlotCount; ++slot) EXPECT_FALSE(slots.IsShown(slot));
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史2", "无"), "无");
}

// Reading slots into the window: choosing a chapter in the tree shows it in the real view,
// the strip's "→" turns to the next one, and the position is stored for the next start.
TEST_F(MainWindowTest, ChoosingAChapterShowsItInTheView) {
  std::string novel = WriteNovel("阅读.txt", kNovel);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(novel), "设定", "小说名称", "阅读"));
  MainWindow& window = Open({novel});
  ASSERT_EQ(window.Tree().MirroredCount(), 3);
  window.Tree().SelectItem(1);  // as a click would
  EXPECT_TRUE(
      test::PumpUntil([&] { return window.View().ElementHtml("BookContent").find("青萍之末") != std::string::npos; }));
  EXPECT_NE(window.View().ElementHtml("BookContent").find("序言在此"), std::string::npos);
  EXPECT_EQ(Gb(window.GetTitle()), "第一章 风起 - 正文 - 阅读 - VelmoraTXT小说阅读器 v4.012");
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "阅读位置"), "1");

  auto* link = test::FindChild(&window, Wx("→"));
  ASSERT_TRUE(link);
  wxHyperlinkEvent next(link, link->GetId(), " ");
  link->ProcessWindowEvent(next);
  EXPECT_TRUE(
      test::PumpUntil([&] { return window.View().ElementHtml("BookContent").find("山雨欲来") != std::string::npos; }));
  EXPECT_EQ(window.Reading().SelectedItem(), 2);
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "阅读位置"), "2");

  // Another novel replaces the tree under the selection without showing any page or
  // message (unexpected message boxes fail the test in TearDown).
  std::string other = WriteNovel("另一本.txt", "第一章 甲\r\n一\r\n第二章 乙\r\n二\r\n第三章 丙\r\n三\r\n");
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(other), "设定", "小说名称", "另一本"));
  window.Session().OpenNovel(other);
  ASSERT_TRUE(test::PumpUntil([&] { return window.Tree().MirroredCount() == window.TreeModel().Count(); }));
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 甲", "第二章 乙", "第三章 丙"}));
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "阅读位置"), "2");
}

// The debug menu's "X设定窗口": a maximum below 1 keeps the dialog open with the focus on
// the box; cancelling leaves the definition as it came in.
TEST_F(MainWindowTest, DigitDialogKeepsItsInputOnAFailedOkAndCancelChangesNothing) {
  MainWindow& window = Open({"Debug"});
  state_.program.digitDefinition = "([0-9|ABC]{2,4})";
  prompt_.AnswerNext(PromptAnswer::Ok);
  bool stayed = false;
  test::WhenDialogShown edit("DigitDefinitionDialog", [&](wxDialog& dialog) {
    auto* custom = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框1")));
    auto* max = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框3")));
    ASSERT_TRUE(custom && max);
    EXPECT_EQ(Gb(custom->GetValue()), "ABC");
    EXPECT_EQ(Gb(max->GetValue()), "4");
    max->ChangeValue("0");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    stayed = dialog.IsShown() && dialog.IsModal();
    EXPECT_EQ(wxWindow::FindFocus(), max);
    dialog.Close();  // the close box: cancel
  });
  wxCommandEvent item(wxEVT_MENU, menu_id::kDebugDigitDefinition);
  window.ProcessWindowEvent(item);
  EXPECT_TRUE(edit.Fired());
  EXPECT_TRUE(stayed);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "最大次数过低，请重置！");
  EXPECT_EQ(state_.program.digitDefinition, "([0-9|ABC]{2,4})");
}

TEST_F(MainWindowTest, DebugArgumentShowsTheDebugMenuAndAddressBox) {
  MainWindow& window = Open({"Debug", "more"});
  ASSERT_TRUE(started_);
  EXPECT_EQ(window.GetMenuBar()->GetMenuCount(), 6u);
  EXPECT_EQ(Gb(window.GetMenuBar()->GetMenuLabel(5)), "调试菜单");
  EXPECT_TRUE(test::FindChild(&window, Wx("编辑框1"))->IsShown());
}

}  // namespace
}  // namespace vm::ui

namespace vm::ui {
namespace {

// Closing must end the window by itself: the toolkit alone (a plain event loop, no forced
// idle time as the tests' pump gives) has to finish it, as it must in the real program, where
// nothing else may happen after the close box was clicked.
TEST_F(MainWindowTest, ClosingFinishesTheWindowWithoutFurtherEvents) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  ASSERT_TRUE(
      test::PumpUntil([&] { return window.View().LastLoadCompleted() || window.View().LocalPagesShown() > 0; }));
  // Hidden beforehand (as in the tray, or when the hide's own events have long been handled),
  // the window gets no event of the toolkit's after the close.
  window.Hide();
  for (int i = 0; i < 20; ++i) {
    test::PumpPending();
    wxMilliSleep(5);
  }
  wxMilliSleep(50);  // past the pump's throttle: the close lets events run once more itself

  bool destroyed = false;
  window.Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == &window) destroyed = true;
    event.Skip();
  });
  window.Close();
  // Only the toolkit's own sources run from here on, as in the main loop: nothing forces the
  // idle time in which a window is finished.
  auto iterate = reinterpret_cast<int (*)(void*, int)>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
  ASSERT_TRUE(iterate);
  for (int i = 0; i < 500 && !destroyed; ++i) {
    iterate(nullptr, 0);
    wxMilliSleep(10);
  }
  EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace vm::ui
