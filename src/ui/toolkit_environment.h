// Process environment the toolkit must see before it starts.
#pragma once

#include <string>

namespace vm::ui {

// Call first thing in main, before wxWidgets initialises GTK. The hot key and the
// single-instance check need X11, so on a Wayland desktop GTK is asked for its X11 backend
// (XWayland). The web engine needs nothing special, also under Xvfb and as root: its
// sandbox and compositing stay as the engine chooses.
void PrepareToolkitEnvironment();

// The toolkit's own dialogs (colours, fonts, files) and wx's texts speak the user's
// language: the message locale is taken from the environment (LC_ALL, LC_MESSAGES, LANG)
// and wx's catalogue is loaded for it. Numbers stay in the C locale, since the settings
// files, the stylesheet and the scripts are written with "1.5", never "1,5". Returns the
// message locale in force ("C" when the environment names none that is installed).
std::string UseMessageLocaleFromEnvironment();

}  // namespace vm::ui
