// velmoratxt-cli loads the speech, conversion and SQLite libraries only for the commands that
// use them, and ICU never: the dynamic loader's own account of what it opened (LD_DEBUG=files).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/cli_run.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

bool Loaded(const std::string& loaderLog, const std::string& soname) {
  return loaderLog.find("file=" + soname) != std::string::npos;
}

TEST(CliStartup, EachCommandLoadsOnlyTheLibrariesItUses) {
  test::TempDir dir;
  const std::string novel = dir.path() + "/novel.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "第一章 书\r\n学国汉字。\r\n第二章 云\r\n正文。\r\n"));
  test::ScopedEnv env;
  env.Set("LD_DEBUG", "files");
  struct Case {
    std::vector<std::string> args;
    bool espeak, opencc, sqlite;
  };
  const std::vector<Case> cases = {
      {{"toc", novel}, false, false, false},
      {{"page", novel, "1"}, false, false, false},
      {{"find", novel, "汉字"}, false, false, false},
      {{"suggest", novel}, false, false, false},
      {{"render", novel, "1"}, false, false, false},
      {{"render", novel, "1", "--convert", "始终繁体"}, false, true, false},
      {{"toc", novel, "--method", "按字数分"}, false, false, true},  // pages kept in the store
      {{"voices"}, true, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(GbToUtf8(a));
    const test::CliRun run = test::RunCli(args, dir.path());
    const std::string label = args[0] + (args.size() > 3 ? " " + args[3] : "");
    ASSERT_EQ(run.status, 0) << label << "\n" << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    EXPECT_EQ(Loaded(run.err, "libespeak-ng.so.1"), c.espeak) << label;
    EXPECT_EQ(Loaded(run.err, "libopencc.so.1.1"), c.opencc) << label;
    EXPECT_EQ(Loaded(run.err, "libsqlite3.so.0"), c.sqlite) << label;
    EXPECT_EQ(run.err.find("file=libicu"), std::string::npos) << label;
    if (!c.espeak) {
      EXPECT_FALSE(Loaded(run.err, "libpulse.so.0")) << label;  // espeak-ng plays through it
    }
  }
}

// Output that cannot be written (a full disk) ends with 1 and names the failed write on
// standard error, for every command that prints.
TEST(CliStartup, AnOutputThatCannotBeWrittenIsNamed) {
  test::TempDir dir;
  const std::string novel = dir.path() + "/novel.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "第一章 书\r\n学国汉字。\r\n第二章 云\r\n正文。\r\n"));
  const std::vector<std::vector<std::string>> commands = {
      {"toc", novel},
      {"page", novel, "1"},
      {"suggest", novel},
      {"render", novel, "1"},
  };
  for (const auto& args : commands) {
    std::string cmd = test::ShellQuote(VELMORA_CLI_PATH);
    for (const auto& a : args) cmd += " " + test::ShellQuote(a);
    const std::string errFile = dir.path() + "/stderr.txt";
    const int raw = std::system((cmd + " >/dev/full 2>" + test::ShellQuote(errFile)).c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << args[0];
    EXPECT_EQ(WEXITSTATUS(raw), 1) << args[0];
    const std::string err = ReadFileBytes(errFile).value_or("");
    EXPECT_NE(err.find("velmoratxt-cli " + args[0] + ": cannot write the output to standard output: "),
              std::string::npos)
        << args[0] << ": " << err;
  }
}

// A path holding a quote (or a space, or a "$") reaches the command whole.
TEST(CliStartup, ArgumentsReachTheCommandWhateverTheyHold) {
  test::TempDir dir;
  const std::string novel = dir.path() + "/it's a $HOME 小说.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "第一章 书\r\n学国汉字。\r\n第二章 云\r\n正文。\r\n"));
  const test::CliRun run = test::RunCli({"toc", GbToUtf8(novel)}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(GbToUtf8("第二章 云")), std::string::npos) << run.out;
}

}  // namespace
}  // namespace vm
