/*
 * Builds the voice page panel from a VoicePage model: a voice list, an explanation box whose text
 * is read by the test, rate and volume spinners, a test button and a link. Control events go into
 * the model, and Mirror copies the model's state back onto every control. ShowPage asks the model
 * to show and then mirrors it. VoiceSettingsPage hosts the panel in the settings dialog, refreshes
 * it through ShowPage and stores through Confirm on OK.
 */
#include "ui/voice_page.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "pinyin/pinyin_window_model.h"
#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

VoicePagePanel::VoicePagePanel(wxWindow* parent, SpeechVoice& voice, const std::string& configFile)
    : wxPanel(parent, wxID_ANY), model_(voice, configFile) {
  SetName(Wx(kVoicePageCaption));
  label_ = new wxStaticText(this, wxID_ANY, Wx(kVoicePageLabel));
  list_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(220, 200)), 0, nullptr, wxLB_SINGLE);
  list_->SetName(Wx("列表框_语音库"));
  text_ = new wxTextCtrl(this, wxID_ANY, Wx(kVoicePageExplanation), wxDefaultPosition, FromDIP(wxSize(260, 200)),
                         wxTE_MULTILINE | wxTE_WORDWRAP);
  text_->SetName(Wx("编辑框_语音库"));
  test_ = new wxButton(this, wxID_ANY, Wx(kVoiceTestCaption));
  test_->SetName(Wx("按钮_语音库_阅读测试"));
  link_ = new wxHyperlinkCtrl(this, wxID_ANY, Wx(kVoiceLinkCaption), Wx(kSpeechPackageAddress));
  link_->SetName(Wx("超级链接框_语音库"));
  // Starts empty; Mirror sets its text from the model's defaultNote.
  defaultNote_ = new wxStaticText(this, wxID_ANY, wxString());
  defaultNote_->SetName("defaultVoiceNote");

  // Rate runs from -10 to 10 and volume from 0 to 100. These starting values last only until
  // Mirror sets the model's.
  rate_ = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, -10, 10, 0);
  rate_->SetName(Wx("数字框_语音库_朗读语速"));
  volume_ = new wxSpinCtrl(this, wxID_ANY, "100", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 100);
  volume_->SetName(Wx("数字框_语音库_朗读音量"));
  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  columns->Add(list_, 1, wxEXPAND | wxRIGHT, FromDIP(8));
  columns->Add(text_, 1, wxEXPAND);
  auto* reading = new wxBoxSizer(wxHORIZONTAL);
  reading->Add(new wxStaticText(this, wxID_ANY, Wx("朗读本章：语速")), 0, wxALIGN_CENTER_VERTICAL);
  reading->Add(rate_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(6));
  reading->Add(new wxStaticText(this, wxID_ANY, Wx("音量")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
  reading->Add(volume_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(link_, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(test_, 0);
  auto* page = new wxBoxSizer(wxVERTICAL);
  page->Add(label_, 0, wxALL, FromDIP(8));
  page->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
  page->Add(defaultNote_, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
  page->Add(reading, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(8));
  page->Add(bottom, 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizer(page);

  // The list's row index goes to the model unchanged, so rows must keep the order of state.items.
  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { model_.SelectItem(event.GetSelection()); });
  rate_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { model_.SetReadingRate(event.GetPosition()); });
  volume_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) { model_.SetReadingVolume(event.GetPosition()); });
  // The spinners' shown values are handed over first, so the test uses them even if no spin event
  // has reached the model. The caption is then read back from the model after the press.
  test_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.SetReadingRate(rate_->GetValue());
    model_.SetReadingVolume(volume_->GetValue());
    model_.PressTest(Gb(text_->GetValue()));
    test_->SetLabel(Wx(model_.State().testCaption));
  });
  // Fills the page at once, so it is complete before the dialog shows it.
  ShowPage();
}

void VoicePagePanel::ShowPage() {
  model_.Show();
  Mirror();
}

void VoicePagePanel::Mirror() {
  const VoicePageState& state = model_.State();
  label_->SetLabel(Wx(state.label));
  // Clear leaves nothing selected. A selection comes back only when the model's selected index is
  // 0 or more.
  list_->Clear();
  for (const std::string& item : state.items) list_->Append(Wx(item));
  if (state.selected >= 0) {
    list_->SetSelection(state.selected);
    list_->EnsureVisible(state.selected);
  }
  defaultNote_->SetLabel(Wx(state.defaultNote));
  rate_->SetValue(state.readingRate);
  volume_->SetValue(state.readingVolume);
  list_->Enable(state.listEnabled);
  text_->Enable(state.textEnabled);
  test_->Enable(state.testEnabled);
  test_->SetLabel(Wx(state.testCaption));
  link_->SetURL(Wx(state.linkAddress));
  link_->Show(state.linkVisible);
  // Labels, the note and the link's visibility change sizes, so the sizers are laid out again.
  Layout();
}

namespace {

class VoiceSettingsPage final : public SettingsPageView {
 public:
  VoiceSettingsPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent) {
    ReaderState& state = model.Services().state;
    panel_ = new VoicePagePanel(this, *state.speech.settingsVoice, state.paths.configFile);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(panel_, 1, wxEXPAND);
    SetSizer(column);
  }
  void Mirror() override { panel_->ShowPage(); }
  bool StoresItself() const override { return true; }
  // Confirm copies the spinners into the model before storing. The page always reports success.
  bool Store() override {
    panel_->Confirm();
    return true;
  }

 private:
  VoicePagePanel* panel_;
};

}  // namespace

// The page is created as a child of parent and is destroyed along with it.
SettingsPageView* NewVoicePage(wxWindow* parent, SettingsDialogModel& model) {
  return new VoiceSettingsPage(parent, model);
}

}  // namespace vm::ui
