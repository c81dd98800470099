/*
 * Decides how the main window is shown through WindowVisibility. ToggleMainWindow hides it into
 * the tray, or minimises it where there is no tray. BringMainWindowBack shows it in front and
 * drops the tray icon. CheckTrayHost uses that path when the tray host has gone.
 * DoubleClickDetector pairs raw presses, and TrayMenuItems builds the right-click menu from the
 * recent slots.
 */
#include "window/window_toggle.h"

#include "core/file_system.h"

namespace vm {

bool DoubleClickDetector::Press(int64_t timeMs) {
  // With an interval of 500, presses at 1000 and 1400 complete a double-click, and a press at 1450
  // starts a new pair. A clock that ran backwards also starts a new pair.
  if (pending_ && timeMs - lastMs_ >= 0 && timeMs - lastMs_ <= intervalMs_) {
    pending_ = false;
    return true;
  }
  pending_ = true;
  lastMs_ = timeMs;
  return false;
}

void BringMainWindowBack(WindowVisibility& window) {
  window.ShowInFront();
  window.RemoveTrayIcon();
}

bool CheckTrayHost(WindowVisibility& window, bool trayIconShown) {
  if (!trayIconShown || window.IsShown() || window.TrayAvailable()) return false;
  BringMainWindowBack(window);
  return true;
}

void ToggleMainWindow(WindowVisibility& window) {
  if (!window.IsShown() || window.IsMinimised()) {
    BringMainWindowBack(window);
    return;
  }
  // Only a shown window that is not minimised gets here.
  if (window.TrayAvailable()) {
    window.Hide();
    window.AddTrayIcon(kTrayTooltip);
  } else {
    window.Minimise();
  }
}

void OnTrayEvent(WindowVisibility& window, TrayEvent event) {
  if (event == TrayEvent::LeftDoubleClick) BringMainWindowBack(window);
}

std::vector<TrayMenuItem> TrayMenuItems(bool windowShown, const std::array<MenuSlot, kRecentSlotCount>& recent) {
  std::vector<TrayMenuItem> items;
  items.push_back(windowShown ? TrayMenuItem{TrayCommand::HideWindow, "隐藏主窗口"}
                              : TrayMenuItem{TrayCommand::ShowWindow, "显示主窗口"});
  // The separator goes in only before the first listed novel. With no recent novels the menu is
  // the window item, one separator and "退出".
  bool any = false;
  for (int slot = 1; slot <= kRecentSlotCount; ++slot) {
    const MenuSlot& item = recent[static_cast<size_t>(slot - 1)];
    // Slot numbers stay 1-based even when earlier slots are skipped.
    if (!item.visible || item.caption.empty()) continue;
    if (!any) items.push_back({});
    any = true;
    items.push_back({TrayCommand::OpenRecent, FileNameOf(item.caption), slot});
  }
  items.push_back({});
  items.push_back({TrayCommand::Exit, "退出"});
  return items;
}

}  // namespace vm
