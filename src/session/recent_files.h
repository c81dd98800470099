// The five most recently opened novels, as the menu slots "open1" to "open5" of the main
// window (MainWindowModel::recentSlots) and the ConfigFile keys "历史1" (newest) to "历史5".
// Paths are GB18030 texts compared byte for byte. The menu, not the file, is what the
// operations read; every change is written to the ConfigFile at once. Write failures (disk full, a read-only
// file) are not reported: the menu still shows the change.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "window/main_window_model.h"

namespace vm {

using RecentSlots = std::array<MenuSlot, kRecentSlotCount>;

// Fills the slots from the ConfigFile (blanks at the end of a value removed); a slot is
// visible when a file exists at its path.
void LoadRecentList(RecentSlots& slots, std::string_view configFile);

// Puts `path` at the top: an entry already listed moves up, a new one pushes the visible
// entries down and drops the fifth. A path the ConfigFile cannot hold (one with a line break)
// is not listed: nothing changes and the result is false.
bool PushRecent(RecentSlots& slots, std::string_view configFile, std::string_view path);

// Empties and hides all slots and deletes the five keys.
void ClearRecentList(RecentSlots& slots, std::string_view configFile);

// The message shown when an opened novel cannot be listed (PushRecent gave false).
std::string UnlistableRecentFileMessage(std::string_view path);

// The message shown when the file of a chosen slot is gone.
std::string MissingRecentFileMessage(std::string_view path);

}  // namespace vm
