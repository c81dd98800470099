// The DigitDefinitionDialog ("定义“X”"): a thin view over DigitDefinitionState. The X
// definition comes in and goes out through ProgramState::digitDefinition.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <array>

#include "core/ports.h"
#include "core/program_state.h"
#include "dialogs/digit_definition_dialog.h"

namespace vm::ui {

class DigitDefinitionDialog final : public wxDialog {
 public:
  DigitDefinitionDialog(wxWindow* parent, ProgramState& program, UserPrompt& prompt);

 private:
  void Mirror();
  void TakeInput();
  void OnOk();

  ProgramState& program_;
  UserPrompt& prompt_;
  DigitDefinitionState model_;
  std::array<wxCheckBox*, kDigitItemCount> items_{};
  wxCheckBox* custom_;
  wxTextCtrl* customText_;
  wxTextCtrl* min_;
  wxTextCtrl* max_;
};

}  // namespace vm::ui
