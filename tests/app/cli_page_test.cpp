// Runs velmoratxt-cli page and render as a user's script would.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"
#include "test_support/cli_run.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

using namespace std::string_literals;
using test::CliRun;

class CliPageTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string novel_ = dir_.path() + "/novel.txt";

  void SetUp() override {
    ASSERT_TRUE(WriteFileAtomically(
        novel_, "简介\r\n第1章 甲\r\n甲<b>文</b>。\r\n第2章 乙\r\n　　乙文&书。\r\n第3章 丙\r\n丙文。\r\n"));
  }

  // Arguments are UTF-8, as on a terminal; each is quoted for the shell.
  CliRun Cli(const std::vector<std::string>& args) { return test::RunCli(args, dir_.path()); }
};

TEST_F(CliPageTest, PagePrintsTheCutPageBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "简介\r\n第1章 甲\r\n甲<b>文</b>。\r\n"},
      {"2", "第2章 乙\r\n　　乙文&书。\r\n"},
      {"3", "第3章 丙\r\n丙文。\r\n"},
  };
  for (const auto& [index, page] : cases) {
    CliRun run = Cli({"page", novel_, index});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, page) << index;
  }
}

// A table of contents before the text: the real chapters in the second half of the tree show
// their own bodies, in both methods.
TEST_F(CliPageTest, TableOfContentsLeavesTheChaptersReadable) {
  ASSERT_TRUE(WriteFileAtomically(novel_,
                                  "目录\r\n第1卷 春\r\n第1章 甲\r\n第2章 乙\r\n"
                                  "第1卷 春\r\n第1章 甲\r\n甲文。\r\n第2章 乙\r\n乙文。\r\n"));
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"直接分页", "3", "第1章 甲\r\n甲文。\r\n"},
      {"直接分页", "4", "第2章 乙\r\n乙文。\r\n"},
      {"支持分卷", "6", "第1章 甲\r\n甲文。\r\n"},
      {"支持分卷", "7", "第2章 乙\r\n乙文。\r\n"},
  };
  for (const auto& [method, index, page] : cases) {
    CliRun run = Cli({"page", novel_, index, "--method", GbToUtf8(method)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, page) << method << index;
  }
}

TEST_F(CliPageTest, PageBySizeComesFromThePageStore) {
  // Pages of the smallest size the window allows (500 bytes), cut at line ends: together
  // they are the novel.
  std::string text;
  for (int line = 1; line <= 100; ++line) text += "第" + std::to_string(100 + line) + "行的文字。\r\n";
  ASSERT_TRUE(WriteFileAtomically(novel_, text));
  const std::vector<std::string> bySize{"--method", GbToUtf8("按字数分"), "--page-size", "500"};
  auto command = [&](std::vector<std::string> args) {
    args.insert(args.end(), bySize.begin(), bySize.end());
    return Cli(args);
  };
  const CliRun toc = command({"toc", novel_});
  const auto pages = std::count(toc.out.begin(), toc.out.end(), '\n') - 1;
  ASSERT_GT(pages, 2);
  std::string all;
  for (int item = 1; item <= pages; ++item) {
    const CliRun run = command({"page", novel_, std::to_string(item)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
    if (item < pages) {
      EXPECT_GE(run.out.size(), 500u);
    }
    all += run.out;
  }
  EXPECT_EQ(all, text);
}

// A page size the window refuses is refused here too, with the window's words: a page a line
// long (or none) is no page to read.
TEST_F(CliPageTest, PageSizesOutsideTheWindowsRangeAreRefused) {
  for (const char* size : {"-5", "0", "1", "499", "100000001"}) {
    for (const char* command : {"toc", "page", "render", "check", "epub"}) {
      std::vector<std::string> args{command, novel_};
      if (std::string(command) == "page" || std::string(command) == "render") args.push_back("1");
      if (std::string(command) == "epub") args.push_back(dir_.path() + "/book.epub");
      for (const char* option : {"--page-size", size}) args.push_back(option);
      CliRun run = Cli(args);
      EXPECT_EQ(run.status, 2) << command << " " << size;
      EXPECT_TRUE(run.out.empty()) << command << " " << size;
      EXPECT_NE(run.err.find(GbToUtf8("“按字数”分页的每页字节数必须在 500 到 100000000 字节之间。")), std::string::npos)
          << run.err;
    }
  }
  for (const char* size : {"500", "100000000"}) {
    CliRun run = Cli({"toc", novel_, "--page-size", size});
    EXPECT_EQ(run.status, 0) << size << run.err;
  }
}

// A zero byte in a novel (a damaged download) stands for nothing: what follows it is read on,
// in the tree, on the page and in the rendering.
TEST_F(CliPageTest, AZeroByteHidesNothingAfterIt) {
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 a\r\nxx\0yy\r\n第2章 b"s));
  CliRun toc = Cli({"toc", novel_});
  EXPECT_EQ(toc.status, 0) << toc.err;
  EXPECT_EQ(toc.out, GbToUtf8("0\t-1\t正文\n1\t0\t第1章 a\n2\t0\t第2章 b\n"));
  CliRun page = Cli({"page", novel_, "1"});
  EXPECT_EQ(page.out, "第1章 a\r\nxxyy\r\n");
  EXPECT_EQ(Cli({"page", novel_, "2"}).out, "第2章 b");
  CliRun render = Cli({"render", novel_, "1"});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_NE(render.out.find("xxyy"), std::string::npos) << render.out;
  EXPECT_EQ(render.out.find('\0'), std::string::npos);
}

TEST_F(CliPageTest, BadItemsAndFiles) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"page", novel_, "0"}, 2},
      {{"page", novel_, "4"}, 2},
      {{"page", novel_, "-1"}, 2},
      {{"page", novel_, "x"}, 2},
      {{"page", novel_}, 2},
      {{"render", novel_, "1", "--convert", GbToUtf8("不改变")}, 2},
      {{"render", novel_, "1", "--bogus", "1"}, 2},
      {{"page", dir_.path() + "/missing.txt", "1"}, 1},
      {{"render", novel_, "1", "--junk", dir_.path() + "/missing.dll"}, 1},
  };
  for (const auto& c : cases) {
    CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_TRUE(run.out.empty()) << c.args.back();
    EXPECT_FALSE(run.err.empty()) << c.args.back();
    // The usage reaches the terminal in UTF-8, like every other message of the tool.
    if (run.err.find("usage:") != std::string::npos) {
      EXPECT_NE(run.err.find(GbToUtf8("直接分页|支持分卷|按字数分")), std::string::npos) << run.err;
    }
  }
}

// A novel over 2 GiB is refused with its reason before it is read (a sparse file: no disk
// space, and no 2 GiB of memory either, since nothing reads it).
TEST_F(CliPageTest, NovelsOfTwoGibibytesAndMoreAreRefusedBeforeTheyAreRead) {
  const std::string huge = dir_.path() + "/huge.txt";
  ASSERT_TRUE(WriteFileAtomically(huge, "第1章 甲\r\n"));
  ASSERT_EQ(truncate(huge.c_str(), (int64_t{5} << 29) - 1), 0);  // about 2.7 GB
  const std::vector<std::string> commands[] = {
      {"toc", huge}, {"page", huge, "1"}, {"render", huge, "1"}, {"find", huge, "x"}};
  for (const auto& args : commands) {
    CliRun run = Cli(args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_TRUE(run.out.empty()) << args[0];
    EXPECT_NE(run.err.find("too large"), std::string::npos) << run.err;
  }
}

// A file of zeros of 2 GiB less a byte (sparse: no disk space) is no text, and that is told
// from its first block: nothing reads the rest of it into memory.
TEST_F(CliPageTest, AFileOfZerosIsRefusedFromItsFirstBlock) {
  const std::string zeros = dir_.path() + "/zeros.txt";
  ASSERT_TRUE(WriteFileAtomically(zeros, ""));
  ASSERT_EQ(truncate(zeros.c_str(), (int64_t{1} << 31) - 1), 0);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"toc", zeros}, {"page", zeros, "1"}, {"check", zeros}, {"find", zeros, "x"}}) {
    CliRun run = Cli(args);
    EXPECT_EQ(run.status, 1) << args[0];
    EXPECT_TRUE(run.out.empty()) << args[0];
    EXPECT_NE(run.err.find("is no text file"), std::string::npos) << run.err;
  }
}

TEST_F(CliPageTest, RenderPrintsBookContentAndCounts) {
  CliRun run = Cli({"render", novel_, "2"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "&nbsp;&nbsp;&nbsp;&nbsp;乙文&amp;书。<br><br>");
  EXPECT_EQ(run.err, "Line:2 Num:11\n");

  run = Cli({"render", novel_, "1"});
  EXPECT_EQ(run.out, "&nbsp;&nbsp;&nbsp;&nbsp;简介<br><br>&nbsp;&nbsp;&nbsp;&nbsp;甲&lt;b&gt;文&lt;/b&gt;。<br><br>");
  EXPECT_EQ(run.err, "Line:4 Num:24\n");

  run = Cli({"render", novel_, "2", "--convert", GbToUtf8("始终繁体")});
  EXPECT_EQ(run.out, "&nbsp;&nbsp;&nbsp;&nbsp;乙文&amp;書。<br><br>");

  std::string junk = dir_.path() + "/junk.dll";
  ASSERT_TRUE(WriteFileAtomically(junk, "乙文\r\n"));
  run = Cli({"render", novel_, "2", "--junk", junk});
  EXPECT_EQ(run.out, "&nbsp;&nbsp;&nbsp;&nbsp;&amp;书。<br><br>");
  EXPECT_EQ(run.err, "Line:2 Num:9\n");
}

// A novel already in the traditional script shows as written under 始终繁体: 咸亨, 群 and 峰
// serve that script too and stay. 始终简体 converts it, and a half-converted text converts
// as before.
TEST_F(CliPageTest, RenderLeavesANovelInTheTargetScriptAlone) {
  std::string traditional = "第1章 開始\r\n　　這裏是咸亨殿，群峰之間。\r\n";
  for (int i = 0; i < 10; ++i) traditional += "　　說話的人們從遠處來了，聽見鐘聲響過幾遍，便都進門歇著。\r\n";
  ASSERT_TRUE(WriteFileAtomically(novel_, traditional));
  const CliRun asWritten = Cli({"render", novel_, "1"});
  EXPECT_NE(asWritten.out.find("這裏是咸亨殿，群峰之間"), std::string::npos);
  EXPECT_EQ(Cli({"render", novel_, "1", "--convert", GbToUtf8("始终繁体")}).out, asWritten.out);
  EXPECT_NE(Cli({"render", novel_, "1", "--convert", GbToUtf8("始终简体")}).out.find("这里是咸亨殿，群峰之间"),
            std::string::npos);

  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 开始\r\n　　这里是說話的人们，咸亨殿。\r\n"));
  EXPECT_NE(Cli({"render", novel_, "1", "--convert", GbToUtf8("始终繁体")}).out.find("說話的人們，鹹亨殿"),
            std::string::npos);
}

TEST_F(CliPageTest, RenderCutsALongChapterIntoSubPages) {
  std::string longChapter = TextRepeat(250, std::string(98, 'x') + "\r\n");
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 甲\r\n甲。\r\n第2章 乙\r\n" + longChapter + "第3章 丙\r\n"));
  CliRun run = Cli({"render", novel_, "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string bar =
      "&nbsp;&nbsp;&nbsp;&nbsp; <div align='Center' width='90%'>[1] [<a href='?P=2'>2</a>] [<a href='?P=3'>3</a>]"
      "</div><br><br>";
  ASSERT_GT(run.out.size(), bar.size());
  EXPECT_EQ(run.out.substr(run.out.size() - bar.size()), bar);
}

}  // namespace
}  // namespace vm
