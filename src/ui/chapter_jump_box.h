// The box of "跳转到章节…" (Ctrl+G): a small borderless window over the chapter tree with an
// edit box and the items that answer what is typed (ChapterJumpIndex); Up/Down/PageUp/PageDown
// move the choice, Enter (or a double click) shows the chosen item and closes the box, Escape
// closes it.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>

#include "pagination/chapter_tree.h"
#include "view/chapter_jump.h"

namespace vm::ui {

class ChapterJumpBox final : public wxDialog {
 public:
  // `tree` and `index` must outlive the box; `index` fits `tree`. `show` is called with the
  // item Enter chose. A new split of the tree closes the box.
  ChapterJumpBox(wxWindow* parent, const ChapterTree& tree, const ChapterJumpIndex& index,
                 std::function<void(int item)> show);

  // What typing `text` into the box does.
  void Type(const wxString& text);
  // What Enter does: shows the chosen item (if any) and closes the box.
  void Confirm();
  int Chosen() const { return chosen_; }
  int ShownCount() const { return static_cast<int>(result_.items.size()); }
  // What the box says under the typed text ("没有第600章", "最后一章是第312章"), as shown.
  wxString StatusText() const { return status_->GetLabel(); }

 private:
  class ItemList;
  void Filter();
  void Choose(int row);

  const ChapterTree& tree_;
  const ChapterJumpIndex& index_;
  std::function<void(int)> show_;
  ChapterJumpResult result_;
  int chosen_ = -1;     // the item Enter shows
  int chosenRow_ = -1;  // its row in the list
  uint64_t split_;      // the tree's ClearCount the index was built for
  wxTextCtrl* box_;
  wxStaticText* status_;
  ItemList* list_;
};

}  // namespace vm::ui
