/*
 * Checks the plain helpers used when a novel opens: a display name taken from the file name,
 * settings read from the novel's file, then the program-wide file, then defaults, and the caption,
 * status pane texts, method names and file extension test.
 */
#include "session/novel_opening.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// Book-title marks, extensions and everything from the first hyphen on are dropped, then half- and
// full-width spaces are trimmed. " 书 名 - 某人 - 第二版" keeps "书 名", and "-开头" becomes empty.
TEST(NovelNameFromFile, StripsMarksExtensionAndAuthor) {
  const std::pair<const char*, const char*> cases[] = {
      {"《书名》-作者.txt", "书名"},
      {"abc.TXT", "abc"},
      {"A.TXT", "A"},
      {"<红楼梦>.Txt", "红楼梦"},
      {" 书 名 - 某人 - 第二版.txt", "书 名"},
      {"-开头.txt", ""},
      {"没有扩展名", "没有扩展名"},
      {"a.txt.txt", "a"},
      {"　全角空格　.txt", "全角空格"},
  };
  for (const auto& [file, name] : cases) EXPECT_EQ(NovelNameFromFile(file), name) << file;
}

// Each key falls back on its own: the novel's page expression is unset, so the program-wide "P"
// wins, while its "V" overrides.
TEST(NovelSettings, NovelKeysFallBackToTheProgramWideOnesThenToDefaults) {
  test::TempDir dir;
  std::string config = dir.path() + "/Config.ini", novel = dir.path() + "/a.vmcfg";
  NovelSettings s = ReadNovelSettings(config, novel);
  EXPECT_EQ(s.method, "直接分页");
  EXPECT_EQ(s.pageExpression, keys::kDefaultPageExpression);
  EXPECT_EQ(s.volumeExpression, keys::kDefaultVolumeExpression);
  EXPECT_EQ(s.pageSize, 10000);

  WriteSetting(config, "程序", "分页方式", "按字数分");
  WriteSetting(config, "程序", "分页字数", "5000");
  WriteSetting(config, "程序", "页表达式", "P");
  WriteSetting(novel, "设定", "分页字数", "abc");
  WriteSetting(novel, "设定", "卷表达式", "V");
  s = ReadNovelSettings(config, novel);
  EXPECT_EQ(s.method, "按字数分");
  EXPECT_EQ(s.pageExpression, "P");
  EXPECT_EQ(s.volumeExpression, "V");
  EXPECT_EQ(s.pageSize, 500);  // no number reads as 0, which is below the range
}

TEST(NovelOpeningTexts, CaptionPanesAndExtension) {
  EXPECT_EQ(NovelCaption("书"), "书 - VelmoraTXT小说阅读器 v4.012");
  EXPECT_EQ(NovelNamePaneText("书"), "小说名：书");
  EXPECT_EQ(CharCountPaneText(0), "字数：0");
  // The byte count is halved and rounded down: 3 gives 1, and 1048577 gives 524288.
  EXPECT_EQ(CharCountPaneText(3), "字数：1");
  EXPECT_EQ(CharCountPaneText(1048577), "字数：524288");
  EXPECT_TRUE(IsKnownMethod("支持分卷"));
  // Method names must match exactly; a trailing space makes one unknown.
  EXPECT_FALSE(IsKnownMethod("直接分页 "));
  for (const char* yes : {"/a.txt", "/a.TxT", "/书.txt"}) EXPECT_TRUE(HasNovelExtension(yes)) << yes;
  // Only a final ".txt", in any letter case, counts.
  for (const char* no : {"/a.txt.bak", "/atxt", "", "/a.tx"}) EXPECT_FALSE(HasNovelExtension(no)) << no;
}

}  // namespace
}  // namespace vm
