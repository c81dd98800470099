// The tree "树型框1": a view of the ChapterTree model that draws only the rows on screen, so a
// novel of hundreds of thousands of chapters shows and scrolls at once. Items are addressed
// by their model index everywhere; the widget keeps per item only its links, whether it is
// expanded and its pictures, and the list of visible rows.
//
// Sync() brings the view up to the model: it drops everything after the model was cleared
// and takes in the items added since the last call, so a long load can call it often while
// the tree grows. A new item starts collapsed, as in a tree control. The user's actions and
// painting catch up with a model that was cleared meanwhile before they use it.
//
// The user moves the selection with the mouse or the keys (Up/Down/PageUp/PageDown/Home/End;
// Left/Right/+/-/Enter or a double click collapse and expand). Every change of the selection,
// by the user or by SelectItem, sends kEvtChapterSelected (a wxCommandEvent whose GetInt() is
// the model index) to the window's handlers.
#pragma once

#include <wx/event.h>
#include <wx/imaglist.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "pagination/chapter_tree.h"

namespace vm::ui {

wxDECLARE_EVENT(kEvtChapterSelected, wxCommandEvent);

class ChapterTreeView final : public wxScrolled<wxWindow> {
 public:
  ChapterTreeView(wxWindow* parent, const ChapterTree& model);

  void Sync();
  int MirroredCount() const { return static_cast<int>(nodes_.size()); }

  // The selected item's model index, -1 for none (also once the model has been cleared). It
  // stays selected when a collapse hides it.
  int Selection() const { return Stale() ? -1 : selected_; }
  // Selects the item (nothing for an index outside the mirrored items), expands its
  // ancestors and scrolls it into view; sends kEvtChapterSelected when the selection changed.
  void SelectItem(int index);

  void Expand(int index);
  void Collapse(int index);
  bool IsExpanded(int index) const;
  bool HasChildren(int index) const;

  // The pictures of an item by their number in the image list, selected or not.
  void SetItemImages(int index, int image, int selectedImage);
  int ItemImage(int index, bool selected) const;
  wxString ItemText(int index) const;
  // The width a row needs to show `title` whole at `depth` (0 for a root), picture included.
  int RowWidth(const wxString& title, int depth) const;

  // The visible rows (roots, and the children of expanded items), top to bottom.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int IndexAtRow(int row) const { return rows_[static_cast<size_t>(row)]; }
  // The row showing the item, -1 when it is hidden under a collapsed ancestor.
  int RowOf(int index) const;
  // The rows the window shows now, first and last (partly) visible.
  int FirstVisibleRow() const;
  int LastVisibleRow() const;
  int RowHeight() const { return rowHeight_; }

 private:
  // The view keeps the structure itself: between a clear of the model and the next Sync it
  // must still paint and answer from what it mirrored, reading the model only for texts.
  struct Node {
    int32_t parent = kNoParent;
    int32_t firstChild = -1;
    int32_t lastChild = -1;
    int32_t nextSibling = -1;
    uint8_t depth = 0;
    bool expanded = false;
    int8_t image = kItemImage;
    int8_t selectedImage = kItemImage;
  };

  void TakeIn(int index);
  bool IsVisible(int index) const;
  int ParentOf(int index) const { return nodes_[static_cast<size_t>(index)].parent; }
  bool Stale() const { return clearCount_ != model_.ClearCount(); }
  // Appends the visible descendants of `index` to `out`, in order.
  void CollectVisible(int index, std::vector<int32_t>& out) const;
  void RowsChanged();
  void MeasureWidest();
  void ScrollRowIntoView(int row);
  void Choose(int index);
  void MoveToRow(int row);
  int CursorRow() const;
  int RowsPerPage() const;

  void OnPaint(wxPaintEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  int RowAtPoint(const wxPoint& point) const;
  // Left edge (unscrolled) of a row's expander; the picture and the text follow it.
  int ExpanderLeft(int index) const;

  const ChapterTree& model_;
  uint64_t clearCount_;
  std::unique_ptr<wxImageList> images_;
  std::vector<Node> nodes_;
  std::vector<int32_t> rows_;
  int32_t firstRoot_ = -1;
  int32_t lastRoot_ = -1;
  int selected_ = -1;
  int rowHeight_ = 18;
  int widestIndex_ = -1;  // the item with the longest text, which sets the scrollable width
  size_t widestBytes_ = 0;
  int maxDepth_ = 0;
};

}  // namespace vm::ui
