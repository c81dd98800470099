#include "window/window_toggle.h"

namespace vm {

bool DoubleClickDetector::Press(int64_t timeMs) {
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

void ToggleMainWindow(WindowVisibility& window) {
  if (!window.IsShown() || window.IsMinimised()) {
    BringMainWindowBack(window);
    return;
  }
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

}  // namespace vm
