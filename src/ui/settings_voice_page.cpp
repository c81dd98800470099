// The page "语音库" of the SettingsDialog: the voice panel over SettingsVoice. OK on this page
// stores the voice chosen in it.
#include <wx/sizer.h>

#include "ui/settings_dialog.h"
#include "ui/voice_page.h"

namespace vm::ui {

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
  bool Store() override {
    panel_->Confirm();
    return true;
  }

 private:
  VoicePagePanel* panel_;
};

}  // namespace

SettingsPageView* NewVoicePage(wxWindow* parent, SettingsDialogModel& model) {
  return new VoiceSettingsPage(parent, model);
}

}  // namespace vm::ui
