// A function of the toolkit (GTK, GDK, GObject) that wxWidgets has loaded into the process,
// taken by name: its development headers are not needed for the few calls made.
#pragma once

#include <dlfcn.h>

namespace vm::ui {

// The function, or null when the process has no such symbol.
template <typename F>
F ToolkitCall(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace vm::ui
