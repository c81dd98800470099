/*
 * Builds the modal dialog for a novel opened the first time, around a FirstOpenState that
 * FillFirstOpenDialog fills from the config file, the target and the program state. The name and
 * author boxes report focus changes to the model, which decides their text colours and whether a
 * one-shot timer later selects a box's text. An embedded PaginationPanelView edits the model's
 * panel part. OK copies the boxes and panel into the model before ConfirmFirstOpen decides whether
 * to close; cancel closes only when CancelFirstOpen agrees.
 */
#include "ui/first_open_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/pagination_panel.h"
#include "ui/typing_limit.h"
#include "ui/wx_text.h"

namespace vm::ui {

FirstOpenDialog::FirstOpenDialog(wxWindow* parent, ReaderState& state, FirstOpenTarget target, UserPrompt& prompt,
                                 ModalDialogs& dialogs)
    : wxDialog(parent, wxID_ANY, Wx(kFirstOpenCaption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "FirstOpenDialog"),
      state_(state),
      target_(std::move(target)),
      prompt_(prompt),
      model_(FillFirstOpenDialog(state.paths.configFile, target_, state.program)) {
  // author_ is still null while the name box is made; ShowBoxColours skips a null author_, so it
  // can run while only this box exists.
  name_ = NewBox("编辑框1", kNovelNameMaxLength, FirstOpenBox::Name);
  // ChangeValue fills the box without sending a text-change event.
  name_->ChangeValue(Wx(model_.name));
  author_ = NewBox("编辑框2", kAuthorMaxLength, FirstOpenBox::Author);
  author_->ChangeValue(Wx(model_.author));
  ShowBoxColours();
  panel_ = new PaginationPanelView(this, model_.panel, state.program, dialogs);

  auto* names = new wxFlexGridSizer(2, wxSize(8, 6));
  names->AddGrowableCol(1);
  names->Add(new wxStaticText(this, wxID_ANY, Wx("小说名：")), 0, wxALIGN_CENTER_VERTICAL);
  names->Add(name_, 1, wxEXPAND);
  names->Add(new wxStaticText(this, wxID_ANY, Wx("作者：")), 0, wxALIGN_CENTER_VERTICAL);
  names->Add(author_, 1, wxEXPAND);

  auto* cancel = new wxButton(this, wxID_CANCEL, Wx("取消"));
  cancel->SetName(Wx("按钮1"));
  auto* ok = new wxButton(this, wxID_OK, Wx("确定"));
  ok->SetName(Wx("按钮2"));
  ok->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(cancel, 0, wxRIGHT, 8);
  buttons->Add(ok);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(names, 0, wxEXPAND | wxALL, 12);
  // The detection summary line appears only when the model has one, so an empty summary leaves no
  // gap.
  if (!model_.summary.empty()) {
    auto* summary = new wxStaticText(this, wxID_ANY, Wx(model_.summary));
    summary->SetName(Wx("检测结果"));
    column->Add(summary, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  }
  column->Add(panel_, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->Add(new wxStaticText(this, wxID_ANY, Wx("指定正确的小说名可以在阅读时联网获取小说简介及分类等信息！")), 0,
              wxALL, 12);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  SetSizerAndFit(column);
  CentreOnParent();

  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  // Escape and the close box arrive as this button's click, as in any wx dialog.
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
  selectAll_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // The model returns which box, if any, still wants its text selected; any other value selects
    // nothing.
    FirstOpenBox box = SelectAllTimerFired(model_);
    if (box == FirstOpenBox::Name) name_->SelectAll();
    if (box == FirstOpenBox::Author) author_->SelectAll();
  });
}

wxTextCtrl* FirstOpenDialog::NewBox(const char* name, int maxLength, FirstOpenBox box) {
  auto* text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1));
  text->SetName(Wx(name));
  LimitTyping(text, static_cast<size_t>(maxLength));
  text->Bind(wxEVT_SET_FOCUS, [this, box](wxFocusEvent& event) {
    BoxGotFocus(model_, box);
    ShowBoxColours();
    // The selection is put off by kSelectAllDelayMs and happens only when the model says its timer
    // runs; Skip lets the control keep its own focus handling.
    if (model_.timerRunning) selectAll_.StartOnce(kSelectAllDelayMs);
    event.Skip();
  });
  text->Bind(wxEVT_KILL_FOCUS, [this, box](wxFocusEvent& event) {
    BoxLostFocus(model_, box);
    ShowBoxColours();
    event.Skip();
  });
  return text;
}

void FirstOpenDialog::ShowBoxColours() {
  name_->SetForegroundColour(WxColour(model_.nameColour));
  if (author_) author_->SetForegroundColour(WxColour(model_.authorColour));
}

void FirstOpenDialog::OnOk() {
  model_.name = Gb(name_->GetValue());
  model_.author = Gb(author_->GetValue());
  // The panel's edited texts must reach the model before ConfirmFirstOpen checks it.
  panel_->TakeTexts();
  if (ConfirmFirstOpen(model_, target_.settingsPath, state_.program, prompt_)) EndModal(wxID_OK);
}

void FirstOpenDialog::OnCancel() {
  // If CancelFirstOpen returns false, the dialog stays open.
  if (CancelFirstOpen(state_.program, prompt_)) EndModal(wxID_CANCEL);
}

}  // namespace vm::ui
