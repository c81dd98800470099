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

// Marks our own main window as a reader's (the property "_VELMORA_READER" holding the
// process id), so that other readers recognise it by the mark, not by a caption any program
// may show.
void MarkReaderWindow(uint64_t windowId);
// Another client may destroy the main window: the toolkit's requests about it that are still
// on their way then fail, and the toolkit would end the program on such an error. From now on
// a "no such window" error about `windowId` is passed over; every other error is handled as
// before.
void ToleratePassingOfWindow(uint64_t windowId);
// Whether that window carries the mark; a stale id gives false, never an X error.
bool IsMarkedReaderWindow(uint64_t windowId);

// Whether the program owning that top-level window answers the window manager's ping
// (_NET_WM_PING) within about a second. A window that does not take the ping, or an id that
// names no window, counts as answering: only a program seen not to answer is reported.
bool WindowOfAnsweringProgram(uint64_t windowId);

// Another program may destroy a window of ours at any time: when the tray host ends, the
// icon's window inside it goes with it, and GTK then still writes a property on it. The
// toolkit's X error handler ends the process on such an error; after this call a property
// written to or deleted from a window that no longer exists is let pass, and every other
// error still reaches the toolkit. Call once the toolkit is up; later calls do nothing.
void TolerateVanishedWindows();

}  // namespace vm::ui
