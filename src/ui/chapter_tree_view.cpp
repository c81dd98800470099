#include "ui/chapter_tree_view.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>

#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// The pictures by number: 0 unused, 1 the selected read page, 2 a page, 3 a volume or the
// root "正文", 4 a page that has been read.
wxImageList* NewTreeImages() {
  const wxSize size(16, 16);
  auto* images = new wxImageList(size.x, size.y, true, 5);
  const wxArtID art[] = {wxART_NORMAL_FILE, wxART_TICK_MARK, wxART_NORMAL_FILE, wxART_FOLDER, wxART_TICK_MARK};
  for (const wxArtID& id : art) images->Add(wxArtProvider::GetBitmap(id, wxART_OTHER, size));
  return images;
}

}  // namespace

ChapterTreeView::ChapterTreeView(wxWindow* parent, const ChapterTree& model)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(160, 328),
                 wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE),
      model_(model),
      clearCount_(model.ClearCount()) {
  SetName("树型框1");
  AssignImageList(NewTreeImages());
  root_ = AddRoot("");
}

void ChapterTreeView::Sync() {
  bool rebuilt = clearCount_ != model_.ClearCount();
  if (!rebuilt && MirroredCount() == model_.Count()) return;
  Freeze();
  if (rebuilt) {
    DeleteChildren(root_);
    ids_.clear();
    clearCount_ = model_.ClearCount();
  }
  ids_.reserve(static_cast<size_t>(model_.Count()));
  for (int i = MirroredCount(); i < model_.Count(); ++i) {
    const ChapterTreeItem& item = model_.Item(i);
    wxTreeItemId parent = item.parent == kNoParent ? root_ : ids_[static_cast<size_t>(item.parent)];
    ids_.push_back(AppendItem(parent, Wx(item.text), item.image, item.selectedImage));
  }
  Thaw();
}

int ChapterTreeView::IndexOf(const wxTreeItemId& id) const {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == id) return static_cast<int>(i);
  return -1;
}

}  // namespace vm::ui
