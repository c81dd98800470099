/*
 * Builds the "定义“X”" dialog over a DigitDefinitionState copied from program.digitDefinition: a
 * check box per digit item, a "自定义" check box with its text box, and the least and most counts.
 * Mirror writes the model into the widgets and TakeInput reads them back. Every action runs in the
 * same order: TakeInput, then a model function (ClickCustomDigits or ConfirmDigitDefinition), then
 * Mirror. This keeps model_ the one source of what the widgets show. Only ConfirmDigitDefinition
 * decides whether the dialog closes.
 */
#include "ui/digit_definition_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include <string>

#include "ui/typing_limit.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

constexpr const char* kCaption = "定义“X”";
constexpr int kCustomMaxLength = 100;
constexpr int kCountMaxDigits = 2;

wxTextCtrl* NewCount(wxWindow* parent, const char* name) {
  // The digits filter keeps other characters out, and LimitTyping caps the box at kCountMaxDigits
  // (2) characters, the "最多99次" of the label.
  wxTextValidator digits(wxFILTER_DIGITS);
  auto* box = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(40, -1), 0, digits);
  box->SetName(Wx(name));
  LimitTyping(box, kCountMaxDigits);
  return box;
}

}  // namespace

DigitDefinitionDialog::DigitDefinitionDialog(wxWindow* parent, ProgramState& program, UserPrompt& prompt)
    : wxDialog(parent, wxID_ANY, Wx(kCaption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "DigitDefinitionDialog"),
      program_(program),
      prompt_(prompt),
      model_(FillDigitDefinitionDialog(program.digitDefinition)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  for (int i = 0; i < kDigitItemCount; ++i) {
    items_[i] = new wxCheckBox(this, wxID_ANY, Wx(DigitItemCaptions()[i]));
    items_[i]->SetName(Wx("选择框" + std::to_string(i + 1)));
    column->Add(items_[i], 0, wxBOTTOM, 6);
  }
  custom_ = new wxCheckBox(this, wxID_ANY, Wx("自定义(100字符以内，1汉字=2字符)"));
  custom_->SetName(Wx("选择框_自定义"));
  customText_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(280, -1));
  customText_->SetName(Wx("编辑框1"));
  LimitTyping(customText_, kCustomMaxLength);
  column->Add(custom_, 0, wxBOTTOM, 4);
  column->Add(customText_, 0, wxEXPAND | wxBOTTOM, 10);
  column->Add(new wxStaticText(this, wxID_ANY, Wx("以上内容出现次数设定(最多99次)")), 0, wxBOTTOM, 6);
  min_ = NewCount(this, "编辑框2");
  max_ = NewCount(this, "编辑框3");
  auto* counts = new wxBoxSizer(wxHORIZONTAL);
  counts->Add(new wxStaticText(this, wxID_ANY, Wx("最少")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  counts->Add(min_, 0, wxRIGHT, 16);
  counts->Add(new wxStaticText(this, wxID_ANY, Wx("最多")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  counts->Add(max_);
  column->Add(counts);

  auto* cancel = new wxButton(this, wxID_CANCEL, Wx("取消"));
  auto* ok = new wxButton(this, wxID_OK, Wx("确定"));
  ok->SetDefault();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(cancel, 0, wxRIGHT, 8);
  buttons->Add(ok);
  column->Add(buttons, 0, wxEXPAND | wxTOP, 12);

  auto* frame = new wxBoxSizer(wxVERTICAL);
  frame->Add(column, 1, wxEXPAND | wxALL, 12);
  SetSizerAndFit(frame);
  CentreOnParent();
  // Runs after layout so the widgets start with the model's values, including whether the custom
  // text box is enabled.
  Mirror();

  // TakeInput comes first because Mirror rewrites every widget; without it, text typed so far
  // would be replaced by the model's older values.
  custom_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeInput();
    ClickCustomDigits(model_);
    Mirror();
  });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  // "取消", Escape and the close box end the dialog; digitDefinition keeps its value.
}

void DigitDefinitionDialog::Mirror() {
  for (int i = 0; i < kDigitItemCount; ++i) items_[i]->SetValue(model_.items[i]);
  custom_->SetValue(model_.custom);
  // ChangeValue, unlike SetValue, sends no text-changed event.
  customText_->ChangeValue(Wx(model_.customText));
  customText_->Enable(model_.customTextEnabled);
  min_->ChangeValue(Wx(model_.minText));
  max_->ChangeValue(Wx(model_.maxText));
}

void DigitDefinitionDialog::TakeInput() {
  for (int i = 0; i < kDigitItemCount; ++i) model_.items[i] = items_[i]->GetValue();
  model_.custom = custom_->GetValue();
  model_.customText = Gb(customText_->GetValue());
  model_.minText = Gb(min_->GetValue());
  model_.maxText = Gb(max_->GetValue());
}

void DigitDefinitionDialog::OnOk() {
  TakeInput();
  // The check can change the model's texts, so Mirror runs whatever the outcome.
  DigitOkOutcome outcome = ConfirmDigitDefinition(model_, program_, prompt_);
  Mirror();
  if (outcome == DigitOkOutcome::Closed) {
    EndModal(wxID_OK);
  } else if (outcome == DigitOkOutcome::MaxTooLow) {
    // The maximum is below the minimum, so its text is selected for retyping; any other outcome
    // that is not Closed leaves the dialog open as it is.
    max_->SetFocus();
    max_->SelectAll();
  }
}

}  // namespace vm::ui
