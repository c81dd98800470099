// The pagination panel of the FirstOpenDialog: a thin view over PaginationPanelState. Every
// event writes what the user typed into the state, calls the panel logic and shows the
// state again.
#pragma once

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "core/program_state.h"
#include "window/window_ports.h"
#include "dialogs/pagination_panel.h"

namespace vm::ui {

class PaginationPanelView final : public wxPanel {
 public:
  // `panel`, `program` and `dialogs` must outlive the view.
  PaginationPanelView(wxWindow* parent, PaginationPanelState& panel, ProgramState& program, ModalDialogs& dialogs);

  // Shows the state in the controls.
  void Mirror();
  // Copies the texts the user typed into the state.
  void TakeTexts();

 private:
  wxHyperlinkCtrl* NewXLink(PanelCombo combo, const char* name);

  PaginationPanelState& panel_;
  ProgramState& program_;
  ModalDialogs& dialogs_;
  wxComboBox* pageCombo_;
  wxComboBox* volumeCombo_;
  wxHyperlinkCtrl* pageLink_;
  wxHyperlinkCtrl* volumeLink_;
  wxCheckBox* volumes_;
  wxCheckBox* expert_;
  wxCheckBox* bySize_;
  wxTextCtrl* pageSize_;
};

}  // namespace vm::ui
