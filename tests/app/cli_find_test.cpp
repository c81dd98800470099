// velmoratxt-cli find: the whole-book search from a reading place (--at BYTE, or the first byte
// of item INDEX's page with --from), over the text as the pages show it (--convert, --junk).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"
#include "test_support/cli_run.h"
#include "test_support/temp_dir.h"
#include "view/chinese_conversion.h"

namespace vm {
namespace {

// Items with 支持分卷: 0 序, 1 第1节 (the text before the first volume), 2 第一卷 上,
// 3 第1章 甲, 4 第二卷 下, 5 第2章 乙.
const std::string kVolumes =
    "引子：公曰不可。\r\n第一卷 上\r\n卷首公曰\r\n第1章 甲\r\n甲公曰\r\n这里有广告乙。\r\n第二卷 下\r\n第2章 乙\r\n"
    "乙公曰\r\n";

class CliFindTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& gbText) {
    const std::string path = dir.path() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, gbText));
    return GbToUtf8(path);
  }
  test::TempDir dir;
};

TEST_F(CliFindTest, DownAndUpNeverCrossThePlaceTheWrongWay) {
  const std::string novel = File("古文.txt", kVolumes);
  const std::string junk = File("过滤.dll", "广告\r\n");
  const std::string traditional = GbToUtf8(ToTraditional("这里"));
  ASSERT_NE(traditional, GbToUtf8("这里")) << "OpenCC is needed";
  auto hit = [](int item, const char* text, int after = 0) {
    return std::to_string(item) + "\t" + std::to_string(TextFind(kVolumes, text) + after) + "\n";
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after FILE; UTF-8
    int status;
    std::string out;
  };
  const std::string volumes = GbToUtf8("支持分卷");
  const std::string sought = GbToUtf8("公曰");
  const Case cases[] = {
      {"down from 第2章 lands in it", {sought, "--from", "5"}, 0, hit(5, "乙公曰", 2)},
      {"up from 第2章 lands before it", {sought, "--from", "5", "--up"}, 0, hit(3, "甲公曰", 2)},
      {"down from item 1 finds the text before the first volume", {sought, "--from", "1"}, 0, hit(1, "公曰")},
      {"a volume's preface", {sought, "--from", "2"}, 0, hit(2, "卷首公曰", 4)},
      {"down from a later byte of its line",
       {sought, "--at", std::to_string(TextFind(kVolumes, "甲公曰") + 3)},
       0,
       hit(5, "乙公曰", 2)},
      {"up from a hit's byte passes it",
       {sought, "--up", "--at", std::to_string(TextFind(kVolumes, "乙公曰") + 2)},
       0,
       hit(3, "甲公曰", 2)},
      {"up from the end", {sought, "--up"}, 0, hit(5, "乙公曰", 2)},
      {"up from the first byte", {sought, "--up", "--at", "1"}, 3, ""},
      {"converted text", {traditional, "--convert", GbToUtf8("始终繁体")}, 0, hit(3, "这里")},
      {"converted text unconverted", {traditional}, 3, ""},
      {"joined by a removed junk phrase", {GbToUtf8("有乙"), "--junk", junk}, 0, hit(3, "有广告")},
      {"a junk phrase is not shown", {GbToUtf8("广告"), "--junk", junk}, 3, ""},
      {"--from and --at together", {sought, "--from", "1", "--at", "1"}, 2, ""},
      {"--at before the first byte", {sought, "--at", "0"}, 2, ""},
      {"an unknown conversion", {sought, "--convert", "x"}, 2, ""},
      {"a junk file that is not there", {sought, "--junk", dir.path() + "/none.dll"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"find", novel};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--method", volumes});
    const test::CliRun run = test::RunCli(args, dir.path());
    EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    if (c.status == 3) {
      EXPECT_EQ(run.err, GbToUtf8("查找结束！\n")) << c.name;
    }
  }
  // A hit's own byte as the place: down finds that very hit.
  const test::CliRun same = test::RunCli(
      {"find", novel, sought, "--at", std::to_string(TextFind(kVolumes, "甲公曰") + 2), "--method", volumes},
      dir.path());
  EXPECT_EQ(same.out, hit(3, "甲公曰", 2));
}

// 始终繁体 leaves a traditional novel as it is on the page, and find looks for it there: 咸亨 is
// found as written and its converted form 鹹亨 nowhere.
TEST_F(CliFindTest, ATraditionalNovelIsSearchedAsItIsShown) {
  std::string text = "第1章 甲\r\n";
  for (int i = 0; i < 3; ++i) text += "這裏說的話沒有傳到遠處的國家，聽說東邊來了幾個賣書的商人。\r\n";
  text += "咸亨殿前。\r\n";
  const std::string novel = File("傳.txt", text);
  ASSERT_NE(ToTraditional("咸亨"), "咸亨") << "OpenCC is needed";
  const std::string convert = GbToUtf8("始终繁体");
  const test::CliRun found = test::RunCli({"find", novel, GbToUtf8("咸亨"), "--convert", convert}, dir.path());
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, "1\t" + std::to_string(TextFind(text, "咸亨")) + "\n");
  const test::CliRun converted =
      test::RunCli({"find", novel, GbToUtf8(ToTraditional("咸亨")), "--convert", convert}, dir.path());
  EXPECT_EQ(converted.status, 3) << converted.out;
}

}  // namespace
}  // namespace vm
