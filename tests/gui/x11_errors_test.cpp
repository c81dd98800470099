// X errors on windows that other programs destroyed.
#include <gtest/gtest.h>

#include "gui/gui_harness.h"
#include "ui/x11_window.h"

// Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vm::ui {
namespace {

// When the tray host ends, the icon's window inside it goes with it and GTK still writes a
// property on it; that must not end the program, while other errors still reach the
// toolkit (whose error traps see them).
TEST(X11WindowTest, AVanishedWindowsPropertiesPassOtherErrorsReachTheToolkit) {
  void* toolkitDisplay = test::ToolkitFunction<void* (*)()>("gdk_display_get_default")();
  auto* display =
      static_cast<Display*>(test::ToolkitFunction<void* (*)(void*)>("gdk_x11_display_get_xdisplay")(toolkitDisplay));
  auto trapPush = test::ToolkitFunction<void (*)(void*)>("gdk_x11_display_error_trap_push");
  auto trapPop = test::ToolkitFunction<int (*)(void*)>("gdk_x11_display_error_trap_pop");
  ASSERT_TRUE(display && trapPush && trapPop);
  // A window of another client, destroyed by it.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  XDestroyWindow(other, gone);
  XSync(other, False);
  XCloseDisplay(other);

  const long value = 1;
  XChangeProperty(display, gone, XA_WM_NAME, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XDeleteProperty(display, gone, XA_WM_NAME);
  XSync(display, False);  // the toolkit's handler would have ended the process here

  trapPush(toolkitDisplay);
  XMapWindow(display, gone);
  XSync(display, False);
  EXPECT_EQ(trapPop(toolkitDisplay), BadWindow);
}

}  // namespace
}  // namespace vm::ui
