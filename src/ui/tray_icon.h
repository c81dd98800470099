// The main window's visibility for the F11 toggle and the tray icon (the program icon with
// the tooltip "双击显示主窗口"). Only a double-click on the icon acts; the icon has no menu.
#pragma once

#include <wx/frame.h>
#include <wx/taskbar.h>

#include <functional>
#include <memory>
#include <string>

#include "window/window_toggle.h"

namespace vm::ui {

class TrayIcon;

class WxWindowVisibility final : public WindowVisibility {
 public:
  explicit WxWindowVisibility(wxFrame& frame);
  ~WxWindowVisibility() override;

  bool IsShown() override;
  bool IsMinimised() override;
  bool TrayAvailable() override;
  void Hide() override;
  void ShowInFront() override;
  void Minimise() override;
  void AddTrayIcon(const std::string& tooltip) override;
  void RemoveTrayIcon() override;

  bool TrayIconShown() const;
  // The tooltip of the shown icon (GB18030), "" when none is shown.
  std::string TrayTooltip() const { return tooltip_; }
  // The tray event as the icon would send it (tests drive the icon through this).
  void OnTray(TrayEvent event) { OnTrayEvent(*this, event); }

 private:
  wxFrame& frame_;
  std::unique_ptr<TrayIcon> icon_;
  std::string tooltip_;
};

// The program icon in its three sizes (from the resources folder), for the window and the tray.
wxIconBundle ProgramIcons();
// The program's pictures are PNG files; the toolkit reads them once this handler is there.
void EnsurePngHandler();

}  // namespace vm::ui
