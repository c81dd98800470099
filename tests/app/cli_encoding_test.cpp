// velmoratxt-cli reads a novel in any encoding exactly as its GBK original.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/cli_run.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

class CliEncodingTest : public ::testing::Test {
 protected:
  // Output of the tool (stdout), or "exit N" when it failed.
  std::string Run(const std::string& args) {
    std::string out = dir.path() + "/out";
    std::string cmd = "TMPDIR=" + test::ShellQuote(dir.path()) + " " + test::ShellQuote(VELMORA_CLI_PATH) + " " + args +
                      " >" + test::ShellQuote(out) + " 2>/dev/null";
    int raw = std::system(cmd.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status != 0) return "exit " + std::to_string(status);
    return ReadFileBytes(out).value_or("");
  }
  std::string Novel(const std::string& name, const std::string& bytes) {
    std::string path = dir.path() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, bytes));
    return test::ShellQuote(path);
  }
  test::TempDir dir;
};

// UTF-16 and Big5 by hand-made bytes, so the test does not lean on the converter it checks.
TEST_F(CliEncodingTest, EveryEncodingGivesTheOutputOfTheGbkOriginal) {
  // "第一章 甲\n乙\n第二章 丙\n丁" and its traditional twin.
  const std::string gbk = "第一章 甲\n乙\n第二章 丙\n丁";
  const std::string utf8 = GbToUtf8(gbk);
  const std::string utf16le = std::string(
      "\xFF\xFE\x2C\x7B\x00\x4E\xE0\x7A\x20\x00\x32\x75\x0A\x00\x59\x4E\x0A\x00\x2C\x7B\x8C\x4E\xE0\x7A"
      "\x20\x00\x19\x4E\x0A\x00\x01\x4E",
      32);
  std::string utf16be = "\xFE\xFF";
  for (size_t i = 2; i < utf16le.size(); i += 2) utf16be += std::string{utf16le[i + 1], utf16le[i]};
  const std::string gbkTraditional = "第一章 風\n雲\n";
  const std::string big5 = "\xB2\xC4\xA4\x40\xB3\xB9 \xAD\xB7\n\xB6\xB3\n";

  const std::string original = Novel("gbk.txt", gbk);
  for (const char* command : {"toc --positions", "page", "render", "find"}) {
    std::string tail = std::string(command) == "toc --positions" ? "" : std::string(command) == "find" ? " 丁" : " 2";
    tail = GbToUtf8(tail);
    const std::string expected = Run(std::string(command) + " " + original + tail);
    ASSERT_EQ(expected.rfind("exit", 0), std::string::npos) << command;
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"utf8.txt", utf8}, {"utf8bom.txt", "\xEF\xBB\xBF" + utf8}, {"le.txt", utf16le}, {"be.txt", utf16be}}) {
      EXPECT_EQ(Run(std::string(command) + " " + Novel(name, bytes) + tail), expected) << command << " " << name;
    }
  }
  EXPECT_EQ(Run("page " + Novel("big5.txt", big5) + " 1"), Run("page " + Novel("gbkt.txt", gbkTraditional) + " 1"));

  // A forced encoding is used as given; an unknown one is bad usage.
  const std::string utf8Novel = Novel("u.txt", utf8);
  EXPECT_EQ(Run("toc " + utf8Novel + " --encoding utf-8"), Run("toc " + original));
  EXPECT_NE(Run("toc " + utf8Novel + " --encoding gbk"), Run("toc " + original));
  EXPECT_EQ(Run("toc " + Novel("u2.txt", utf8) + " --encoding latin1"), "exit 2");
}

}  // namespace
}  // namespace vm
