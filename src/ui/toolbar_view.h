// The toolbar "工具条1": the 17 buttons of the toolbar table with our own pictures (1x and
// 2x PNGs from the resources folder, independent of the desktop's icon theme). A click is
// handed to ToolbarCommands by the clicked button's tooltip; the drop-down arrow of
// "分页配置" pops up the menu "程序设置" at the mouse.
#pragma once

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>

#include "view/toolbar_commands.h"

namespace vm::ui {

class ToolbarView {
 public:
  // Creates the frame's toolbar. `settingsMenu` (owned elsewhere) pops up from the arrow.
  ToolbarView(wxFrame& frame, wxMenu* settingsMenu);

  // The commands the clicks run (set once the window's parts exist).
  void SetCommands(ToolbarCommands* commands) { commands_ = commands; }

  // "加粗" shown pressed or released.
  void ShowBoldPressed(bool pressed);
  bool BoldPressed() const;

  wxToolBar* Bar() const { return bar_; }
  // The tool id of button `index` (0..16).
  static int ToolId(int index);
  // Clicks button `index` as the user would (tests). The buttons' tooltips are hidden first,
  // so that none stays over the dialog or window the click opens.
  void Click(int index);
  // How often the tooltips were hidden, and whether every button still has its tooltip.
  int ToolTipsHidden() const { return toolTipsHidden_; }
  bool ToolTipsEnabled() const;

 private:
  void OnTool(wxCommandEvent& event);
  void HideToolTips();
  wxFrame& frame_;
  wxMenu* settingsMenu_;
  wxToolBar* bar_;
  ToolbarCommands* commands_ = nullptr;
  int toolTipsHidden_ = 0;
};

}  // namespace vm::ui
