// The page "语音库" of the SettingsDialog. Until the speech engine lists its voices here, the
// page shows the state without any voice: an empty list and the controls disabled.
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

constexpr const char* kVoiceExplanation =
    "指定语音库后可以实现对文字拼音的朗读功能。\r\n"
    "朗读需要系统中装有中文语音引擎；没有找到可用的语音时，这里的列表为空。";

class VoicePage final : public SettingsPageView {
 public:
  VoicePage(wxWindow* parent, SettingsDialogModel&) : SettingsPageView(parent) {
    auto* list = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(320, 120)));
    list->SetName(Wx("列表框_语音库"));
    wxString explanation = Wx(kVoiceExplanation);
    explanation.Replace("\r\n", "\n");
    auto* text = new wxTextCtrl(this, wxID_ANY, explanation, wxDefaultPosition, FromDIP(wxSize(320, 70)),
                                wxTE_MULTILINE | wxTE_READONLY);
    text->SetName(Wx("编辑框_语音库"));
    auto* test = new wxButton(this, wxID_ANY, Wx("阅读测试"));
    test->SetName(Wx("按钮_语音库_阅读测试"));
    list->Disable();
    text->Disable();
    test->Disable();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, Wx("请指定一个可以使用的中文语音库（默认为微软中文语音库）")), 0,
                wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(list, 1, wxEXPAND | wxALL, FromDIP(10));
    column->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    column->Add(test, 0, wxALL, FromDIP(10));
    SetSizer(column);
  }
  void Mirror() override {}
  // Nothing to store while no voice can be chosen.
  bool StoresItself() const override { return true; }
};

}  // namespace

SettingsPageView* NewVoicePage(wxWindow* parent, SettingsDialogModel& model) { return new VoicePage(parent, model); }

}  // namespace vm::ui
