// Runs the built velmoratxt-cli toc on small novels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/cli_run.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

using namespace std::string_literals;

struct CliRun {
  int status = -1;
  std::string out;  // UTF-8
  std::string err;  // UTF-8
};

class CliTocTest : public ::testing::Test {
 protected:
  // Runs in the test's directory. Arguments are given in the program's GB18030 and passed on
  // in UTF-8, as a shell would.
  CliRun Run(const std::vector<std::string>& args) {
    std::string cmd = "cd " + test::ShellQuote(dir.path()) + " && TMPDIR=" + test::ShellQuote(scratch) + " " +
                      test::ShellQuote(VELMORA_CLI_PATH);
    for (const std::string& a : args) cmd += " " + test::ShellQuote(GbToUtf8(a));
    cmd += " >" + test::ShellQuote(dir.path() + "/out") + " 2>" + test::ShellQuote(dir.path() + "/err");
    CliRun run;
    int raw = std::system(cmd.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFileBytes(dir.path() + "/out").value_or("");
    run.err = ReadFileBytes(dir.path() + "/err").value_or("");
    return run;
  }

  std::string Novel(const std::string& gbText) {
    std::string path = dir.path() + "/novel.txt";
    EXPECT_TRUE(WriteFileAtomically(path, gbText));
    return path;
  }

  bool ScratchIsEmpty() const { return std::filesystem::is_empty(scratch); }

  test::TempDir dir;
  std::string scratch = [this] {
    std::string s = dir.path() + "/tmp";
    std::filesystem::create_directory(s);
    return s;
  }();
};

TEST_F(CliTocTest, PrintsChaptersWithEscapedTexts) {
  const std::string file =
      Novel("序言\r\n第1章 甲\\乙\t丙\r\n正文\r\n第2章 单\r回车\r\n第3章 末行\n正文\0之后\r\n第4章 零字节之后\r\n"s);
  CliRun run = Run({"toc", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GbToUtf8("0\t-1\t正文\n"
                              "1\t0\t第1章 甲\\\\乙\\t丙\n"
                              "2\t0\t第2章 单\n"  // a lone CR ends its line
                              "3\t0\t第3章 末行\n"
                              "4\t0\t第4章 零字节之后\n"));  // a zero byte hides nothing
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(ScratchIsEmpty());
}

// Bytes that start no character become U+FFFD each, as each text converted on its own would.
// A lone CR ends its line even after a lead byte (no GB18030 character holds a line-break
// byte), and the stray lead byte before it goes with the line break.
TEST_F(CliTocTest, InvalidBytesAreReplacedPerText) {
  const std::string file = Novel("X\x81\rY\nX\xFF\\\nX\x81\x30\n");
  CliRun run = Run({"toc", file, "--page-expr", "X.*?\\n"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0\t-1\t" + GbToUtf8("正文") +
                         "\n1\t0\tX\n"  // an item text never holds a line break
                         "2\t0\tX\xEF\xBF\xBD\\\\\n"
                         "3\t0\tX\xEF\xBF\xBD"
                         "0\n");
}

TEST_F(CliTocTest, VolumesWithAPrefaceAndSizePages) {
  const std::string file = Novel("前言\r\n第一卷 起\r\n第1章 甲\r\n第二卷 承\r\n第2章 乙\r\n");
  CliRun volumes = Run({"toc", file, "--method", "支持分卷"});
  EXPECT_EQ(volumes.status, 0);
  EXPECT_EQ(volumes.out, GbToUtf8("0\t-1\t序\n1\t0\t第1节\n2\t-1\t第一卷 起\n3\t2\t第1章 甲\n"
                                  "4\t-1\t第二卷 承\n5\t4\t第2章 乙\n"));
  EXPECT_TRUE(ScratchIsEmpty()) << "the page store of the preface is removed";

  std::string longer = "前言\r\n第一卷 起\r\n第1章 甲\r\n第二卷 承\r\n第2章 乙\r\n";
  for (int i = 0; i < 40; ++i) longer += "正文正文正文正文正文\r\n";
  CliRun bySize = Run({"toc", Novel(longer), "--method", "按字数分", "--page-size", "500"});
  EXPECT_EQ(bySize.out, GbToUtf8("0\t-1\t正文\n1\t0\t第1节\n2\t0\t第2节\n"));
}

TEST_F(CliTocTest, PositionsWhereEveryPageStarts) {
  const std::string file = Novel("前言\r\n第一卷 起\r\n第1章 甲\r\n第二卷 承\r\n第2章 乙\r\n");
  CliRun volumes = Run({"toc", file, "--positions", "--method", "支持分卷"});
  EXPECT_EQ(volumes.status, 0);
  EXPECT_EQ(volumes.out, GbToUtf8("0\t-1\t0\t序\n1\t0\t1\t第1节\n2\t-1\t7\t第一卷 起\n3\t2\t18\t第1章 甲\n"
                                  "4\t-1\t28\t第二卷 承\n5\t4\t39\t第2章 乙\n"));
  CliRun chapters = Run({"toc", "--positions", file});
  EXPECT_EQ(chapters.out, GbToUtf8("0\t-1\t0\t正文\n1\t0\t18\t第1章 甲\n2\t0\t39\t第2章 乙\n"));
}

// find runs the whole-book search as the reader does from the top of item INDEX's page.
TEST_F(CliTocTest, FindPrintsTheSelectedItemAndThePosition) {
  const std::string file = Novel("目录\r\n第1章 甲\r\n第2章 乙\r\n第1章 甲\r\n甲文Abc。\r\n第2章 乙\r\n乙文abc。\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{"find", file, "abc"}, 0, "3\t41\n"},
      {{"find", file, "abc", "--case"}, 0, "4\t62\n"},
      {{"find", file, "abc", "--from", "4", "--up"}, 0, "3\t41\n"},
      {{"find", file, "第2章", "--from", "1"}, 0, "2\t17\n"},
      {{"find", file, "目录", "--from", "3", "--up"}, 0, "1\t1\n"},  // before the first heading, on item 1's page
      {{"find", file, "ABC", "--case"}, 3, ""},
      {{"find", file, "abc", "--from", "9"}, 2, ""},
      {{"find", file}, 2, ""},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, c.out) << c.args.back();
  }
  EXPECT_EQ(Run({"find", file, "xyz"}).err, GbToUtf8("查找结束！\n"));
}

TEST_F(CliTocTest, OwnExpressionsArriveAsGbk) {
  const std::string file = Novel("卷一 天\r\n回一 地\r\n卷二 人\r\n回二 和\r\n");
  CliRun run = Run({"toc", file, "--method", "支持分卷", "--volume-expr", "卷.*?\\n", "--page-expr", "回.{2}"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GbToUtf8("0\t-1\t卷一 天\n1\t0\t回一\n2\t-1\t卷二 人\n3\t2\t回二\n"));
}

TEST_F(CliTocTest, DoubleDashEndsTheOptions) {
  ASSERT_TRUE(WriteFileAtomically(dir.path() + "/-novel.txt", "第1章 a\r\n"));
  CliRun run = Run({"toc", "--page-size", "500", "--", "-novel.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GbToUtf8("0\t-1\t正文\n1\t0\t第1章 a\n"));
}

TEST_F(CliTocTest, FailurePromptGoesToStderr) {
  const std::string file = Novel("没有任何标题\r\n");
  CliRun chapters = Run({"toc", file});
  EXPECT_EQ(chapters.status, 0);
  EXPECT_EQ(chapters.out, GbToUtf8("0\t-1\t正文\n"));
  EXPECT_NE(
      chapters.err.find(GbToUtf8("分页失败，可能是分页表达式错误或者本小说不含分页标识！\r\n是否重新设定分页类型？")),
      std::string::npos);

  // Asked once; the novel is then split as without volumes.
  CliRun volumes = Run({"toc", file, "--method", "支持分卷"});
  EXPECT_EQ(volumes.status, 0);
  EXPECT_EQ(volumes.out, GbToUtf8("0\t-1\t正文\n"));
  EXPECT_NE(volumes.err.find(GbToUtf8("分卷失败")), std::string::npos);
  EXPECT_EQ(volumes.err.find(GbToUtf8("分页失败")), std::string::npos);

  // An invalid expression says where it goes wrong, as in the window.
  CliRun invalid = Run({"toc", file, "--page-expr", "第(章"});
  EXPECT_EQ(invalid.status, 0);
  EXPECT_NE(invalid.err.find(GbToUtf8("表达式无效，错误在“第(章”之后（表达式的末尾）。")), std::string::npos)
      << invalid.err;
}

// A heading is a line of its own: its words at the line's start after blanks only, and a
// blank (or "|") after the unit, whatever character shares a first byte with the full-width
// blank. The page starts with the heading's line; the item reads as the heading. With the
// default expressions and with those the suggestion offers.
TEST_F(CliTocTest, HeadingsOnlyWhereALineStarts) {
  struct Case {
    const char* line;
    const char* item;  // nullptr: no chapter
  };
  const Case cases[] = {
      {"第3章 标题", "第3章 标题"},
      {"　　第3章 缩进标题", "第3章 缩进标题"},
      {"\t 第三章　全角空格", "第三章　全角空格"},
      {"第3章|竖线", "第3章|竖线"},
      {"第3章。", nullptr},
      {"第3章、下文", nullptr},
      {"第3章“引号”", nullptr},
      {"　　杭越詩筒第一章。", nullptr},
      {"　　他读完了第3章 然后睡了。", nullptr},
      {"啊　第3章 前面是字", nullptr},  // 啊 ends in the byte a full-width blank begins with
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GbToUtf8(c.line));
    // Ten real headings, so that the suggestion's form has the blank after its unit.
    std::string before;
    std::string want = "0\t-1\t0\t正文\n";
    for (int n = 1; n <= 10; ++n) {
      const std::string heading = "第" + std::to_string(n) + "章 开头";
      want += std::to_string(n) + "\t0\t" + std::to_string(before.size() + 1) + "\t" + heading + "\n";
      before += heading + "\r\n正文\r\n";
    }
    const std::string file = Novel(before + c.line + "\r\n正文\r\n");
    if (c.item) want += "11\t0\t" + std::to_string(before.size() + 1) + "\t" + c.item + "\n";
    EXPECT_EQ(Run({"toc", "--positions", file}).out, GbToUtf8(want));
    EXPECT_EQ(Run({"toc", "--positions", "--suggested", file}).out, GbToUtf8(want));
  }
}

// A verse-like novel: its lines end in "第一章。" or mention a chapter inside, among real
// headings. It splits into exactly its heading lines, and their check finds nothing missing.
TEST_F(CliTocTest, AVerseNovelSplitsIntoItsHeadingLines) {
  std::string text;
  std::string want = "0\t-1\t正文\n";
  constexpr int kChapters = 300;
  for (int n = 1; n <= kChapters; ++n) {
    const std::string heading = (n % 3 == 0 ? "　　第" : "第") + std::to_string(n) + "章 诗" + std::to_string(n);
    text += heading + "\r\n";
    want += std::to_string(n) + "\t0\t第" + std::to_string(n) + "章 诗" + std::to_string(n) + "\n";
    text += "　　杭越詩筒第一章。\r\n　　他读完了第" + std::to_string(n * 5000) + "章 然后睡了。\r\n";
    text += "　　春风又绿江南岸，明月何时照我还。\r\n";
    if (n % 50 == 0)
      text += "第" + std::to_string(n * 7000) + "章、下文\r\n第" + std::to_string(n + 1) + "章“引号”\r\n";
  }
  const std::string file = Novel(text);
  EXPECT_EQ(Run({"toc", file}).out, GbToUtf8(want));
  EXPECT_EQ(Run({"toc", "--suggested", file}).out, GbToUtf8(want));
  const CliRun check = Run({"check", "--suggested", file});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "");
}

TEST_F(CliTocTest, UnreadableFileExitsWithOne) {
  CliRun run = Run({"toc", dir.path() + "/missing.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("missing.txt"), std::string::npos);
  EXPECT_EQ(Run({"toc", dir.path()}).status, 1) << "a directory is not a novel";

  scratch = dir.path() + "/no such directory";
  CliRun noScratch = Run({"toc", Novel("第1章 a\r\n"), "--method", "按字数分"});
  EXPECT_EQ(noScratch.status, 1) << "no place for the page store";
  EXPECT_NE(noScratch.err.find("temporary"), std::string::npos);
}

TEST_F(CliTocTest, BadUsageExitsWithTwo) {
  const std::string file = Novel("第1章 a\r\n");
  const std::vector<std::vector<std::string>> cases = {
      {"toc"},
      {"toc", file, file},
      {"toc", "--", file, file},
      {"toc", file, "--colour", "red"},
      {"toc", file, "--method"},
      {"toc", file, "--method", "按章分"},
      {"toc", file, "--page-size", "ten"},
      {"toc", file, "--page-size", "99999999999"},
  };
  for (const auto& args : cases) {
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 2) << args.back();
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args.back();
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace vm
