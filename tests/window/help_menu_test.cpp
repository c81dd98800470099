/*
 * Tests the help menu's desktop actions against a temporary home. HelpMenu writes a desktop
 * shortcut and an "open with" entry, runs the desktop's helpers through a CommandRunner, opens web
 * pages through a WebBrowser or the page view, and reports each outcome in a message box. The
 * fixture points HOME and XDG_CONFIG_HOME into the temporary folder and clears XDG_DATA_HOME and
 * XDG_DESKTOP_DIR. That way the files land in the fallback places under HOME that Desktop and
 * OpenWith name.
 */
#include "window/help_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/product.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

// Runs the desktop's helpers for real (xdg-user-dir), recording every call.
class RecordingRunner final : public CommandRunner {
 public:
  // Each call is recorded before it runs for real, so a test can later search calls for an exact
  // argv.
  std::optional<std::string> Run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return real.Run(argv);
  }
  bool Called(const std::vector<std::string>& argv) const {
    for (const auto& c : calls)
      if (c == argv) return true;
    return false;
  }
  SystemCommandRunner real;
  std::vector<std::vector<std::string>> calls;
};

class FakeBrowser final : public WebBrowser {
 public:
  // Records the address and reports success or failure as works says, so a test can reach the
  // browser-failure message.
  bool OpenInBrowser(const std::string& address) override {
    opened.push_back(address);
    return works;
  }
  bool works = true;
  std::vector<std::string> opened;
};

class HelpMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Set("HOME", home.path());
    env.Set("XDG_CONFIG_HOME", home.path() + "/.config");
    env.Unset("XDG_DATA_HOME");
    env.Unset("XDG_DESKTOP_DIR");
  }
  std::string Desktop() const { return home.path() + "/Desktop/" + kShortcutFileName; }
  std::string OpenWith() const { return home.path() + "/.local/share/applications/" + kOpenWithFileName; }
  // The last message box: text, title, icon.
  void ExpectLastPrompt(const std::string& text, const std::string& title, PromptIcon icon) {
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().text, text);
    EXPECT_EQ(prompt.shown.back().title, title);
    EXPECT_EQ(prompt.shown.back().icon, icon);
  }

  test::TempDir home;
  test::ScopedEnv env;
  test::QueuedPrompt prompt;
  test::RecordingPageView page;
  FakeBrowser browser;
  RecordingRunner runner;
  // The paths hold a space and non-ASCII characters, so the entry texts are built from such paths.
  ProgramIdentity program{"/opt/小说 阅读/velmoratxt", "/opt/小说 阅读", "/opt/小说 阅读/icons/velmoratxt.svg"};
  HelpMenu help{HelpMenuPorts{prompt, page, browser, runner}, program};
};

TEST_F(HelpMenuTest, DesktopShortcutIsWrittenExecutableAndOverwritten) {
  // An older shortcut of the same name is replaced; the folder is made when it is missing.
  help.CreateDesktopShortcut();
  // The first call makes the Desktop folder. Replacing the file then checks that a later call
  // overwrites an existing one.
  ASSERT_TRUE(WriteFileAtomically(Desktop(), "old"));
  help.CreateDesktopShortcut();
  // The file holds ShortcutEntryText converted from GB18030 to UTF-8.
  EXPECT_EQ(ReadFileBytes(Desktop()).value_or(""), GbToUtf8(ShortcutEntryText(program)));
  struct stat st {};
  // The raw stat call gets the UTF-8 form of the path, whereas ReadFileBytes and
  // WriteFileAtomically are given it unconverted.
  ASSERT_EQ(::stat(GbToUtf8(Desktop()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_TRUE(runner.Called({"gio", "set", Desktop(), "metadata::trusted", "true"}));
  // Each of the two calls shows one message; only the last one is checked in full.
  ASSERT_EQ(prompt.shown.size(), 2u);
  ExpectLastPrompt("创建快捷方式完成！", "信息：", PromptIcon::Information);
}

TEST_F(HelpMenuTest, DesktopShortcutThatCannotBeWrittenIsReportedNotCompleted) {
  // The desktop folder cannot exist: a file stands where its parent should be.
  ASSERT_TRUE(WriteFileAtomically(home.path() + "/blocked", "x"));
  env.Set("XDG_DESKTOP_DIR", home.path() + "/blocked/Desktop");
  help.CreateDesktopShortcut();
  // When the folder cannot be made, there is exactly one prompt, an error and no completion
  // message, and its text names the full file path.
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].title, "错误");
  EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
  EXPECT_NE(prompt.shown[0].text.find(home.path() + "/blocked/Desktop/" + kShortcutFileName), std::string::npos);
}

TEST_F(HelpMenuTest, ContextMenuEntryOnAndOff) {
  // SetContextMenuEntry returns whether the entry is installed afterwards: true after adding, and
  // false after removing or after a failed add.
  EXPECT_FALSE(help.ContextMenuEntryInstalled());
  EXPECT_TRUE(help.SetContextMenuEntry(true));
  EXPECT_EQ(ReadFileBytes(OpenWith()).value_or(""), GbToUtf8(OpenWithEntryText(program)));
  EXPECT_TRUE(help.ContextMenuEntryInstalled());
  // The desktop database is refreshed for the applications folder that received the entry.
  EXPECT_TRUE(runner.Called({"update-desktop-database", "-q", home.path() + "/.local/share/applications"}));
  ExpectLastPrompt("添加右键菜单项完成", "信息：", PromptIcon::Information);

  EXPECT_FALSE(help.SetContextMenuEntry(false));
  EXPECT_FALSE(FileExists(OpenWith()));
  EXPECT_FALSE(help.ContextMenuEntryInstalled());
  ExpectLastPrompt("取消右键菜单项目完成", "信息：", PromptIcon::Information);

  // Off when it was never there: the same message.
  EXPECT_FALSE(help.SetContextMenuEntry(false));
  ExpectLastPrompt("取消右键菜单项目完成", "信息：", PromptIcon::Information);
  // There are three messages: adding, removing, and removing again.
  EXPECT_EQ(prompt.shown.size(), 3u);
}

// The user's associations are theirs: turning the entry on and off adds and removes the entry
// alone, never writes a default, and leaves mimeapps.list byte for byte; the editor the user
// chose stays the default of text files while the entry is there.
TEST_F(HelpMenuTest, ContextMenuEntryLeavesTheUsersAssociationsAlone) {
  const std::string config = home.path() + "/.config";
  const std::string mimeapps = config + "/mimeapps.list";
  // The \r\n, the comment line and the blank line make any rewrite of the file show up in the byte
  // comparison.
  const std::string users =
      "[Default Applications]\r\ntext/plain=editor.desktop\n# mine\ntext/markdown=editor.desktop;\n\n"
      "[Added Associations]\ntext/csv=sheet.desktop;editor.desktop;\n";
  ASSERT_TRUE(CreateDirectory(config));
  ASSERT_TRUE(WriteFileAtomically(mimeapps, users));
  const std::string system = home.path() + "/system";
  ASSERT_TRUE(CreateDirectory(system));
  ASSERT_TRUE(CreateDirectory(system + "/applications"));
  ASSERT_TRUE(WriteFileAtomically(system + "/applications/editor.desktop",
                                  "[Desktop Entry]\nType=Application\nName=Editor\nExec=true %f\n"
                                  "MimeType=text/plain;text/markdown;\n"));
  // A system data folder holds editor.desktop, which claims text/plain. XDG_CONFIG_DIRS points at
  // a folder that is never created, so only the user's mimeapps.list picks defaults.
  env.Set("XDG_DATA_DIRS", system + ":/usr/share");
  env.Set("XDG_CONFIG_DIRS", home.path() + "/etc");
  // Whether gio runs here decides only whether the default is checked; the byte checks run either
  // way.
  const bool haveGio = runner.real.Run({"gio", "version"}).has_value();
  auto defaultOf = [&](const char* type) {
    // LC_ALL=C keeps the output of gio mime in one fixed language, and only its first line, which
    // names the default, is compared.
    const std::string out = runner.real.Run({"env", "LC_ALL=C", "gio", "mime", type}).value_or("");
    return out.substr(0, out.find('\n'));
  };

  EXPECT_TRUE(help.SetContextMenuEntry(true));
  EXPECT_TRUE(FileExists(OpenWith()));
  EXPECT_EQ(ReadFileBytes(mimeapps).value_or(""), users);
  if (haveGio) {
    EXPECT_NE(defaultOf("text/plain").find(": editor.desktop"), std::string::npos) << defaultOf("text/plain");
  }

  EXPECT_FALSE(help.SetContextMenuEntry(false));
  EXPECT_FALSE(FileExists(OpenWith()));
  EXPECT_EQ(ReadFileBytes(mimeapps).value_or(""), users);
  // No other file appears in the config folder beside the user's list.
  EXPECT_EQ(ListFiles(config), std::vector<std::string>{"mimeapps.list"});
  // Every recorded command is checked, so none of them sets a default through gio mime or xdg-mime
  // default.
  for (const auto& call : runner.calls) {
    const bool setsAnAssociation = call.size() >= 2 && ((call[0] == "gio" && call[1] == "mime") ||
                                                        (call[0] == "xdg-mime" && call[1] == "default"));
    EXPECT_FALSE(setsAnAssociation) << testing::PrintToString(call);
  }
}

TEST_F(HelpMenuTest, ContextMenuEntryFollowsXdgDataHomeAndReportsAFolderItCannotWrite) {
  env.Set("XDG_DATA_HOME", home.path() + "/data");
  EXPECT_TRUE(help.SetContextMenuEntry(true));
  EXPECT_TRUE(FileExists(home.path() + "/data/applications/" + kOpenWithFileName));

  ASSERT_TRUE(WriteFileAtomically(home.path() + "/file", "x"));
  // A plain file given as XDG_DATA_HOME makes its applications folder impossible to create. Adding
  // then returns false, and the message names the full entry path.
  env.Set("XDG_DATA_HOME", home.path() + "/file");
  EXPECT_FALSE(help.SetContextMenuEntry(true));
  ExpectLastPrompt("无法添加右键菜单项：“" + home.path() + "/file/applications/" + kOpenWithFileName + "”不能写入。",
                   "错误", PromptIcon::Error);
}

TEST_F(HelpMenuTest, WebLinks) {
  help.OpenHelpTopics();
  EXPECT_EQ(browser.opened, (std::vector<std::string>{std::string(kProductSite) + "/"}));
  EXPECT_TRUE(prompt.shown.empty());
  help.OpenFeedback();
  // Feedback opens in the reading page view, not in the browser.
  EXPECT_EQ(page.navigations, (std::vector<std::string>{std::string(kProductSite) + "/gbook.asp"}));

  // A browser that fails to start yields an error that names the address it was given.
  browser.works = false;
  help.OpenHelpTopics();
  ExpectLastPrompt("无法启动网页浏览器打开“" + std::string(kProductSite) + "/”。", "错误", PromptIcon::Error);
}

}  // namespace
}  // namespace vm
