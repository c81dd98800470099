// The page "过滤器" of the SettingsDialog: the junk phrases, one a line.
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// The filter page's text box is edited against model_.filterText, one junk phrase per line.
class FilterPage final : public SettingsPageView {
 public:
  FilterPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent), model_(model) {
    text_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(320, 220)),
                           wxTE_MULTILINE | wxHSCROLL);
    text_->SetName(Wx(kFilterBox));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Wx("过滤小说中的垃圾字符")), 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(text_, 1, wxEXPAND | wxALL, FromDIP(10));
    SetSizer(column);
  }

  void Mirror() override {
    wxString text = Wx(model_.filterText);
    // The widget separates lines with a line feed alone, so CRLF pairs from the model are reduced
    // to "\n" before showing.
    text.Replace("\r\n", "\n");
    text_->ChangeValue(text);
  }
  // Writes back exactly what the box holds, converted by Gb.
  void TakeInput() override { model_.filterText = Gb(text_->GetValue()); }

 private:
  SettingsDialogModel& model_;
  wxTextCtrl* text_;
};

}  // namespace

// The page is a child window of `parent`, so wx destroys it along with that window.
SettingsPageView* NewFilterPage(wxWindow* parent, SettingsDialogModel& model) { return new FilterPage(parent, model); }

}  // namespace vm::ui
