#include "ui/toolkit_environment.h"

#include <stdlib.h>
#include <unistd.h>

namespace vm::ui {

void PrepareToolkitEnvironment() {
  setenv("GDK_BACKEND", "x11", 1);
  // Accelerated compositing needs a GL stack that Xvfb and many remote X servers lack; the
  // web process then paints nothing at all.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  // The web process sandbox (bubblewrap) cannot start as root inside containers.
  if (geteuid() == 0) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 0);
}

}  // namespace vm::ui
