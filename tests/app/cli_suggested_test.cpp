// velmoratxt-cli takes a novel with LF-only or CR-only line ends exactly as its CR LF twin,
// and splits with the suggestion the first-open dialog would preselect.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/cli_run.h"
#include "test_support/novel_text.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

using test::ChineseNumber;
using test::WithLineEnds;

class CliSuggestedTest : public ::testing::Test {
 protected:
  struct Run {
    int status = -1;
    std::string out;
  };
  // Arguments in GB18030, passed on in UTF-8 as a shell would.
  Run Cli(const std::vector<std::string>& args) {
    std::string cmd = "TMPDIR=" + test::ShellQuote(dir.path()) + " " + test::ShellQuote(VELMORA_CLI_PATH);
    for (const std::string& a : args) cmd += " " + test::ShellQuote(GbToUtf8(a));
    cmd += " >" + test::ShellQuote(dir.path() + "/out") + " 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileBytes(dir.path() + "/out").value_or("")};
  }
  std::string Novel(const std::string& name, const std::string& bytes) {
    const std::string path = dir.path() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, bytes));
    return path;
  }
  test::TempDir dir;
};

// Three volumes of four chapters, their lines not indented, after a table of contents that
// lists them all.
std::string VolumesWithContents() {
  std::string contents = "风雪行\r\n\r\n目录\r\n", body;
  for (int v = 1; v <= 3; ++v) {
    const std::string volume = "第" + ChineseNumber(v) + "卷 风云" + std::to_string(v) + "\r\n";
    contents += volume;
    body += volume;
    for (int c = 1; c <= 4; ++c) {
      const std::string chapter = "第" + ChineseNumber(c) + "章 甲" + std::to_string(v * 10 + c) + "\r\n";
      contents += chapter;
      body += chapter;
      for (int l = 0; l < 16; ++l) body += "正文" + std::to_string(v * 100 + c * 10 + l) + "，风雪很大。\r\n";
    }
  }
  return contents + "\r\n" + body;
}

TEST_F(CliSuggestedTest, LfAndCrCopiesGiveTheOutputOfTheCrLfOriginal) {
  const std::string crLf = VolumesWithContents();
  const std::string original = Novel("crlf.txt", crLf);
  const std::string copies[] = {Novel("lf.txt", WithLineEnds(crLf, "\n")), Novel("cr.txt", WithLineEnds(crLf, "\r"))};
  const std::vector<std::vector<std::string>> commands = {
      {"toc", "--positions"},
      {"toc", "--positions", "--suggested"},
      {"toc", "--positions", "--method", "按字数分", "--page-size", "500"},
      {"page", "3"},
      {"page", "7", "--suggested"},
      {"page", "2", "--method", "按字数分", "--page-size", "500"},
      {"render", "20"},
      {"render", "4", "--suggested"},
      {"find", "正文345", "--from", "1"},
      {"suggest", "--summary"},
  };
  for (const auto& command : commands) {
    auto run = [&](const std::string& file) {
      std::vector<std::string> args{command[0], file};
      args.insert(args.end(), command.begin() + 1, command.end());
      return Cli(args);
    };
    const Run expected = run(original);
    ASSERT_EQ(expected.status, 0) << command[0] << " " << command[1];
    ASSERT_FALSE(expected.out.empty()) << command[0] << " " << command[1];
    for (const std::string& copy : copies) {
      const Run got = run(copy);
      EXPECT_EQ(got.status, 0);
      EXPECT_TRUE(got.out == expected.out) << command[0] << " " << command[1] << " on " << copy;
    }
  }
  // A page by size ends at a line end of the copy as of the original: not one page of it all.
  const std::string bySize = Cli({"toc", copies[0], "--method", "按字数分", "--page-size", "500"}).out;
  EXPECT_GT(std::count(bySize.begin(), bySize.end(), '\n'), 5);
}

TEST_F(CliSuggestedTest, TheSuggestionWithATableOfContentsListsEachItemOnce) {
  const std::string file = Novel("novel.txt", VolumesWithContents());
  const Run suggest = Cli({"suggest", file});
  ASSERT_EQ(suggest.status, 0);
  EXPECT_EQ(suggest.out, GbToUtf8("支持分卷\t第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)\\n\t"
                                  "第([0-9|零○一二三四五六七八九十百千两]{1,10})卷[ |　](.*?)\\n\tskip-contents\n"));

  std::string expected = "0\t-1\t序\n1\t0\t第1节\n2\t0\t目录\n";
  int item = 3;
  for (int v = 1; v <= 3; ++v) {
    const int volume = item++;
    expected += std::to_string(volume) + "\t-1\t第" + ChineseNumber(v) + "卷 风云" + std::to_string(v) + "\n";
    for (int c = 1; c <= 4; ++c)
      expected += std::to_string(item++) + "\t" + std::to_string(volume) + "\t第" + ChineseNumber(c) + "章 甲" +
                  std::to_string(v * 10 + c) + "\n";
  }
  EXPECT_EQ(Cli({"toc", file, "--suggested"}).out, GbToUtf8(expected));
  // Every chapter's page holds its own body.
  EXPECT_NE(Cli({"page", file, "4", "--suggested"}).out.find("正文110，"), std::string::npos);
  EXPECT_NE(Cli({"page", file, "17", "--suggested"}).out.find("正文345，"), std::string::npos);
  // The table is one page, and without the option its lines are split as before.
  const std::string contents = Cli({"page", file, "2", "--suggested"}).out;
  EXPECT_EQ(contents.rfind("第一卷 风云1\r\n第一章 甲11\r\n", contents.find("第一卷")), contents.find("第一卷"));
  EXPECT_NE(contents.find("第四章 甲34\r\n"), std::string::npos);
  EXPECT_EQ(Cli({"toc", file, "--method", "支持分卷", "--skip-contents"}).out, GbToUtf8(expected));
  EXPECT_NE(Cli({"toc", file, "--method", "支持分卷"}).out, GbToUtf8(expected));

  // --suggested stands for the method, the expressions and the table box.
  EXPECT_EQ(Cli({"toc", file, "--suggested", "--method", "直接分页"}).status, 2);
  EXPECT_EQ(Cli({"toc", file, "--skip-contents", "--suggested"}).status, 2);
}

}  // namespace
}  // namespace vm
