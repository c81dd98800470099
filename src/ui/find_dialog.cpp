/*
 * Runs a modal dialog that edits a copy of the find request (FindDialogState) and writes it back
 * only through ConfirmFind. Controls and model are kept in step by two moves: TakeInput reads the
 * controls into the model, and Mirror writes the model to the controls and enables the direction
 * buttons as FindDirectionEnabled says. Switching scope runs both, so the direction buttons'
 * enabled state follows the scope at once.
 */
#include "ui/find_dialog.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include "core/text.h"
#include "ui/wx_text.h"

namespace vm::ui {

FindDialog::FindDialog(wxWindow* parent, FindRequest& request, UserPrompt& prompt)
    : wxDialog(parent, wxID_ANY, Wx(kFindDialogCaption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "FindDialog"),
      request_(request),
      prompt_(prompt),
      model_(DialogStateOf(request)) {
  // The box ends its lines with LF alone (see TakeInput).
  text_ = new wxTextCtrl(this, wxID_ANY, Wx(TextReplace(model_.text, "\r\n", "\n")), wxDefaultPosition, wxSize(300, 60),
                         wxTE_MULTILINE);
  text_->SetName(Wx("编辑框1"));

  // Two groups of radio buttons, each in a panel of its own so that they do not exclude
  // each other.
  auto* scope = new wxPanel(this);
  page_ = new wxRadioButton(scope, wxID_ANY, Wx("当前页"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  page_->SetName(Wx("当前页"));
  book_ = new wxRadioButton(scope, wxID_ANY, Wx("全文查找"));
  book_->SetName(Wx("全文查找"));
  auto* scopeRow = new wxBoxSizer(wxHORIZONTAL);
  scopeRow->Add(page_, 0, wxRIGHT, 12);
  scopeRow->Add(book_);
  scope->SetSizer(scopeRow);

  caseSensitive_ = new wxCheckBox(this, wxID_ANY, Wx("区分大小写"));
  caseSensitive_->SetName(Wx("区分大小写"));

  auto* direction = new wxPanel(this);
  up_ = new wxRadioButton(direction, wxID_ANY, Wx("向上"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  up_->SetName(Wx("向上"));
  down_ = new wxRadioButton(direction, wxID_ANY, Wx("向下"));
  down_->SetName(Wx("向下"));
  auto* directionRow = new wxBoxSizer(wxHORIZONTAL);
  directionRow->Add(up_, 0, wxRIGHT, 12);
  directionRow->Add(down_);
  direction->SetSizer(directionRow);

  find_ = new wxHyperlinkCtrl(this, wxID_ANY, Wx("查找"), " ");
  find_->SetName(Wx("查找"));

  auto* options = new wxBoxSizer(wxHORIZONTAL);
  options->Add(scope, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  options->Add(caseSensitive_, 0, wxALIGN_CENTER_VERTICAL);
  auto* last = new wxBoxSizer(wxHORIZONTAL);
  last->Add(direction, 0, wxALIGN_CENTER_VERTICAL);
  last->AddStretchSpacer();
  last->Add(find_, 0, wxALIGN_CENTER_VERTICAL);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(text_, 1, wxEXPAND | wxBOTTOM, 8);
  column->Add(options, 0, wxBOTTOM, 8);
  column->Add(last, 0, wxEXPAND);
  auto* frame = new wxBoxSizer(wxVERTICAL);
  frame->Add(column, 1, wxEXPAND | wxALL, 10);
  SetSizerAndFit(frame);
  CentreOnParent();
  // Mirror runs after the controls exist so the radio buttons show the model's choices, not the
  // group defaults, and the direction buttons start enabled or disabled as the model says.
  Mirror();
  text_->SetFocus();
  // With the whole old text selected, typing a new term replaces it.
  text_->SelectAll();

  auto changed = [this](wxCommandEvent&) {
    TakeInput();
    Mirror();
  };
  // Only the scope buttons need an immediate refresh; direction and case are read later by
  // TakeInput when Confirm runs.
  page_->Bind(wxEVT_RADIOBUTTON, changed);
  book_->Bind(wxEVT_RADIOBUTTON, changed);
  find_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { Confirm(); });
  // Enter confirms like "查找" (Shift+Enter still breaks the line); Escape closes.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Shift+Enter goes to Skip, so the multiline box inserts its line break.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ShiftDown()) {
      Confirm();
    } else if (key == WXK_ESCAPE) {
      EndModal(wxID_CANCEL);
    } else {
      event.Skip();
    }
  });
}

void FindDialog::TakeInput() {
  // The toolkit ends the box's lines with LF alone; the novels end theirs with CR LF.
  model_.text = TextReplace(Gb(text_->GetValue()), "\n", "\r\n");
  model_.wholeBook = book_->GetValue();
  model_.caseSensitive = caseSensitive_->GetValue();
  model_.upward = up_->GetValue();
}

void FindDialog::Mirror() {
  page_->SetValue(!model_.wholeBook);
  book_->SetValue(model_.wholeBook);
  caseSensitive_->SetValue(model_.caseSensitive);
  up_->SetValue(model_.upward);
  down_->SetValue(!model_.upward);
  up_->Enable(FindDirectionEnabled(model_));
  down_->Enable(FindDirectionEnabled(model_));
}

void FindDialog::Confirm() {
  TakeInput();
  // When ConfirmFind refuses, the dialog stays open and focus returns to the text box so the input
  // can be corrected.
  if (ConfirmFind(model_, request_, prompt_)) {
    EndModal(wxID_OK);
  } else {
    text_->SetFocus();
  }
}

}  // namespace vm::ui
