/*
 * Implements the jump box. Each change of the edit text asks the ChapterJumpIndex for matching
 * items, and the virtual ItemList draws that result by reference. chosen_ and chosenRow_ track the
 * choice, which can be set by the keys, by the mouse or by the result's own preferred item;
 * Confirm passes chosen_ to the callback. split_ records the tree's ClearCount at construction.
 * Once the tree has been cleared since then, filtering, idle time and Confirm all close the box
 * without showing anything.
 */
#include "ui/chapter_jump_box.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

#include "ui/wx_text.h"

namespace vm::ui {

class ChapterJumpBox::ItemList final : public wxListCtrl {
 public:
  ItemList(wxWindow* parent, const ChapterTree& tree, const ChapterJumpResult& result)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(120, 300),
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER),
        tree_(tree),
        result_(result) {
    SetName(Wx("跳转结果"));
    // The starting width of 600 is replaced by the client width on the first resize.
    AppendColumn(wxString(), wxLIST_FORMAT_LEFT, 600);
    // One column as wide as the list: texts longer than the tree is wide are cut, as in it.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      // The column never becomes narrower than 40 pixels.
      SetColumnWidth(0, std::max(40, GetClientSize().x));
      event.Skip();
    });
  }
  wxString OnGetItemText(long row, long) const override {
    if (row < 0 || static_cast<size_t>(row) >= result_.items.size()) return wxString();
    const int item = result_.items[static_cast<size_t>(row)];
    // Items at or past the tree's count draw as blank rows.
    return item < tree_.Count() ? Wx(tree_.Text(item)) : wxString();
  }

 private:
  const ChapterTree& tree_;
  const ChapterJumpResult& result_;
};

ChapterJumpBox::ChapterJumpBox(wxWindow* parent, const ChapterTree& tree, const ChapterJumpIndex& index,
                               std::function<void(int item)> show)
    : wxDialog(parent, wxID_ANY, Wx("跳转到章节"), wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR, "ChapterJumpBox"),
      tree_(tree),
      index_(index),
      show_(std::move(show)),
      split_(tree.ClearCount()) {
  box_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  box_->SetName(Wx("跳转框"));
  box_->SetHint(Wx("章节号或标题中的字"));
  status_ = new wxStaticText(this, wxID_ANY, wxString());
  status_->SetName(Wx("跳转状态"));
  list_ = new ItemList(this, tree, result_);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(box_, 0, wxEXPAND | wxALL, 2);
  column->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
  column->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2);
  SetSizerAndFit(column);

  box_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Filter(); });
  box_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Confirm(); });
  // A mouse selection updates the choice too, so Enter shows what was clicked.
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
    const long row = event.GetIndex();
    if (row >= 0 && static_cast<size_t>(row) < result_.items.size()) {
      chosenRow_ = static_cast<int>(row);
      chosen_ = result_.items[static_cast<size_t>(row)];
    }
  });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Confirm(); });
  // The keys that move through the list work while the focus stays in the edit box.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int rows = static_cast<int>(result_.items.size());
    const int row = chosenRow_;
    const int page = std::max(1, list_->GetCountPerPage());
    switch (event.GetKeyCode()) {
      case WXK_ESCAPE:
        Close();
        return;
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
        Confirm();
        return;
      case WXK_DOWN:
        // With no rows, the target is -1 and Choose ignores it. With no choice yet (row -1), both
        // Down and Up reach row 0, and PageDown with 10 rows per page reaches row 9.
        Choose(std::min(rows - 1, row + 1));
        return;
      case WXK_UP:
        Choose(std::max(0, row - 1));
        return;
      case WXK_PAGEDOWN:
        Choose(std::min(rows - 1, row + page));
        return;
      case WXK_PAGEUP:
        Choose(std::max(0, row - page));
        return;
      default:
        event.Skip();
    }
  });
  // Closing destroys the box rather than hiding it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  // A new split (another novel, other pagination settings) makes the listed items stale.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    // IsBeingDeleted keeps a box that is already being destroyed from being closed a second time.
    if (tree_.ClearCount() != split_ && !IsBeingDeleted()) Close();
    event.Skip();
  });
  // The first filter runs on the empty text, so the box opens with the index's answer to nothing
  // typed.
  Filter();
  box_->SetFocus();
}

void ChapterJumpBox::Type(const wxString& text) { box_->SetValue(text); }

void ChapterJumpBox::Filter() {
  if (tree_.ClearCount() != split_) {
    Close();
    return;
  }
  result_ = index_.Find(Gb(box_->GetValue()));
  // Layout runs only when the status actually changes, since a new label can change the height of
  // its row.
  if (status_->GetLabel() != Wx(result_.status)) {
    status_->SetLabel(Wx(result_.status));
    Layout();
  }
  list_->SetItemCount(static_cast<long>(result_.items.size()));
  list_->Refresh();
  // The choice is reset before the result's preferred item is looked up. When that item is not
  // among the listed rows, nothing is chosen and Enter only closes the box.
  chosen_ = -1;
  chosenRow_ = -1;
  const auto at = std::find(result_.items.begin(), result_.items.end(), result_.chosen);
  Choose(at == result_.items.end() ? -1 : static_cast<int>(at - result_.items.begin()));
}

void ChapterJumpBox::Choose(int row) {
  if (row < 0 || static_cast<size_t>(row) >= result_.items.size()) return;
  chosen_ = result_.items[static_cast<size_t>(row)];
  chosenRow_ = row;
  list_->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list_->EnsureVisible(row);
}

void ChapterJumpBox::Confirm() {
  // The item is taken before Close. If the tree has been split since the box opened, nothing is
  // shown.
  const int item = tree_.ClearCount() == split_ ? chosen_ : -1;
  Close();
  if (item >= 0 && show_) show_(item);
}

}  // namespace vm::ui
