// Hiding the main window into the tray and bringing it back (F11, the tray icon's
// double-click, a novel handed over by a second start). The window side implements
// WindowVisibility. Where the desktop has no tray, hiding the only window would leave no way
// back but F11, so the window is minimised instead.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "window/main_window_model.h"

namespace vm {

inline constexpr const char* kTrayTooltip = "双击显示主窗口";

// Tray events.
enum class TrayEvent { LeftUp = 1, LeftDoubleClick = 2, RightUp = 3 };

class WindowVisibility {
 public:
  virtual ~WindowVisibility() = default;
  virtual bool IsShown() = 0;
  virtual bool IsMinimised() = 0;
  virtual bool TrayAvailable() = 0;
  virtual void Hide() = 0;
  // Shows the window (also when it is minimised) and brings it to the front.
  virtual void ShowInFront() = 0;
  virtual void Minimise() = 0;
  virtual void AddTrayIcon(const std::string& tooltip) = 0;
  virtual void RemoveTrayIcon() = 0;
};

// Tells a double-click from single clicks where the tray reports only presses: a press
// within `intervalMs` of the previous single press completes a double-click (and a third
// quick press starts a new one).
class DoubleClickDetector {
 public:
  explicit DoubleClickDetector(int intervalMs) : intervalMs_(intervalMs) {}
  bool Press(int64_t timeMs);

 private:
  int intervalMs_;
  bool pending_ = false;
  int64_t lastMs_ = 0;
};

// F11: a shown window goes into the tray (or is minimised when there is no tray); a hidden
// or minimised one comes back, and its tray icon goes.
void ToggleMainWindow(WindowVisibility& window);
// Only a double-click shows the window; the other events do nothing.
void OnTrayEvent(WindowVisibility& window, TrayEvent event);
// The window comes to the front, out of the tray if it was hidden there.
void BringMainWindowBack(WindowVisibility& window);
// Checked while the window is hidden with its tray icon: when the tray has gone (its host
// ended), the icon can no longer bring the window back, so the window comes back at once.
// Returns whether it did.
bool CheckTrayHost(WindowVisibility& window, bool trayIconShown);

// The tray icon's menu (a right click): the window shown or hidden, the recent novels, the
// end of the program.
enum class TrayCommand { ShowWindow, HideWindow, OpenRecent, Exit, Separator };
struct TrayMenuItem {
  TrayCommand command = TrayCommand::Separator;
  std::string caption;  // GB18030
  int slot = 0;         // OpenRecent: the recent slot, 1..5
};
// "显示主窗口" (or "隐藏主窗口" while the window is shown), the visible recent slots by their
// file names, "退出"; separators between the groups.
std::vector<TrayMenuItem> TrayMenuItems(bool windowShown, const std::array<MenuSlot, kRecentSlotCount>& recent);

}  // namespace vm
