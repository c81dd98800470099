/*
 * Builds the modal dialog that lists the chapter check's findings. The dialog owns the findings
 * vector. The virtual FindingList holds references to that vector and to the chapter tree, and it
 * makes a row's text only when the control asks for it. Activating a row passes that finding's
 * item to the caller's callback while the dialog stays open.
 */
#include "ui/chapter_check_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

#include "ui/wx_text.h"

namespace vm::ui {

// The findings as a virtual list: a long book can have tens of thousands.
class ChapterCheckDialog::FindingList final : public wxListCtrl {
 public:
  FindingList(wxWindow* parent, const ChapterTree& tree, const std::vector<ChapterFinding>& findings)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(560, 320), wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
        tree_(tree),
        findings_(findings) {
    SetName(Wx("章节检查结果"));
    AppendColumn(Wx("类型"), wxLIST_FORMAT_LEFT, 60);
    AppendColumn(Wx("章节"), wxLIST_FORMAT_LEFT, 220);
    AppendColumn(Wx("说明"), wxLIST_FORMAT_LEFT, 260);
    // Only the row count is handed over; the control stores no rows, and each cell comes from
    // OnGetItemText.
    SetItemCount(static_cast<long>(findings_.size()));
  }

  wxString OnGetItemText(long row, long column) const override {
    // The control asks by row index, so rows outside the findings give an empty cell.
    if (row < 0 || static_cast<size_t>(row) >= findings_.size()) return wxString();
    const ChapterFinding& f = findings_[static_cast<size_t>(row)];
    switch (column) {
      case 0:
        return Wx(FindingKindLabel(f.kind));
      case 1:
        // A finding whose item is not in the tree shows an empty chapter cell.
        return f.item >= 0 && f.item < tree_.Count() ? Wx(tree_.Text(f.item)) : wxString();
      default:
        return Wx(f.detail);
    }
  }

 private:
  const ChapterTree& tree_;
  const std::vector<ChapterFinding>& findings_;
};

ChapterCheckDialog::ChapterCheckDialog(wxWindow* parent, const ChapterTree& tree, std::vector<ChapterFinding> findings,
                                       std::function<void(int item)> show)
    : wxDialog(parent, wxID_ANY, Wx(kChapterCheckCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "ChapterCheckDialog"),
      findings_(std::move(findings)),
      show_(std::move(show)) {
  auto* summary = new wxStaticText(this, wxID_ANY, Wx(ChapterCheckSummary(CountFindings(findings_))));
  summary->SetName(Wx("检查结果"));
  auto* hint = new wxStaticText(this, wxID_ANY, Wx("双击一项（或选中后按回车）转到该章节"));
  // Built after findings_ has been moved into the dialog, so the list's reference points at the
  // dialog's own vector, not at the constructor argument.
  auto* list = new FindingList(this, tree, findings_);
  auto* close = new wxButton(this, wxID_CANCEL, Wx("关闭"));
  close->SetName(Wx("关闭"));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(summary, 0, wxBOTTOM, 6);
  column->Add(hint, 0, wxBOTTOM, 6);
  column->Add(list, 1, wxEXPAND | wxBOTTOM, 8);
  column->Add(close, 0, wxALIGN_RIGHT);
  auto* frame = new wxBoxSizer(wxVERTICAL);
  frame->Add(column, 1, wxEXPAND | wxALL, 10);
  SetSizerAndFit(frame);
  CentreOnParent();
  // Escape ends the dialog through the close button's id.
  SetEscapeId(wxID_CANCEL);

  list->Bind(wxEVT_LIST_ITEM_ACTIVATED,
             [this](wxListEvent& event) { ShowFinding(static_cast<int>(event.GetIndex())); });
  // With at least one finding, row 0 is selected and focused, so Enter activates it at once.
  if (!findings_.empty()) {
    list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->SetFocus();
  }
}

void ChapterCheckDialog::ShowFinding(int row) {
  // A row outside the findings, or a missing callback, does nothing.
  if (row < 0 || row >= FindingCount()) return;
  if (show_) show_(findings_[static_cast<size_t>(row)].item);
}

}  // namespace vm::ui
