/*
 * Draws the chapter tree in its own scrolled window, mirroring a ChapterTree model instead of
 * holding its own items. Each model item becomes a Node linked to its parent, its first and last
 * child and its next sibling. rows_ lists, in display order, the indexes of the items whose
 * ancestors are all expanded. The model only grows or is cleared: Sync drops everything after a
 * clear and takes in the items added since, and the methods that read nodes sync first when Stale.
 * Painting covers only the rows in the update region, and each change of selection sends
 * kEvtChapterSelected carrying the item index.
 */
#include "ui/chapter_tree_view.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

#include "ui/wx_text.h"

namespace vm::ui {

wxDEFINE_EVENT(kEvtChapterSelected, wxCommandEvent);

namespace {

constexpr int kImageSize = 16;
constexpr int kIndent = 16;      // per level, the width of an expander
constexpr int kMargin = 2;       // left of the first level
constexpr int kTextGap = 4;      // between the picture and the text
constexpr int kScrollUnitX = 8;  // horizontal scrolling step in pixels

// The pictures by number: 0 unused, 1 the selected read page, 2 a page, 3 a volume or the
// root "正文", 4 a page that has been read.
std::unique_ptr<wxImageList> NewTreeImages() {
  const wxSize size(kImageSize, kImageSize);
  // Five masked slots, so positions 0 to 4 match the picture numbers above; slot 0 is filled only
  // to keep them in step.
  auto images = std::make_unique<wxImageList>(size.x, size.y, true, 5);
  const wxArtID art[] = {wxART_NORMAL_FILE, wxART_TICK_MARK, wxART_NORMAL_FILE, wxART_FOLDER, wxART_TICK_MARK};
  for (const wxArtID& id : art) images->Add(wxArtProvider::GetBitmap(id, wxART_OTHER, size));
  return images;
}

}  // namespace

ChapterTreeView::ChapterTreeView(wxWindow* parent, const ChapterTree& model)
    : wxScrolled<wxWindow>(parent, wxID_ANY, wxDefaultPosition, wxSize(160, 328),
                           wxVSCROLL | wxHSCROLL | wxBORDER_THEME | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE,
                           "树型框1"),
      model_(model),
      clearCount_(model.ClearCount()),
      images_(NewTreeImages()) {
  SetName("树型框1");
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
  // A row is the taller of the text and a picture, plus 4 pixels: for example, a 15-pixel font
  // gives 20-pixel rows.
  rowHeight_ = std::max(GetCharHeight(), kImageSize) + 4;
  // Vertical scroll units are whole rows, so the view start's y is the first visible row;
  // horizontal units are 8 pixels.
  SetScrollRate(kScrollUnitX, rowHeight_);
  Bind(wxEVT_PAINT, &ChapterTreeView::OnPaint, this);
  Bind(wxEVT_KEY_DOWN, &ChapterTreeView::OnKeyDown, this);
  Bind(wxEVT_CHAR, &ChapterTreeView::OnChar, this);
  Bind(wxEVT_LEFT_DOWN, &ChapterTreeView::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &ChapterTreeView::OnDoubleClick, this);
  // Focus changes repaint because the selection's colours depend on focus.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    Refresh();
    e.Skip();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    Refresh();
    e.Skip();
  });
  // Only the scroll size and a repaint are set here; nodes are taken in by the first Sync.
  RowsChanged();
}

void ChapterTreeView::Sync() {
  bool changed = false;
  // A new ClearCount means the model was cleared: every node, row and width measurement names old
  // items, so all are dropped and the view returns to the top.
  if (clearCount_ != model_.ClearCount()) {
    nodes_.clear();
    rows_.clear();
    firstRoot_ = lastRoot_ = -1;
    selected_ = -1;
    widestIndex_ = -1;
    widestBytes_ = 0;
    maxDepth_ = 0;
    clearCount_ = model_.ClearCount();
    Scroll(0, 0);
    changed = true;
  }
  const int count = model_.Count();
  // Items are only appended, so those from MirroredCount() up to count are the new ones, taken in
  // by index. TakeIn reads the parent's node, so each parent must come before its children.
  if (MirroredCount() < count) {
    nodes_.reserve(static_cast<size_t>(count));
    for (int i = MirroredCount(); i < count; ++i) TakeIn(i);
    changed = true;
  }
  if (changed) RowsChanged();
}

// Links item `index` as the last child of its parent, or as the last root, and gives it a row when
// all its ancestors are expanded.
void ChapterTreeView::TakeIn(int index) {
  const ChapterTreeItem item = model_.Item(index);
  Node node;
  node.parent = item.parent;
  node.image = static_cast<int8_t>(item.image);
  node.selectedImage = static_cast<int8_t>(item.selectedImage);
  const int parent = item.parent;
  if (parent < 0) {
    if (lastRoot_ >= 0)
      nodes_[static_cast<size_t>(lastRoot_)].nextSibling = index;
    else
      firstRoot_ = index;
    lastRoot_ = index;
  } else {
    Node& p = nodes_[static_cast<size_t>(parent)];
    node.depth = static_cast<uint8_t>(p.depth + 1);
    if (p.lastChild >= 0)
      nodes_[static_cast<size_t>(p.lastChild)].nextSibling = index;
    else
      p.firstChild = index;
    p.lastChild = index;
  }
  nodes_.push_back(node);
  maxDepth_ = std::max(maxDepth_, static_cast<int>(node.depth));
  // The widest item is picked by the byte length of its text, not by measured pixels, so a layout
  // measures only one text.
  if (item.text.size() > widestBytes_) {
    widestBytes_ = item.text.size();
    widestIndex_ = index;
  }
  // A hidden item gets no row; expanding its ancestors adds it later through CollectVisible.
  if (!IsVisible(index)) return;
  // A new item is the last of its parent's: its row follows the parent's visible subtree,
  // which in the usual order of adding ends the list.
  if (parent < 0 || rows_.empty()) {
    rows_.push_back(index);
    return;
  }
  // If the last row is the parent or one of its descendants, the new row goes at the end. For
  // example, with rows [0,1,2] where 2 is a child of 1, a new child of 1 is appended after 2.
  for (int a = rows_.back(); a >= 0; a = ParentOf(a)) {
    if (a == parent) {
      rows_.push_back(index);
      return;
    }
  }
  // Otherwise the parent's visible subtree ends at the first later row that is no deeper than the
  // parent, and the new row is inserted there.
  auto at = std::find(rows_.begin(), rows_.end(), parent);
  const int depth = nodes_[static_cast<size_t>(parent)].depth;
  for (++at; at != rows_.end() && nodes_[static_cast<size_t>(*at)].depth > depth; ++at) {
  }
  rows_.insert(at, index);
}

bool ChapterTreeView::IsVisible(int index) const {
  // Only the ancestors decide: the item's own expanded state does not count, and roots are always
  // visible.
  for (int p = ParentOf(index); p >= 0; p = ParentOf(p))
    if (!nodes_[static_cast<size_t>(p)].expanded) return false;
  return true;
}

bool ChapterTreeView::HasChildren(int index) const {
  return index >= 0 && index < MirroredCount() && nodes_[static_cast<size_t>(index)].firstChild >= 0;
}

bool ChapterTreeView::IsExpanded(int index) const {
  return index >= 0 && index < MirroredCount() && nodes_[static_cast<size_t>(index)].expanded;
}

// Appends, depth first, the children an expansion shows, going down only into children that are
// themselves expanded, so a subtree collapsed earlier stays collapsed.
void ChapterTreeView::CollectVisible(int index, std::vector<int32_t>& out) const {
  for (int c = nodes_[static_cast<size_t>(index)].firstChild; c >= 0; c = nodes_[static_cast<size_t>(c)].nextSibling) {
    out.push_back(c);
    if (nodes_[static_cast<size_t>(c)].expanded) CollectVisible(c, out);
  }
}

int ChapterTreeView::RowOf(int index) const {
  if (index < 0 || index >= MirroredCount() || !IsVisible(index)) return -1;
  // Children are added after their parent, so the rows run in index order; the search
  // checks that before trusting it.
  auto at = std::lower_bound(rows_.begin(), rows_.end(), index);
  if (at != rows_.end() && *at == index) return static_cast<int>(at - rows_.begin());
  at = std::find(rows_.begin(), rows_.end(), index);
  return at == rows_.end() ? -1 : static_cast<int>(at - rows_.begin());
}

void ChapterTreeView::Expand(int index) {
  if (Stale()) Sync();
  if (!HasChildren(index) || IsExpanded(index)) return;
  nodes_[static_cast<size_t>(index)].expanded = true;
  // A hidden item is marked expanded but gets no rows now; they appear when its ancestors are
  // expanded, since CollectVisible follows the expanded flags.
  const int row = RowOf(index);
  if (row < 0) return;
  std::vector<int32_t> shown;
  CollectVisible(index, shown);
  rows_.insert(rows_.begin() + row + 1, shown.begin(), shown.end());
  RowsChanged();
}

void ChapterTreeView::Collapse(int index) {
  if (Stale()) Sync();
  if (!IsExpanded(index)) return;
  nodes_[static_cast<size_t>(index)].expanded = false;
  const int row = RowOf(index);
  if (row < 0) return;
  const int depth = nodes_[static_cast<size_t>(index)].depth;
  size_t end = static_cast<size_t>(row) + 1;
  while (end < rows_.size() && nodes_[static_cast<size_t>(rows_[end])].depth > depth) ++end;
  rows_.erase(rows_.begin() + row + 1, rows_.begin() + static_cast<std::ptrdiff_t>(end));
  RowsChanged();
}

void ChapterTreeView::SetItemImages(int index, int image, int selectedImage) {
  if (Stale()) Sync();
  if (index < 0 || index >= MirroredCount()) return;
  Node& node = nodes_[static_cast<size_t>(index)];
  node.image = static_cast<int8_t>(image);
  node.selectedImage = static_cast<int8_t>(selectedImage);
  // Only a change on a row now on screen repaints; a hidden item's row of -1 lies below
  // FirstVisibleRow.
  if (const int row = RowOf(index); row >= FirstVisibleRow() && row <= LastVisibleRow()) Refresh();
}

int ChapterTreeView::ItemImage(int index, bool selected) const {
  const Node& node = nodes_[static_cast<size_t>(index)];
  return selected ? node.selectedImage : node.image;
}

wxString ChapterTreeView::ItemText(int index) const {
  // The text comes from the model, and only while the mirror matches it; otherwise it is empty.
  if (Stale() || index < 0 || index >= model_.Count()) return wxString();
  return Wx(model_.Text(index));
}

void ChapterTreeView::RowsChanged() {
  MeasureWidest();
  Refresh();
}

int ChapterTreeView::RowWidth(const wxString& title, int depth) const {
  // One indent per level plus one for the expander. For example, depth 2 with a 100-pixel title
  // gives 2 + 3*16 + 16 + 4 + 100 + 4 = 174.
  return kMargin + (depth + 1) * kIndent + kImageSize + kTextGap + GetTextExtent(title).x + kTextGap;
}

void ChapterTreeView::MeasureWidest() {
  // The longest text is paired with the deepest level even when they belong to different items,
  // giving at least the width that item's own row needs.
  const int width = widestIndex_ >= 0 ? RowWidth(ItemText(widestIndex_), maxDepth_) : 0;
  SetVirtualSize(width, RowCount() * rowHeight_);
}

int ChapterTreeView::FirstVisibleRow() const { return GetViewStart().y; }

int ChapterTreeView::LastVisibleRow() const {
  // The last row whose top lies inside the client area. For example, first row 10, client height
  // 95 and 20-pixel rows give 10 + 94/20 = 14.
  return std::min(RowCount() - 1, FirstVisibleRow() + std::max(GetClientSize().y - 1, 0) / rowHeight_);
}

// Only whole rows count, and at least 1, so paging always moves.
int ChapterTreeView::RowsPerPage() const { return std::max(GetClientSize().y / rowHeight_, 1); }

void ChapterTreeView::ScrollRowIntoView(int row) {
  if (row < 0) return;
  const int first = FirstVisibleRow();
  const int perPage = RowsPerPage();
  // Scrolls only as far as needed: a row above the view becomes the top row, and one below it
  // becomes the bottom row. An x of -1 keeps the horizontal position.
  if (row < first)
    Scroll(-1, row);
  else if (row >= first + perPage)
    Scroll(-1, row - perPage + 1);
}

void ChapterTreeView::SelectItem(int index) {
  if (Stale()) Sync();
  if (index < 0 || index >= MirroredCount()) return;
  std::vector<int> ancestors;
  for (int p = ParentOf(index); p >= 0; p = ParentOf(p)) ancestors.push_back(p);
  // Ancestors are expanded from the root down, so each Expand finds its item already in rows_ and
  // inserts its subtree at once.
  for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) Expand(*a);
  Choose(index);
}

void ChapterTreeView::Choose(int index) {
  ScrollRowIntoView(RowOf(index));
  // Scrolling comes first, so choosing the current item again still brings it into view; the event
  // is sent only on a real change.
  if (index == selected_) return;
  selected_ = index;
  Refresh();
  wxCommandEvent event(kEvtChapterSelected, GetId());
  event.SetEventObject(this);
  event.SetInt(index);
  // Processed synchronously: handlers run before Choose returns.
  ProcessWindowEvent(event);
}

int ChapterTreeView::CursorRow() const {
  if (selected_ < 0) return -1;
  // A selection hidden by a collapse: the collapsed ancestor that hides it stands for it.
  int shown = selected_;
  // The loop walks upward and overwrites `shown`, so the topmost collapsed ancestor wins.
  for (int p = ParentOf(selected_); p >= 0; p = ParentOf(p))
    if (!nodes_[static_cast<size_t>(p)].expanded) shown = p;
  return RowOf(shown);
}

void ChapterTreeView::MoveToRow(int row) {
  if (rows_.empty()) return;
  // Targets are clamped, so -1 becomes the first row and RowCount() becomes the last.
  Choose(rows_[static_cast<size_t>(std::clamp(row, 0, RowCount() - 1))]);
}

void ChapterTreeView::OnKeyDown(wxKeyEvent& event) {
  if (Stale()) Sync();
  const int cursor = CursorRow();
  const int current = cursor >= 0 ? rows_[static_cast<size_t>(cursor)] : -1;
  switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
      // With no cursor, both Up and Down reach row 0.
      MoveToRow(cursor < 0 ? 0 : cursor - 1);
      return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      MoveToRow(cursor + 1);
      return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      // Pages move by RowsPerPage() - 1 rows: with 12 rows per page, PageUp from row 30 reaches
      // row 19.
      MoveToRow(std::max(cursor, 0) - (RowsPerPage() - 1));
      return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      MoveToRow(std::max(cursor, 0) + RowsPerPage() - 1);
      return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      MoveToRow(0);
      return;
    case WXK_END:
    case WXK_NUMPAD_END:
      MoveToRow(RowCount() - 1);
      return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      // Left collapses an expanded item, or else moves to its parent; Right expands an item, or
      // moves to its first child when it is already expanded.
      if (current < 0) return;
      if (IsExpanded(current))
        Collapse(current);
      else if (ParentOf(current) >= 0)
        Choose(ParentOf(current));
      return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      if (!HasChildren(current)) return;
      if (!IsExpanded(current))
        Expand(current);
      else
        Choose(nodes_[static_cast<size_t>(current)].firstChild);
      return;
    case WXK_NUMPAD_ADD:
      // For -1 nothing happens, since HasChildren and IsExpanded reject it.
      Expand(current);
      return;
    case WXK_NUMPAD_SUBTRACT:
      Collapse(current);
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (IsExpanded(current))
        Collapse(current);
      else
        Expand(current);
      return;
    case WXK_TAB:
      // wxWANTS_CHARS brings Tab to this handler, so focus is moved on explicitly.
      Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
      return;
    default:
      event.Skip();
  }
}

void ChapterTreeView::OnChar(wxKeyEvent& event) {
  if (Stale()) Sync();
  const int cursor = CursorRow();
  const int current = cursor >= 0 ? rows_[static_cast<size_t>(cursor)] : -1;
  // '+' and '-' are matched on the character typed, whatever key produced it.
  if (event.GetUnicodeKey() == '+')
    Expand(current);
  else if (event.GetUnicodeKey() == '-')
    Collapse(current);
  else
    event.Skip();
}

int ChapterTreeView::RowAtPoint(const wxPoint& point) const {
  if (point.y < 0) return -1;
  // For example, first row 10 and y 45 with 20-pixel rows give row 12.
  const int row = FirstVisibleRow() + point.y / rowHeight_;
  return row < RowCount() ? row : -1;
}

int ChapterTreeView::ExpanderLeft(int index) const {
  return kMargin + nodes_[static_cast<size_t>(index)].depth * kIndent;
}

void ChapterTreeView::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  if (Stale()) Sync();
  const int row = RowAtPoint(event.GetPosition());
  if (row < 0) return;
  const int index = rows_[static_cast<size_t>(row)];
  // x is measured from the row's expander box in unscrolled pixels; the box spans kIndent pixels
  // from ExpanderLeft.
  const int x = event.GetPosition().x + GetViewStart().x * kScrollUnitX - ExpanderLeft(index);
  // A click on a parent's expander toggles it without selecting; a click anywhere else selects the
  // row's item.
  if (HasChildren(index) && x >= 0 && x < kIndent) {
    if (IsExpanded(index))
      Collapse(index);
    else
      Expand(index);
    return;
  }
  Choose(index);
}

void ChapterTreeView::OnDoubleClick(wxMouseEvent& event) {
  if (Stale()) Sync();
  const int row = RowAtPoint(event.GetPosition());
  if (row < 0) return;
  const int index = rows_[static_cast<size_t>(row)];
  // Toggles the item's expansion and leaves the selection unchanged.
  if (IsExpanded(index))
    Collapse(index);
  else
    Expand(index);
}

void ChapterTreeView::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  const wxRect box = GetUpdateRegion().GetBox();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  // The background is painted here because the constructor set wxBG_STYLE_PAINT.
  dc.Clear();
  // The rows of a cleared model would name items it no longer has. Catching up changes the
  // scroll range, which must not happen while painting: it is done right after.
  if (Stale()) {
    CallAfter([this] { Sync(); });
    return;
  }
  if (rows_.empty()) return;
  dc.SetFont(GetFont());
  const int firstShown = FirstVisibleRow();
  const int xOffset = GetViewStart().x * kScrollUnitX;
  // Only rows that cross the update box are drawn. For example, first row 10 and a box from y 30
  // to 69 with 20-pixel rows give rows 11 to 13.
  const int first = firstShown + std::max(box.y, 0) / rowHeight_;
  const int last = std::min(RowCount() - 1, firstShown + std::max(box.GetBottom(), 0) / rowHeight_);
  const bool focused = HasFocus();
  const int textHeight = GetCharHeight();
  wxRendererNative& renderer = wxRendererNative::Get();
  for (int row = first; row <= last; ++row) {
    const int index = rows_[static_cast<size_t>(row)];
    const int y = (row - firstShown) * rowHeight_;
    const bool selected = index == selected_;
    if (selected) {
      // The selection spans the full client width, whatever the horizontal scroll.
      renderer.DrawItemSelectionRect(this, dc, wxRect(0, y, client.x, rowHeight_),
                                     wxCONTROL_SELECTED | (focused ? int{wxCONTROL_FOCUSED} : 0));
    }
    // Contents shift left by the horizontal scroll offset in pixels.
    const int x = ExpanderLeft(index) - xOffset;
    if (HasChildren(index)) {
      renderer.DrawTreeItemButton(this, dc, wxRect(x, y + (rowHeight_ - kIndent) / 2, kIndent, kIndent),
                                  IsExpanded(index) ? int{wxCONTROL_EXPANDED} : 0);
    }
    const int image = ItemImage(index, selected);
    // Picture numbers outside the list, such as negative ones, draw no picture.
    if (image >= 0 && image < images_->GetImageCount())
      images_->Draw(image, dc, x + kIndent, y + (rowHeight_ - kImageSize) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
    // The highlight text colour is used only with focus, matching the focused selection rectangle.
    dc.SetTextForeground(selected && focused ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                             : GetForegroundColour());
    dc.DrawText(ItemText(index), x + kIndent + kImageSize + kTextGap, y + (rowHeight_ - textHeight) / 2);
  }
}

}  // namespace vm::ui
