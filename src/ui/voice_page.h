// The settings dialog's voice page ("语音库") as a panel that a dialog hosts: a thin view over
// VoicePage, reading tests on SettingsVoice.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "core/program_state.h"
#include "dialogs/voice_page.h"

namespace vm::ui {

class VoicePagePanel final : public wxPanel {
 public:
  // `voice` (SettingsVoice) must outlive the panel. The page is filled at once.
  VoicePagePanel(wxWindow* parent, SpeechVoice& voice, const std::string& configFile);

  // The page is shown (again): the list refilled, nothing selected.
  void ShowPage();
  // The dialog's OK: stores the selected voice.
  void Confirm() {
    model_.SetReadingRate(rate_->GetValue());
    model_.SetReadingVolume(volume_->GetValue());
    model_.Confirm();
  }

  const VoicePage& Model() const { return model_; }

 private:
  void Mirror();

  VoicePage model_;
  wxStaticText* label_;
  wxListBox* list_;
  wxTextCtrl* text_;
  wxButton* test_;
  wxHyperlinkCtrl* link_;
  wxStaticText* defaultNote_ = nullptr;
  wxSpinCtrl* rate_;
  wxSpinCtrl* volume_;
};

}  // namespace vm::ui
