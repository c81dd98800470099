// The main window's visibility for the hot key and the tray icon (the program icon with the
// tooltip "双击显示主窗口"). A double-click on the icon shows the window; a right click opens
// the icon's menu (TrayMenuItems): show or hide the window, the recent novels, "退出".
#pragma once

#include <wx/frame.h>
#include <wx/taskbar.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/window_toggle.h"

namespace vm::ui {

class TrayIcon;

// What the tray menu needs of the rest of the window.
struct TrayMenuHooks {
  std::function<std::array<MenuSlot, kRecentSlotCount>()> recent;
  std::function<void(int)> openRecent;  // slot 1..5
  std::function<void()> exit;
};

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

  void SetTrayMenu(TrayMenuHooks hooks) { menuHooks_ = std::move(hooks); }
  // The items the icon's menu shows now, and what choosing item `index` does.
  std::vector<TrayMenuItem> TrayMenu();
  void ChooseTrayItem(const TrayMenuItem& item);

 private:
  wxFrame& frame_;
  std::unique_ptr<TrayIcon> icon_;
  std::string tooltip_;
  TrayMenuHooks menuHooks_;
  // While the icon is shown: whether its tray host is still there.
  wxTimer trayWatch_;
};

// The program icon in its three sizes (from the resources folder), for the window and the tray.
wxIconBundle ProgramIcons();
// The program's pictures are PNG files; the toolkit reads them once this handler is there.
void EnsurePngHandler();

}  // namespace vm::ui
