// The guard against a second running instance. The ConfigFile key "程序"/"句柄" holds the
// X11 window id of the last main window, in decimal. GB18030 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "core/window_ports.h"

namespace vm {

// The message of a refused start.
std::string SecondInstanceMessage();

// True when the window named in the ConfigFile is another running instance: its caption
// contains the product caption. A missing or stale id, a window of another program and our
// own window never refuse. When the start may go on, `ownWindowId` is written to the
// ConfigFile; when it is refused, the refusal message is shown (OK only) and nothing is
// written, so the running instance keeps its entry.
bool RefuseSecondInstance(std::string_view configFile, uint64_t ownWindowId, WindowCaptions& captions,
                          UserPrompt& prompt);

}  // namespace vm
