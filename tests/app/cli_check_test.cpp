// velmoratxt-cli check: the findings of the chapter check, one a line, after the split toc's
// options (or --suggested) make; errors as the other commands give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/cli_run.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// Builds GB18030 text with one "第N章 标题" heading for each number, in the given order, each followed
// by twenty body lines ending in CRLF. Repeats, gaps and disorder therefore come straight from the
// list.
std::string Chapters(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) {
    text += "第" + std::to_string(n) + "章 标题\r\n";
    for (int line = 0; line < 20; ++line) text += "　　正文正文正文正文。\r\n";
  }
  return text;
}

class CliCheckTest : public ::testing::Test {
 protected:
  // The file gets a GB18030 name, and its path is returned in UTF-8 for the command line.
  std::string Novel(const std::string& gbText) {
    const std::string path = dir.path() + "/小说.txt";
    EXPECT_TRUE(WriteFileAtomically(path, gbText));
    return GbToUtf8(path);
  }
  test::TempDir dir;
};

TEST_F(CliCheckTest, PrintsOneFindingALine) {
  // The second field is the chapter's 1-based place in the list: the second 第2章 is third, 第4章
  // fourth and 第9章 sixth. The 6, 7 and 8 after 9 bring no further finding.
  std::string text = Chapters({1, 2, 2, 4, 5, 9, 6, 7, 8});
  const std::string file = Novel(text);
  const test::CliRun run = test::RunCli({"check", file}, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, GbToUtf8("repeated\t3\t第2章 出现2次\n"
                              "missing\t4\t缺第3章\n"
                              "order\t6\t第9章排在第5章与第6章之间\n"));
  EXPECT_EQ(run.err, "");
}

// toc's options choose the split the check reads, --suggested the first-open dialog's.
TEST_F(CliCheckTest, ChecksTheSplitTheOptionsMake) {
  std::string text;
  // Each heading is followed by 300 bytes of 'x'. The default expression finds no "Chapter"
  // heading, so nothing is checked.
  for (int n : {1, 2, 4}) text += "Chapter " + std::to_string(n) + "\r\n" + std::string(300, 'x') + "\r\n";
  const std::string file = Novel(text);
  EXPECT_EQ(test::RunCli({"check", file}, dir.path()).out, "");  // "第X章" finds no heading
  const std::string missing = GbToUtf8("missing\t3\t缺Chapter 3\n");
  EXPECT_EQ(test::RunCli({"check", "--suggested", file}, dir.path()).out, missing);
  const test::CliRun own = test::RunCli({"check", file, "--page-expr", "Chapter [0-9]+"}, dir.path());
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out, missing);
}

TEST_F(CliCheckTest, CleanNovelPrintsNothingAndEndsWithZero) {
  const test::CliRun run = test::RunCli({"check", Novel(Chapters({1, 2, 3, 4}))}, dir.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
}

TEST_F(CliCheckTest, ErrorsAsTheOtherCommands) {
  // The expected statuses are 2 for bad usage and 1 for a novel that cannot be read. Each message
  // only has to contain its fragment.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"check"}, 2, "no FILE given"},
      {{"check", "a.txt", "b.txt"}, 2, "only one FILE can be given"},
      {{"check", "a.txt", "--positions"}, 2, "unknown option '--positions'"},
      {{"check", "a.txt", "--suggested", "--method", "按字数分"}, 2, "--suggested"},
      {{"check", "/nonexistent/novel.txt"}, 1, "velmoratxt-cli check"},
  };
  for (const auto& c : cases) {
    const test::CliRun run = test::RunCli(c.args, dir.path());
    // The last argument labels the failing case.
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // No finding is printed when the command fails.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace vm
