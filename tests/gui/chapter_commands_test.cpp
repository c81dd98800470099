// "跳转到章节…" and "章节检查…" in the real main window: the box over the tree chooses a chapter
// by its number or words and shows it; the check's dialog lists the findings of the open
// novel and a finding shows its chapter; a novel without findings is said so.
#include "ui/chapter_commands.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/textctrl.h>

#include <memory>

#include "core/ini_store.h"
#include "gui/main_window_fixture.h"
#include "ui/chapter_check_dialog.h"
#include "ui/chapter_jump_box.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"

namespace vm::ui {
namespace {

class ChapterCommandsTest : public MainWindowTest {
 protected:
  MainWindow& OpenBook(const std::string& text) {
    const std::string path = WriteNovel("检查.txt", text);
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "检查"));
    return Open({path});
  }
};

constexpr const char* kGapAndRepeat =
    "第一章 风起\r\n青萍之末。\r\n"
    "第二章 云涌\r\n山雨欲来。\r\n"
    "第二章 云涌\r\n山雨欲来。\r\n"
    "第四章 夜行\r\n星河欲转。\r\n";

TEST_F(ChapterCommandsTest, ListsTheFindingsAndShowsTheChosenChapter) {
  MainWindow& window = OpenBook(kGapAndRepeat);
  ASSERT_TRUE(test::PumpUntil([&] { return window.Tree().MirroredCount() == 5; }));
  window.Tree().SelectItem(1);
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));

  test::WhenDialogShown answer("ChapterCheckDialog", [&](wxDialog& dialog) {
    auto& check = static_cast<ChapterCheckDialog&>(dialog);
    EXPECT_EQ(Gb(dialog.GetTitle()), "章节检查");
    auto* summary = test::FindChild(&dialog, Wx("检查结果"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(Gb(summary->GetLabel()), "章节检查：缺1章，重复1章");
    auto* list = dynamic_cast<wxListCtrl*>(test::FindChild(&dialog, Wx("章节检查结果")));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(Gb(list->GetItemText(0, 0)), "重复");
    EXPECT_EQ(Gb(list->GetItemText(0, 1)), "第二章 云涌");
    EXPECT_EQ(Gb(list->GetItemText(1, 2)), "缺第3章");
    // Activating the missing chapter's finding shows the chapter after the gap.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 1;
    list->ProcessWindowEvent(activated);
    EXPECT_EQ(window.Reading().SelectedItem(), 4);
    check.ShowFinding(0);
    EXPECT_EQ(window.Reading().SelectedItem(), 3);
    dialog.EndModal(wxID_CANCEL);
  });
  Choose(window, menu_id::kChapterCheck);
  EXPECT_TRUE(answer.Fired());
  EXPECT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_EQ(window.Reading().SelectedItem(), 3);
}

TEST_F(ChapterCommandsTest, NovelWithoutFindingsIsSaidSo) {
  MainWindow& window = OpenBook(kThreeChapters);
  ASSERT_TRUE(test::PumpUntil([&] { return window.Tree().MirroredCount() == 4; }));
  prompt_.AnswerNext(PromptAnswer::Ok);
  Choose(window, menu_id::kChapterCheck);
  ASSERT_FALSE(prompt_.Asked().empty());
  EXPECT_EQ(prompt_.Asked().back().text, kNothingFoundMessage);
}

TEST_F(ChapterCommandsTest, JumpBoxShowsTheChapterTypedByNumberOrWords) {
  MainWindow& window = OpenBook(kThreeChapters);
  ASSERT_TRUE(test::PumpUntil([&] { return window.Tree().MirroredCount() == 4; }));
  window.Tree().SelectItem(1);
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));

  Choose(window, menu_id::kJumpToChapter);
  ChapterJumpBox* box = window.Chapters().JumpBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->IsShown());
  auto* edit = dynamic_cast<wxTextCtrl*>(test::FindChild(box, Wx("跳转框")));
  ASSERT_TRUE(edit);
  EXPECT_EQ(box->ShownCount(), 4) << "an empty box lists every item";
  // The box lies over the tree.
  const wxRect tree = window.Tree().GetScreenRect();
  EXPECT_TRUE(tree.Contains(box->GetScreenPosition())) << box->GetScreenPosition().x;

  edit->SetValue(Wx("三"));
  EXPECT_EQ(box->Chosen(), 3);
  EXPECT_EQ(box->StatusText(), wxString());
  // A number past the last chapter says so under the box.
  edit->SetValue(Wx("9"));
  EXPECT_EQ(box->ShownCount(), 0);
  EXPECT_EQ(box->StatusText(), Wx("没有第9章\n最后一章是第3章"));
  edit->SetValue(Wx("云涌"));
  EXPECT_EQ(box->StatusText(), wxString());
  EXPECT_EQ(box->ShownCount(), 1);
  EXPECT_EQ(box->Chosen(), 2);
  // Enter in the edit box shows it and closes the box.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
  enter.SetEventObject(edit);
  edit->ProcessWindowEvent(enter);
  EXPECT_EQ(window.Reading().SelectedItem(), 2);
  EXPECT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_TRUE(test::PumpUntil([&] { return window.Chapters().JumpBox() == nullptr; }));

  // Escape closes it without moving.
  Choose(window, menu_id::kJumpToChapter);
  box = window.Chapters().JumpBox();
  ASSERT_TRUE(box);
  box->Type(Wx("第3章"));
  EXPECT_EQ(box->Chosen(), 3);
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  box->ProcessWindowEvent(escape);
  EXPECT_TRUE(test::PumpUntil([&] { return window.Chapters().JumpBox() == nullptr; }));
  EXPECT_EQ(window.Reading().SelectedItem(), 2);

  // Opening another novel closes an open box: its items belong to the old tree.
  Choose(window, menu_id::kJumpToChapter);
  ASSERT_TRUE(window.Chapters().JumpBox());
  const std::string other = WriteNovel("另一本.txt", kNovel);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(other), "设定", "小说名称", "另一本"));
  window.OpenNovel(other);
  EXPECT_TRUE(test::PumpUntil([&] { return window.Chapters().JumpBox() == nullptr; }));
}

// Ctrl+G is the menu item's accelerator.
TEST_F(ChapterCommandsTest, JumpHasItsMenuItemAndCtrlG) {
  MainWindow& window = OpenBook(kThreeChapters);
  wxMenuItem* item = window.GetMenuBar()->FindItem(menu_id::kJumpToChapter);
  ASSERT_TRUE(item);
  EXPECT_EQ(Gb(item->GetItemLabelText()), "跳转到章节…");
  std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
  ASSERT_TRUE(accel);
  EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(accel->GetKeyCode(), 'G');
  ASSERT_TRUE(window.GetMenuBar()->FindItem(menu_id::kChapterCheck));
}

}  // namespace
}  // namespace vm::ui
