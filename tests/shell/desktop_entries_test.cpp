/*
 * Tests the text of the two desktop entries written for the program (a shortcut and a hidden
 * open-with entry), how the program path is quoted in their Exec lines, how an installed entry is
 * read back, and how the desktop and applications folders are found. Entry text is built in
 * GB18030 and converted with GbToUtf8 before it is written. External tools are reached through
 * CommandRunner, which FixedRunner replaces so a test can script the output and see each argv.
 */
#include "shell/desktop_entries.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

TEST(QuoteExecArgument, QuotesAndEscapesAsTheEntryFormatAsks) {
  struct Case {
    const char *arg, *quoted;
  };
  const Case cases[] = {
      {"/usr/bin/velmoratxt", "\"/usr/bin/velmoratxt\""},
      {"/home/u/My Books/velmoratxt", "\"/home/u/My Books/velmoratxt\""},
      {"/opt/书架/velmoratxt", "\"/opt/书架/velmoratxt\""},
      {"/a\"b", "\"/a\\\"b\""},
      {"/a`b$c", "\"/a\\`b\\$c\""},
      {"/a\\b", "\"/a\\\\b\""},
      {"/100%/x", "\"/100%%/x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteExecArgument(c.arg), c.quoted) << c.arg;
  // The backslash of the quoting is escaped once more as a string value: four in the file.
  EXPECT_EQ(EscapeEntryValue(QuoteExecArgument("/a\\b")), "\"/a\\\\\\\\b\"");
}

TEST(DesktopEntryTexts, ShortcutAndOpenWithEntry) {
  // The fields are given in the order program, its directory, icon, as the expected Exec, Path and
  // Icon lines show.
  ProgramIdentity id{"/opt/My Books/velmoratxt", "/opt/My Books", "/opt/My Books/icons/velmoratxt.svg"};
  EXPECT_EQ(ShortcutEntryText(id),
            "[Desktop Entry]\nVersion=1.0\nType=Application\n"
            "Name=VelmoraTXT小说阅读器\n"
            "Exec=\"/opt/My Books/velmoratxt\"\n"
            "Icon=/opt/My Books/icons/velmoratxt.svg\n"
            "Path=/opt/My Books\n"
            "Terminal=false\n");
  // Unlike the shortcut, the open-with entry appends %f so the chosen file is passed, lists
  // text/plain, sets NoDisplay=true and has no Path line.
  EXPECT_EQ(OpenWithEntryText(id),
            "[Desktop Entry]\nVersion=1.0\nType=Application\n"
            "Name=用VelmoraTXT阅读器打开\n"
            "Exec=\"/opt/My Books/velmoratxt\" %f\n"
            "Icon=/opt/My Books/icons/velmoratxt.svg\n"
            "MimeType=text/plain;\n"
            "NoDisplay=true\n"
            "Terminal=false\n");
  // With an empty icon the Icon key is left out entirely rather than written with an empty value.
  id.icon.clear();
  EXPECT_EQ(ShortcutEntryText(id).find("Icon="), std::string::npos);
}

// The entries as written must pass the desktop's own checker, whatever the program's path.
TEST(DesktopEntryTexts, PassDesktopFileValidate) {
  test::TempDir dir;
  // The third path holds every character QuoteExecArgument escapes, plus a % that must be doubled.
  const char* programs[] = {"/usr/bin/velmoratxt", "/home/u/小说 阅读/velmoratxt", "/a\\b/$x`y\"z%/velmoratxt"};
  int n = 0;
  for (const char* program : programs) {
    ProgramIdentity id{program, DirectoryOf(program), "/usr/share/icons/hicolor/scalable/apps/velmoratxt.svg"};
    for (const std::string& text : {ShortcutEntryText(id), OpenWithEntryText(id)}) {
      // n numbers the files across both loops so no entry overwrites another; the validator's
      // output goes to one shared file, read back only on failure.
      std::string path = dir.path() + "/entry" + std::to_string(++n) + ".desktop";
      ASSERT_TRUE(WriteFileAtomically(path, GbToUtf8(text)));
      std::string cmd = "desktop-file-validate '" + path + "' >" + dir.path() + "/out 2>&1";
      // std::system returns a wait status, so the exit code is taken with WIFEXITED and
      // WEXITSTATUS; if the tool is not installed the test fails.
      int status = std::system(cmd.c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program << "\n"
                                                                 << ReadFileBytes(dir.path() + "/out").value_or("");
    }
  }
}

TEST(DesktopEntryValue, ReadsTheDesktopEntryGroupOnly) {
  // Exec first appears in a [Desktop Action x] group, which must be skipped. The Name line has
  // spaces around '=' and ends in CR LF, and both are trimmed from the value. A missing key yields
  // "".
  const char* text = "# comment\n[Desktop Action x]\nExec=other\n[Desktop Entry]\nName = 名字\r\nExec=\"/p\" %f\n";
  EXPECT_EQ(DesktopEntryValue(text, "Exec"), "\"/p\" %f");
  EXPECT_EQ(DesktopEntryValue(text, "Name"), "名字");
  EXPECT_EQ(DesktopEntryValue(text, "Icon"), "");
  // UTF-8 text: a line break right after a multi-byte character still ends the line.
  std::string utf8 = "[Desktop Entry]\nName=" + GbToUtf8("书") + "\nExec=x\n";
  EXPECT_EQ(DesktopEntryValue(utf8, "Exec"), "x");
}

TEST(ContextMenuEntryInstalled, ExactlyWhenTheEntryStartsThisProgram) {
  test::TempDir dir;
  const std::string apps = dir.path() + "/applications";
  ASSERT_TRUE(CreateDirectory(apps));
  // The mixed letter case and the space inside the path test case-insensitive matching and the
  // need for quotes.
  const std::string program = "/opt/阅读 器/VelmoraTXT";
  const std::string entry = apps + "/" + kOpenWithFileName;
  EXPECT_FALSE(ContextMenuEntryInstalled(apps, program)) << "absent";

  ProgramIdentity id{program, DirectoryOf(program), ""};
  struct Case {
    const char* name;
    std::string entryText;  // GB18030, written as UTF-8
    bool installed;
  };
  // A match ignores letter case (an upper-case path and %F still count) but needs the quoted path
  // as the first word of Exec inside [Desktop Entry]; an unquoted path is split at its space and
  // does not match.
  const Case cases[] = {
      {"written for this program", OpenWithEntryText(id), true},
      {"other letter case", "[Desktop Entry]\nExec=\"/OPT/阅读 器/velmoratxt\" %F\n", true},
      {"another program", OpenWithEntryText({"/usr/bin/velmoratxt", "/usr/bin", ""}), false},
      {"the program moved", OpenWithEntryText({"/old/阅读 器/VelmoraTXT", "/old/阅读 器", ""}), false},
      {"unquoted, split at the space", "[Desktop Entry]\nExec=/opt/阅读 器/VelmoraTXT %f\n", false},
      {"Exec of another group", "[Desktop Action a]\nExec=\"/opt/阅读 器/VelmoraTXT\" %f\n", false},
      {"empty file", "", false},
  };
  for (const auto& c : cases) {
    // The same file is rewritten for each case, so each check sees only that case's text.
    ASSERT_TRUE(WriteFileAtomically(entry, GbToUtf8(c.entryText)));
    EXPECT_EQ(ContextMenuEntryInstalled(apps, program), c.installed) << c.name;
  }
}

// Records each argv and returns the same canned output every time, or nullopt while output is
// unset.
class FixedRunner final : public CommandRunner {
 public:
  std::optional<std::string> Run(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return output;
  }
  std::optional<std::string> output;
  std::vector<std::vector<std::string>> calls;
};

TEST(FindDesktopPlaces, FollowsXdgUserDirAndTheDataHome) {
  test::TempDir home;
  test::ScopedEnv env;
  env.Set("HOME", home.path());
  env.Unset("XDG_DATA_HOME");
  env.Unset("XDG_DESKTOP_DIR");
  env.Set("XDG_CONFIG_HOME", home.path() + "/.config");

  // output is left unset, so the call fails as if xdg-user-dir were absent, and the desktop falls
  // back to $HOME/Desktop.
  FixedRunner none;  // xdg-user-dir missing
  DesktopPlaces p = FindDesktopPlaces(none);
  EXPECT_EQ(p.desktopDir, home.path() + "/Desktop");
  EXPECT_EQ(p.applicationsDir, home.path() + "/.local/share/applications");
  ASSERT_EQ(none.calls.size(), 1u);
  EXPECT_EQ(none.calls[0], (std::vector<std::string>{"xdg-user-dir", "DESKTOP"}));

  // A trailing slash on XDG_DATA_HOME must not produce a doubled slash.
  env.Set("XDG_DATA_HOME", "/srv/data/");
  EXPECT_EQ(FindDesktopPlaces(none).applicationsDir, "/srv/data/applications");
  env.Set("XDG_DATA_HOME", "relative/data");  // invalid: ignored
  EXPECT_EQ(FindDesktopPlaces(none).applicationsDir, home.path() + "/.local/share/applications");

  // The real tool, with a localised desktop folder in the user's configuration.
  ASSERT_TRUE(CreateDirectory(home.path() + "/.config"));
  // This part runs the installed xdg-user-dir, which reads user-dirs.dirs under XDG_CONFIG_HOME
  // and expands $HOME.
  ASSERT_TRUE(
      WriteFileAtomically(home.path() + "/.config/user-dirs.dirs", GbToUtf8("XDG_DESKTOP_DIR=\"$HOME/桌面\"\n")));
  SystemCommandRunner real;
  EXPECT_EQ(FindDesktopPlaces(real).desktopDir, home.path() + "/桌面");
}

TEST(SystemCommandRunner, RunsWithoutAShellAndReportsFailure) {
  SystemCommandRunner runner;
  // The argument reaches the program as one word; no shell expands it.
  EXPECT_EQ(runner.Run({"printf", "%s", "a b;$HOME"}), std::optional<std::string>("a b;$HOME"));
  // A nonzero exit and a program that cannot be started both give nullopt.
  EXPECT_EQ(runner.Run({"false"}), std::nullopt);
  EXPECT_EQ(runner.Run({"velmora-no-such-program"}), std::nullopt);
  // With 200 passed to the constructor, a five-second sleep returns nullopt instead of output.
  SystemCommandRunner impatient(200);
  EXPECT_EQ(impatient.Run({"sleep", "5"}), std::nullopt);
}

}  // namespace
}  // namespace vm
