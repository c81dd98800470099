#include "ui/reader_dialogs.h"

#include "ui/digit_definition_dialog.h"
#include "ui/first_open_dialog.h"

namespace vm::ui {

// Created anew at every opening, so each starts from the states of its design.
void WxModalDialogs::ShowFirstOpenDialog(const FirstOpenTarget& target) {
  // A novel named on the command line is opened during the start-up: the dialog comes over
  // the main window, which is shown for it.
  if (parent_ && !parent_->IsShown()) {
    parent_->Show();
    parent_->Raise();
  }
  FirstOpenDialog dialog(parent_, state_, target, prompt_, *this);
  dialog.ShowModal();
}

void WxModalDialogs::ShowDigitDefinitionDialog() {
  DigitDefinitionDialog dialog(parent_, state_.program, prompt_);
  dialog.ShowModal();
}

}  // namespace vm::ui
