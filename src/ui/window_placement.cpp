#include "ui/window_placement.h"

#include <wx/display.h>

#include "core/settings_keys.h"
#include "window/window_placement.h"

namespace vm::ui {

namespace {

WindowRect ScreenOf(const wxWindow* window) {
  int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  return {area.x, area.y, area.width, area.height};
}

}  // namespace

// The size kept is the client size: the frame's outer size includes the window manager's
// decorations once shown but not before, and would grow by them at every start.
void PlaceMainWindow(wxFrame& frame, std::string_view configFile) {
  const WindowRect screen = ScreenOf(nullptr);
  if (auto stored = ParseWindowPlace(ReadKey(configFile, keys::kWindowPlacement), screen)) {
    frame.Move(stored->x, stored->y);
    frame.SetClientSize(stored->width, stored->height);
    return;
  }
  WindowRect r = FirstWindowPlace(screen);
  frame.SetSize(r.x, r.y, r.width, r.height);
}

void RememberMainWindowPlace(const wxFrame& frame, std::string_view configFile) {
  // A maximized or minimized window keeps the place it will return to.
  if (frame.IsMaximized() || frame.IsIconized() || frame.IsFullScreen()) return;
  wxPoint at = frame.GetPosition();
  wxSize size = frame.GetClientSize();
  WriteWindowPlace(configFile, {at.x, at.y, size.GetWidth(), size.GetHeight()});
}

}  // namespace vm::ui
