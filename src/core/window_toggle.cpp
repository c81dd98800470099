/*
 * Shows or hides the main window. A hidden or minimised window comes back in front without its
 * tray icon; a shown one goes to the tray, or is minimised when no tray exists.
 */
#include "core/window_toggle.h"

namespace vm {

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
