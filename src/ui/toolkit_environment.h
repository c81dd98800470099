// Process environment the toolkit must see before it starts.
#pragma once

namespace vm::ui {

// Call first thing in main, before wxWidgets initialises GTK. The hot key and the
// single-instance check need X11, so on a Wayland desktop GTK is asked for its X11 backend
// (XWayland). The web engine needs nothing special, also under Xvfb and as root: its
// sandbox and compositing stay as the engine chooses.
void PrepareToolkitEnvironment();

}  // namespace vm::ui
