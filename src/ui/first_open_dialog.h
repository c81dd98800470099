// The FirstOpenDialog ("首次打开小说"): a thin view over FirstOpenState. OK ("确定",
// Enter) confirms; "取消", Escape and the close box all ask the cancel question.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/ports.h"
#include "core/program_state.h"
#include "dialogs/first_open_dialog.h"
#include "window/window_ports.h"

namespace vm::ui {

class PaginationPanelView;

class FirstOpenDialog final : public wxDialog {
 public:
  // Fills itself from the ConfigFile and `state.program`; all references must outlive it.
  FirstOpenDialog(wxWindow* parent, ReaderState& state, FirstOpenTarget target, UserPrompt& prompt,
                  ModalDialogs& dialogs);

 private:
  wxTextCtrl* NewBox(const char* name, int maxLength, FirstOpenBox box);
  void ShowBoxColours();
  void OnOk();
  void OnCancel();

  ReaderState& state_;
  FirstOpenTarget target_;
  UserPrompt& prompt_;
  FirstOpenState model_;
  wxTextCtrl* name_;
  wxTextCtrl* author_ = nullptr;
  PaginationPanelView* panel_;
  wxTimer selectAll_;
};

}  // namespace vm::ui
