#include "ui/toolkit_environment.h"

#include <stdlib.h>

namespace vm::ui {

void PrepareToolkitEnvironment() {
  // The hot key and the single-instance guard speak X11; under Wayland GTK then runs on
  // XWayland.
  setenv("GDK_BACKEND", "x11", 1);
}

}  // namespace vm::ui
