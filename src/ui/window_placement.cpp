#include "ui/window_placement.h"

#include <wx/display.h>

#include "core/window_placement.h"

namespace vm::ui {

namespace {

WindowRect ScreenOf(const wxWindow* window) {
  int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  return {area.x, area.y, area.width, area.height};
}

}  // namespace

void PlaceMainWindow(wxFrame& frame, std::string_view configFile) {
  WindowRect r = ReadWindowPlace(configFile, ScreenOf(nullptr));
  frame.SetSize(r.x, r.y, r.width, r.height);
}

void RememberMainWindowPlace(const wxFrame& frame, std::string_view configFile) {
  // A maximized or minimized window keeps the place it will return to.
  if (frame.IsMaximized() || frame.IsIconized() || frame.IsFullScreen()) return;
  wxRect r = frame.GetRect();
  WriteWindowPlace(configFile, {r.x, r.y, r.width, r.height});
}

}  // namespace vm::ui
