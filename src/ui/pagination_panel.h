// The pagination panel: a thin view over PaginationPanelState, in the layout of its host
// (`PaginationPanelState::host`). The FirstOpenDialog's has a check box for by-size and a
// page size box that takes at most four digits; the settings tab "分页" has radio buttons,
// the line-end boxes and the help links. Every event writes what the user typed into the
// state, calls the panel logic and shows the state again.
#pragma once

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>

#include "core/program_state.h"
#include "dialogs/pagination_panel.h"
#include "window/window_ports.h"

namespace vm::ui {

class PaginationPanelView final : public wxPanel {
 public:
  // `panel`, `program` and `dialogs` must outlive the view. `openHelp` serves the settings
  // layout's link "操作说明".
  PaginationPanelView(wxWindow* parent, PaginationPanelState& panel, ProgramState& program, ModalDialogs& dialogs,
                      std::function<void()> openHelp = {});

  // Shows the state in the controls.
  void Mirror();
  // Copies the texts the user typed into the state.
  void TakeTexts();

 private:
  void LayOutForFirstOpen();
  void LayOutForSettings();
  void BindEvents();
  wxComboBox* NewCombo(PanelCombo combo, const char* name, int width);
  wxHyperlinkCtrl* NewXLink(PanelCombo combo, const char* name);
  void BySizeSwitched(bool bySize);

  PaginationPanelState& panel_;
  ProgramState& program_;
  ModalDialogs& dialogs_;
  std::function<void()> openHelp_;
  wxComboBox* pageCombo_ = nullptr;
  wxComboBox* volumeCombo_ = nullptr;
  wxHyperlinkCtrl* pageLink_ = nullptr;
  wxHyperlinkCtrl* volumeLink_ = nullptr;
  wxCheckBox* volumes_ = nullptr;
  wxCheckBox* expert_ = nullptr;
  wxCheckBox* skipContents_ = nullptr;
  wxTextCtrl* pageSize_ = nullptr;
  // The by-size switch: a check box in the FirstOpenDialog, two radio buttons in the settings.
  wxCheckBox* bySizeBox_ = nullptr;
  wxRadioButton* bySizeButton_ = nullptr;
  wxRadioButton* byExpressionButton_ = nullptr;
};

}  // namespace vm::ui
