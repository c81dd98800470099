/*
 * Tests the dialog shown the first time a novel is opened. FillFirstOpenDialog builds a
 * FirstOpenState from the program-wide Config.ini, optionally with a FirstOpenTarget carrying a
 * detected pagination suggestion. ConfirmFirstOpen validates that state and writes the novel's
 * settings under section 设定 of its .vmcfg. Every test gets a temporary directory holding both
 * paths, a ProgramState whose novel name is 书名, and a prompt fake that records messages and
 * replays queued answers. Filling resets program_.firstOpenConfirmed to 0, and an accepted OK sets
 * it to 1.
 */
#include "dialogs/first_open_dialog.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

class FirstOpenDialogTest : public ::testing::Test {
 protected:
  FirstOpenDialogTest() { program_.novelName = "书名"; }
  std::string Stored(const char* key) { return ReadSetting(novel_, "设定", key, "<none>"); }

  test::TempDir dir_;
  // The fixture never creates Config.ini, so a test that does not write it sees the dialog's
  // built-in defaults.
  std::string config_ = dir_.path() + "/Config.ini";
  std::string novel_ = dir_.path() + "/书名.vmcfg";
  ProgramState program_;
  test::QueuedPrompt prompt_;
};

TEST_F(FirstOpenDialogTest, OkWithoutChangesStoresTheDefaults) {
  // Set to 1 beforehand to show that filling resets it to 0.
  program_.firstOpenConfirmed = 1;
  FirstOpenState s = FillFirstOpenDialog(config_, program_.novelName, program_);
  EXPECT_EQ(program_.firstOpenConfirmed, 0);
  EXPECT_EQ(s.name, "书名");
  EXPECT_EQ(s.author, "小说作者");
  // The page box shows the default page expression as a template, with X for the digit group and *
  // for the title.
  EXPECT_EQ(s.panel.pageText, "第X章[ |　]*");
  EXPECT_TRUE(ConfirmFirstOpen(s, novel_, program_, prompt_));
  EXPECT_EQ(program_.firstOpenConfirmed, 1);
  EXPECT_EQ(Stored("小说名称"), "书名");
  EXPECT_EQ(Stored("分页方式"), "直接分页");
  EXPECT_EQ(Stored("页表达式"), keys::kDefaultPageExpression);
  EXPECT_EQ(Stored("卷表达式"), keys::kDefaultVolumeExpression);
  EXPECT_EQ(Stored("分页字数"), "10000");
  EXPECT_FALSE(FileExists(config_));  // the ConfigFile is not changed
  // The author box's default is shown but not written to the novel's file.
  EXPECT_EQ(ReadFileBytes(novel_).value_or("").find("小说作者"), std::string::npos);
}

// The heading detection's suggestion is preselected and stored by OK as it stands; what it
// leaves open comes from the program-wide settings.
TEST_F(FirstOpenDialogTest, TheSuggestionIsPreselected) {
  const std::string volume = "卷([0-9|零○一二三四五六七八九十百千两]{1,10})[ |　](.*?)\\n";
  // The target's fields, in order, are the name, the novel's settings path, the suggested method,
  // the page and volume expressions and a summary. A trailing true marks a found table of
  // contents.
  FirstOpenState s = FillFirstOpenDialog(
      config_,
      FirstOpenTarget{"书名", novel_, "支持分卷", keys::kDefaultPageExpression, volume, "找到 12 个章节标题，3 个分卷"},
      program_);
  EXPECT_TRUE(s.panel.volumes);
  EXPECT_EQ(s.panel.volumeText, "卷X[ |　]*");
  EXPECT_EQ(s.summary, "找到 12 个章节标题，3 个分卷");
  // This target has no contents flag, so skipContents stays false and is stored as 0.
  EXPECT_FALSE(s.panel.skipContents);
  EXPECT_TRUE(ConfirmFirstOpen(s, novel_, program_, prompt_));
  EXPECT_EQ(Stored("分页方式"), "支持分卷");
  EXPECT_EQ(Stored("跳过目录"), "0");
  EXPECT_EQ(Stored("卷表达式"), volume);
  EXPECT_EQ(Stored("页表达式"), keys::kDefaultPageExpression);

  FirstOpenState bySize =
      FillFirstOpenDialog(config_, FirstOpenTarget{"书名", novel_, "按字数分", "", "", "没有"}, program_);
  EXPECT_TRUE(bySize.panel.bySize);
  EXPECT_TRUE(ConfirmFirstOpen(bySize, novel_, program_, prompt_));
  EXPECT_EQ(Stored("分页方式"), "按字数分");
  EXPECT_EQ(Stored("页表达式"), keys::kDefaultPageExpression);

  // A table of contents was found: the box is checked, and stored as the user leaves it.
  FirstOpenTarget withContents{"书名", novel_, "直接分页", "", "", "找到 5 个章节标题，开头有 5 章的目录", true};
  // The contents flag both checks and enables the box. What gets stored is the box's state at OK,
  // not the flag itself.
  FirstOpenState contents = FillFirstOpenDialog(config_, withContents, program_);
  EXPECT_TRUE(contents.panel.skipContents);
  EXPECT_TRUE(contents.panel.skipContentsEnabled);
  EXPECT_TRUE(ConfirmFirstOpen(contents, novel_, program_, prompt_));
  EXPECT_EQ(Stored("跳过目录"), "1");
  contents = FillFirstOpenDialog(config_, withContents, program_);
  contents.panel.skipContents = false;
  EXPECT_TRUE(ConfirmFirstOpen(contents, novel_, program_, prompt_));
  EXPECT_EQ(Stored("跳过目录"), "0");
}

TEST_F(FirstOpenDialogTest, BySizeProgramWideOpensWithOnlyThePageSizeEnabled) {
  // A program-wide 按字数分 disables every control except the page size box.
  WriteSetting(config_, "程序", "分页方式", "按字数分");
  WriteSetting(config_, "程序", "分页字数", "8000");
  FirstOpenState s = FillFirstOpenDialog(config_, program_.novelName, program_);
  EXPECT_TRUE(s.panel.bySize);
  EXPECT_TRUE(s.panel.pageSizeEnabled);
  EXPECT_FALSE(s.panel.pageComboEnabled || s.panel.volumeComboEnabled || s.panel.expertEnabled ||
               s.panel.volumesEnabled || s.panel.pageLinkEnabled || s.panel.volumeLinkEnabled);
  EXPECT_EQ(s.panel.pageSize, "8000");
  s.panel.pageSize = "5000";
  s.name = "另一个名字";
  // The result is ignored because 5000 is in range; the test checks what gets written.
  ConfirmFirstOpen(s, novel_, program_, prompt_);
  EXPECT_EQ(Stored("分页方式"), "按字数分");
  EXPECT_EQ(Stored("分页字数"), "5000");
  EXPECT_EQ(Stored("小说名称"), "另一个名字");
  // The typed name goes only into 小说名称 of the settings file, while ProgramState keeps the name
  // derived from the file.
  EXPECT_EQ(program_.novelName, "书名");  // the display name stays the derived one
}

// The page size has the range of the settings dialog's: the bounds are taken, just outside
// each is refused with the field and the range named, and nothing is written.
TEST_F(FirstOpenDialogTest, APageSizeOutsideItsRangeIsRefused) {
  // The bounds 500 and 100000000 are accepted. One below, one above, zero and an empty field are
  // refused.
  const struct {
    const char* size;
    bool accepted;
  } cases[] = {{"499", false}, {"0", false}, {"100000001", false}, {"", false}, {"500", true}, {"100000000", true}};
  for (const auto& c : cases) {
    // The file is removed each round, so FileExists shows whether this round's OK wrote anything.
    RemoveFile(novel_);
    prompt_.shown.clear();
    FirstOpenState s = FillFirstOpenDialog(config_, program_.novelName, program_);
    s.panel.pageSize = c.size;
    EXPECT_EQ(ConfirmFirstOpen(s, novel_, program_, prompt_), c.accepted) << c.size;
    // Each fill resets firstOpenConfirmed to 0, and only an accepted size moves it to 1.
    EXPECT_EQ(program_.firstOpenConfirmed, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_EQ(Stored("分页字数"), c.size);
      EXPECT_TRUE(prompt_.shown.empty());
      continue;
    }
    EXPECT_FALSE(FileExists(novel_));
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].title, "错误");
    EXPECT_NE(prompt_.shown[0].text.find("“按字数”分页的每页字节数"), std::string::npos);
  }
  // A page size edited by hand into the ConfigFile shows as its nearest bound.
  WriteSetting(config_, "程序", "分页字数", "3");
  // Out-of-range stored sizes are clamped on fill: 3 shows as 500 and 999999999 as 100000000.
  EXPECT_EQ(FillFirstOpenDialog(config_, program_.novelName, program_).panel.pageSize, "500");
  WriteSetting(config_, "程序", "分页字数", "999999999");
  EXPECT_EQ(FillFirstOpenDialog(config_, program_.novelName, program_).panel.pageSize, "100000000");
}

TEST_F(FirstOpenDialogTest, VolumesAndExpertModeAreStored) {
  FirstOpenState s = FillFirstOpenDialog(config_, program_.novelName, program_);
  s.panel.volumes = true;
  // Each box is toggled by setting its field and then calling its Click handler, as the window
  // does after a click.
  ClickVolumes(s.panel);
  s.panel.expert = true;
  ClickExpert(s.panel);
  // In expert mode the volume text is stored exactly as typed, with no template conversion.
  s.panel.volumeText = "^卷.*\\n";
  ConfirmFirstOpen(s, novel_, program_, prompt_);
  EXPECT_EQ(Stored("分页方式"), "支持分卷");
  EXPECT_EQ(Stored("卷表达式"), "^卷.*\\n");
  EXPECT_EQ(Stored("页表达式"), keys::kDefaultPageExpression);
}

TEST_F(FirstOpenDialogTest, CancelAsksAndOnlyYesCloses) {
  FirstOpenState s = FillFirstOpenDialog(config_, program_.novelName, program_);
  s.name = "typed";
  // The answers are used in order. No keeps the dialog and the typed state; Yes closes it and
  // resets firstOpenConfirmed.
  prompt_.answers = {PromptAnswer::No, PromptAnswer::Yes};
  EXPECT_FALSE(CancelFirstOpen(program_, prompt_));
  EXPECT_EQ(s.name, "typed");
  program_.firstOpenConfirmed = 1;
  EXPECT_TRUE(CancelFirstOpen(program_, prompt_));
  EXPECT_EQ(program_.firstOpenConfirmed, 0);
  ASSERT_EQ(prompt_.shown.size(), 2u);
  EXPECT_EQ(prompt_.shown[0].text, "是否取消该小说的打开？");
  EXPECT_EQ(prompt_.shown[0].title, "询问");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Question);
  EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::YesNo);
  // Neither answer writes the novel's settings file.
  EXPECT_FALSE(FileExists(novel_));
}

TEST_F(FirstOpenDialogTest, EnteringABoxColoursItAndSelectsItsTextAfterTheTimer) {
  // Nothing has focus yet, so the timer has no box to select.
  FirstOpenState s = FillFirstOpenDialog(config_, program_.novelName, program_);
  EXPECT_EQ(SelectAllTimerFired(s), FirstOpenBox::None);
  BoxGotFocus(s, FirstOpenBox::Author);
  // The focused box turns red (0xFF0000) and the other one grey (0x808080). Focus starts the
  // timer, and when it fires it returns the box whose text to select and stops.
  EXPECT_EQ(s.authorColour, 0xFF0000u);
  EXPECT_EQ(s.nameColour, 0x808080u);
  EXPECT_TRUE(s.timerRunning);
  EXPECT_EQ(SelectAllTimerFired(s), FirstOpenBox::Author);
  EXPECT_FALSE(s.timerRunning);
  BoxLostFocus(s, FirstOpenBox::Author);
  BoxGotFocus(s, FirstOpenBox::Name);
  EXPECT_EQ(s.authorColour, 0x808080u);
  EXPECT_EQ(s.nameColour, 0xFF0000u);
  EXPECT_EQ(SelectAllTimerFired(s), FirstOpenBox::Name);
}

}  // namespace
}  // namespace vm
