// The modal dialogs the logic asks for, shown over the main window.
#pragma once

#include <wx/window.h>

#include "core/ports.h"
#include "core/program_state.h"
#include "window/window_ports.h"

namespace vm::ui {

class WxModalDialogs final : public ModalDialogs {
 public:
  // All must outlive this object; `parent` may be hidden.
  WxModalDialogs(wxWindow* parent, ReaderState& state, UserPrompt& prompt)
      : parent_(parent), state_(state), prompt_(prompt) {}
  void ShowFirstOpenDialog(const FirstOpenTarget& target) override;
  void ShowDigitDefinitionDialog() override;

 private:
  wxWindow* parent_;
  ReaderState& state_;
  UserPrompt& prompt_;
};

}  // namespace vm::ui
