/*
 * Connects the Bookmarks logic to the main window. Menu commands go to the logic, which calls back
 * through this object as both its menu view and its tree to read or move the reading place. Each
 * tree access first syncs the ChapterTreeView with the model, so the item indexes it hands over or
 * receives name current items.
 */
#include "ui/bookmark_menu.h"

#include "ui/chapter_tree_view.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"

namespace vm::ui {

WxBookmarkMenu::WxBookmarkMenu(wxFrame& frame, MainMenu& menu, const ReaderState& state, const ChapterTree& model,
                               ChapterTreeView& tree, PageReading& reading, UserPrompt& prompt)
    : frame_(frame),
      menu_(menu),
      tree_(tree),
      reading_(reading),
      logic_(state.novelSettingsPath, model, *this, *this, prompt) {}

void WxBookmarkMenu::Bind() {
  frame_.Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { logic_.Add(); }, menu_id::kBookmarkAdd);
  // Slot items have consecutive ids: slot 1 is kNoBookmark itself, so slot 3 is kNoBookmark + 2.
  for (int slot = 1; slot <= kBookmarkSlotCount; ++slot)
    frame_.Bind(
        wxEVT_MENU, [this, slot](wxCommandEvent&) { logic_.Follow(slot); }, menu_id::kNoBookmark + slot - 1);
}

void WxBookmarkMenu::ShowBookmarkSlots(const BookmarkSlots& slots) { menu_.ShowBookmarkSlots(slots); }

int WxBookmarkMenu::CurrentItem() {
  tree_.Sync();
  return reading_.SelectedItem();
}

void WxBookmarkMenu::GoToItem(int index) {
  tree_.Sync();
  reading_.SelectItem(index);
  reading_.Navigator().ShowSelectedPage();
}

int64_t WxBookmarkMenu::CurrentPlace() { return reading_.Navigator().ReadPlace(); }

bool WxBookmarkMenu::GoToPlace(int64_t place) {
  tree_.Sync();
  return reading_.Navigator().ShowPlace(place);
}

}  // namespace vm::ui
