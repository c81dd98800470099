// Opening a novel in the real window: a UTF-8 novel reads like its GBK original, the tree is
// open and the first chapter is on the page, a root shows its first chapter, and the menu
// "编码" reads the novel again in the chosen encoding.
#include <gtest/gtest.h>
#include <wx/display.h>

#include "core/encoding.h"
#include "core/ini_store.h"
#include "gui/main_window_fixture.h"
#include "ui/main_menu.h"
#include "ui/main_status_bar.h"
#include "ui/web_page_view.h"
#include "window/window_placement.h"

namespace vm::ui {
namespace {

constexpr const char* kChapters =
    "第一章 风起\r\n青萍之末。\r\n"
    "第二章 云涌\r\n山雨欲来。\r\n"
    "第三章 夜行\r\n星河欲转。\r\n";

class LandingTest : public MainWindowTest {};

TEST_F(LandingTest, AUtf8NovelOpensWithItsChaptersAndItsFirstPage) {
  std::string path = WriteNovel("风云.txt", GbToUtf8(kChapters));
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "风云"));
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  window.Session().OpenNovel(path);
  window.Tree().Sync();

  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 风起", "第二章 云涌", "第三章 夜行"}));
  EXPECT_TRUE(window.Tree().IsExpanded(0));
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
  EXPECT_NE(Gb(window.Status().GetStatusText(1)).find("UTF-8"), std::string::npos);

  // The root shows its first chapter, not the template's placeholders.
  window.Tree().SelectItem(3);
  ASSERT_TRUE(WaitForPage(window, "第三章 夜行", "星河欲转"));
  window.Tree().SelectItem(0);
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));

  // Read as GBK, the UTF-8 bytes are mostly invalid and hold no heading ("分页失败...",
  // answered No): the status bar says so, the choice is kept, and "自动" brings the
  // chapters back.
  prompt_.AnswerNext(PromptAnswer::No);
  Choose(window, menu_id::kEncodingAuto + static_cast<int>(EncodingChoice::Gbk));
  EXPECT_NE(Gb(window.Status().GetStatusText(1)).find("无法识别"), std::string::npos);
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(path), "设定", "文本编码"), "gbk");
  EXPECT_TRUE(window.GetMenuBar()->IsChecked(menu_id::kEncodingAuto + static_cast<int>(EncodingChoice::Gbk)));
  Choose(window, menu_id::kEncodingAuto);
  window.Tree().Sync();
  EXPECT_EQ(TreeTexts().size(), 4u);
  EXPECT_TRUE(window.GetMenuBar()->IsChecked(menu_id::kEncodingAuto));
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(path), "设定", "文本编码"), "");
}

// The first time, the window takes the size made for the screen; closed and opened again,
// it comes back where it was.
TEST_F(LandingTest, TheWindowOpensSizedForTheScreenAndKeepsItsPlace) {
  MainWindow& window = Open();
  ASSERT_TRUE(started_);
  wxRect screen = wxDisplay(0u).GetClientArea();
  const WindowRect first = FirstWindowPlace({screen.x, screen.y, screen.width, screen.height});
  EXPECT_NEAR(window.GetSize().GetWidth(), first.width, 40);
  EXPECT_NEAR(window.GetSize().GetHeight(), first.height, 60);
  window.Move(100, 80);
  window.SetClientSize(700, 500);
  test::PumpUntil([&] { return window.GetClientSize() == wxSize(700, 500); });
  window.Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
  EXPECT_NE(ReadSetting(state_.paths.configFile, "程序", "窗口位置").find(",700,500"), std::string::npos);

  MainWindow& again = Open();
  ASSERT_TRUE(started_);
  EXPECT_EQ(again.GetClientSize(), wxSize(700, 500));
}

}  // namespace
}  // namespace vm::ui
