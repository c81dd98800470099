#include "ui/reader_dialogs.h"

#include "ui/digit_definition_dialog.h"
#include "ui/first_open_dialog.h"

namespace vm::ui {

// Created anew at every opening, so each starts from the states of its design.
void WxModalDialogs::ShowFirstOpenDialog(const FirstOpenTarget& target) {
  FirstOpenDialog dialog(parent_, state_, target, prompt_, *this);
  dialog.ShowModal();
}

void WxModalDialogs::ShowDigitDefinitionDialog() {
  DigitDefinitionDialog dialog(parent_, state_.program, prompt_);
  dialog.ShowModal();
}

}  // namespace vm::ui
