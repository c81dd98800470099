// The X11 pieces of the single-instance guard. Window ids are X11 window ids; they are
// stored in the ConfigFile in decimal.
#pragma once

#include <cstdint>
#include <string>

class wxTopLevelWindow;

namespace vm::ui {

// The X11 id of a top-level window (realising it when needed), or 0 when the display is not
// an X11 display.
uint64_t NativeWindowId(wxTopLevelWindow& window);

// The caption (GB18030) of any window on the display, read under an X error handler: an id
// that names no window, or a window without a caption, gives the empty text.
std::string CaptionOfWindow(uint64_t windowId);

// Whether the program owning that top-level window answers the window manager's ping
// (_NET_WM_PING) within about a second. A window that does not take the ping, or an id that
// names no window, counts as answering: only a program seen not to answer is reported.
bool WindowOfAnsweringProgram(uint64_t windowId);

}  // namespace vm::ui
