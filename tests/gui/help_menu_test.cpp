// The items of "帮助(&H)" in the real main window, with the desktop's folders in a temporary
// home.
#include "window/help_menu.h"

#include <wx/menu.h>
#include <wx/webview.h>

#include "core/product.h"
#include "gui/main_window_fixture.h"
#include "shell/desktop_entries.h"
#include "shell/expression_help.h"
#include "test_support/scoped_env.h"
#include "ui/expression_help_window.h"
#include "ui/web_page_view.h"

namespace vm::ui {
namespace {

class HelpMenuWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    env_.Set("HOME", userHome_.path());
    env_.Set("XDG_CONFIG_HOME", userHome_.path() + "/.config");
    env_.Unset("XDG_DATA_HOME");
    env_.Unset("XDG_DESKTOP_DIR");
  }

  // A menu command as the user's click gives it; a check item has flipped its mark first.
  void Choose(MainWindow& window, int id) {
    wxMenuItem* item = window.GetMenuBar()->FindItem(id);
    ASSERT_TRUE(item);
    if (item->IsCheckable()) item->Check(!item->IsChecked());
    wxCommandEvent click(wxEVT_MENU, id);
    click.SetInt(item->IsCheckable() && item->IsChecked() ? 1 : 0);
    click.SetEventObject(&window);
    window.ProcessWindowEvent(click);
  }
  bool Checked(MainWindow& window) { return window.GetMenuBar()->IsChecked(menu_id::kContextMenuEntry); }
  std::string OpenWithEntry() const { return userHome_.path() + "/.local/share/applications/" + kOpenWithFileName; }

  test::TempDir userHome_;
  test::ScopedEnv env_;
};

TEST_F(HelpMenuWindowTest, ContextMenuEntryOnAndOffWithItsMessages) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  EXPECT_FALSE(Checked(window));

  prompt_.AnswerNext(PromptAnswer::Ok);
  Choose(window, menu_id::kContextMenuEntry);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "添加右键菜单项完成");
  EXPECT_EQ(prompt_.Asked()[0].title, "信息：");
  EXPECT_EQ(prompt_.Asked()[0].icon, PromptIcon::Information);
  EXPECT_TRUE(Checked(window));
  auto entry = ReadFileBytes(OpenWithEntry());
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(DesktopEntryValue(*entry, "Exec"),
            GbToUtf8(EscapeEntryValue(OpenWithExec(window.Help().Logic().Program().program))));
  EXPECT_EQ(DesktopEntryValue(*entry, "MimeType"), "text/plain;");

  prompt_.AnswerNext(PromptAnswer::Ok);
  Choose(window, menu_id::kContextMenuEntry);
  ASSERT_EQ(prompt_.Asked().size(), 2u);
  EXPECT_EQ(prompt_.Asked()[1].text, "取消右键菜单项目完成");
  EXPECT_FALSE(Checked(window));
  EXPECT_FALSE(FileExists(OpenWithEntry()));
}

TEST_F(HelpMenuWindowTest, CheckMarkAtStartFollowsTheInstalledEntry) {
  ProgramIdentity self = RunningProgram();
  ASSERT_TRUE(CreateDirectory(userHome_.path() + "/.local"));
  ASSERT_TRUE(CreateDirectory(userHome_.path() + "/.local/share"));
  ASSERT_TRUE(CreateDirectory(userHome_.path() + "/.local/share/applications"));
  ASSERT_TRUE(WriteFileAtomically(OpenWithEntry(), GbToUtf8(OpenWithEntryText(self))));
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  EXPECT_TRUE(Checked(window));
}

TEST_F(HelpMenuWindowTest, DesktopShortcutAndWebLinks) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  prompt_.AnswerNext(PromptAnswer::Ok);
  Choose(window, menu_id::kDesktopShortcut);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "创建快捷方式完成！");
  EXPECT_EQ(prompt_.Asked()[0].title, "信息：");
  auto shortcut = ReadFileBytes(userHome_.path() + "/Desktop/" + kShortcutFileName);
  ASSERT_TRUE(shortcut.has_value());
  EXPECT_EQ(*shortcut, GbToUtf8(ShortcutEntryText(window.Help().Logic().Program())));

  window.Help().Browser().SetRecordOnly(true);
  Choose(window, menu_id::kHelpTopics);
  Choose(window, menu_id::kNewVersion);
  const std::string home = std::string(kProductSite) + "/";
  EXPECT_EQ(window.Help().Browser().Opened(), (std::vector<std::string>{home, home}));

  // The feedback page is loaded into the view; where the site cannot be reached, a local
  // page stands in for it. The wait ends when the view goes to the page (or shows the local
  // one), not when the network answers: a name lookup without a network can take longer
  // than any wait here.
  ASSERT_TRUE(test::PumpUntil([&] { return window.View().LastLoadCompleted(); }));
  int localPages = window.View().LocalPagesShown();
  Choose(window, menu_id::kFeedback);
  ASSERT_TRUE(test::PumpUntil([&] {
    return window.View().LocalPagesShown() > localPages ||
           Gb(window.View().Engine()->GetCurrentURL()) == FeedbackAddress();
  }));
  // The local page says that the site could not be reached, not the welcome page.
  if (window.View().LocalPagesShown() > localPages) {
    EXPECT_TRUE(test::PumpUntil([&] { return Gb(window.View().Engine()->GetCurrentTitle()) == "无法打开网页"; }))
        << window.View().Engine()->GetCurrentTitle();
  }
  EXPECT_EQ(prompt_.Asked().size(), 1u);
}

// With no browser to open the help pages, the user is told so in a message box, whether the
// desktop's opener is missing or finds no browser (it ends in failure, later).
TEST_F(HelpMenuWindowTest, HelpTopicsWithoutABrowserSaySoInAMessageBox) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  const std::string expected = "无法启动网页浏览器打开“" + std::string(kProductSite) + "/”。";
  for (const char* opener : {"false", "/nonexistent/xdg-open"}) {
    SCOPED_TRACE(opener);
    window.Help().Browser().SetOpener(opener);
    const size_t before = prompt_.Asked().size();
    prompt_.AnswerNext(PromptAnswer::Ok);
    Choose(window, menu_id::kHelpTopics);
    ASSERT_TRUE(test::PumpUntil([&] { return prompt_.Asked().size() > before; }));
    EXPECT_EQ(prompt_.Asked().back().text, expected);
    EXPECT_EQ(prompt_.Asked().back().title, "错误");
    EXPECT_EQ(prompt_.Asked().back().icon, PromptIcon::Error);
  }
}

TEST_F(HelpMenuWindowTest, ExpressionHelpWindowShowsTheHelpText) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  test::WhenDialogShown help("ExpressionHelpWindow", [](wxDialog& dialog) {
    EXPECT_EQ(Gb(dialog.GetTitle()), "关于正则表达式");
    EXPECT_EQ(dialog.GetSize(), wxSize(439, 323));
    auto* box = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框1")));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsMultiLine());
    // The box fills the window.
    EXPECT_EQ(box->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(box->GetSize(), dialog.GetClientSize());
    std::string expected(ExpressionHelpText());
    std::string lines;
    for (char c : expected)
      if (c != '\r') lines += c;
    EXPECT_EQ(Gb(box->GetValue()), lines);
    // Escape closes it.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog.ProcessWindowEvent(escape);
    EXPECT_FALSE(dialog.IsModal() && dialog.IsShown()) << "Escape left the window open";
    if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
  });
  Choose(window, menu_id::kAboutExpressions);
  EXPECT_TRUE(help.Fired());
}

}  // namespace
}  // namespace vm::ui
