// Process environment the toolkit must see before it starts.
#pragma once

namespace vm::ui {

// Call first thing in main, before wxWidgets initialises GTK. The hot key and the
// single-instance check need X11, so on a Wayland desktop GTK is asked for its X11 backend
// (XWayland). The web view's engine gets settings that keep it working on plain X servers
// (no GL compositing) and when run by root (no user-namespace sandbox). Settings the user
// already gave in the environment are kept, except the backend.
void PrepareToolkitEnvironment();

}  // namespace vm::ui
