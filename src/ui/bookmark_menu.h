// The bookmarks in the main window: the Bookmarks model mirrored into the slots of the menu
// "书签(&M)", "添加(&N)" (Ctrl+N) and the ten slot items. Following a bookmark selects its
// tree item and shows its page.
#pragma once

#include <wx/frame.h>

#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "view/bookmarks.h"

namespace vm::ui {

class ChapterTreeView;
class MainMenu;
class PageReading;

class WxBookmarkMenu final : public BookmarkMenuView, public BookmarkTree {
 public:
  // All must outlive this object; `frame` carries the menu bar of `menu`.
  WxBookmarkMenu(wxFrame& frame, MainMenu& menu, const ReaderState& state, const ChapterTree& model,
                 ChapterTreeView& tree, PageReading& reading, UserPrompt& prompt);
  void Bind();

  Bookmarks& Logic() { return logic_; }

  // BookmarkMenuView
  void ShowBookmarkSlots(const BookmarkSlots& slots) override;
  // BookmarkTree
  int CurrentItem() override;
  void GoToItem(int index) override;
  int64_t CurrentPlace() override;
  bool GoToPlace(int64_t place) override;

 private:
  wxFrame& frame_;
  MainMenu& menu_;
  ChapterTreeView& tree_;
  PageReading& reading_;
  Bookmarks logic_;
};

}  // namespace vm::ui
