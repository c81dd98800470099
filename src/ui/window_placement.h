// The main window's size and place on the screen, read when it is created and stored when it
// is closed (core/window_placement.h).
#pragma once

#include <wx/frame.h>

#include <string_view>

namespace vm::ui {

// Call once the frame has its menu bar, toolbar and status bar.
void PlaceMainWindow(wxFrame& frame, std::string_view configFile);
void RememberMainWindowPlace(const wxFrame& frame, std::string_view configFile);

}  // namespace vm::ui
