// The tree "树型框1": a mirror of the ChapterTree model. Sync() brings the widget up to the
// model: it drops everything after the model was cleared and appends the items added since
// the last call, frozen, so a long load can call it often while the tree grows.
#pragma once

#include <wx/treectrl.h>

#include <cstdint>
#include <vector>

#include "pagination/chapter_tree.h"

namespace vm::ui {

class ChapterTreeView final : public wxTreeCtrl {
 public:
  ChapterTreeView(wxWindow* parent, const ChapterTree& model);

  void Sync();
  int MirroredCount() const { return static_cast<int>(ids_.size()); }
  // The model index of a widget item, -1 for none.
  int IndexOf(const wxTreeItemId& id) const;
  wxTreeItemId IdOf(int index) const { return ids_[static_cast<size_t>(index)]; }

 private:
  const ChapterTree& model_;
  wxTreeItemId root_;
  std::vector<wxTreeItemId> ids_;
  uint64_t clearCount_;
};

}  // namespace vm::ui
