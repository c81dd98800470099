// Where the main window opens: nine tenths of a small screen's work area (up to 1600 pixels
// wide), three quarters of a larger one, centred, the first time; the
// place it had when it was last closed afterwards, kept in the ConfigFile ("程序"/"窗口位置",
// "x,y,width,height", the size being the inside of the window). A stored place that no longer fits the screen (a
// smaller monitor) is pulled back onto it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// `screen` is the usable area of the display (without panels).
WindowRect FirstWindowPlace(const WindowRect& screen);
// The stored place fitted onto `screen`; nothing when the text is no place.
std::optional<WindowRect> ParseWindowPlace(std::string_view text, const WindowRect& screen);
std::string WindowPlaceText(const WindowRect& rect);

WindowRect ReadWindowPlace(std::string_view configFile, const WindowRect& screen);
void WriteWindowPlace(std::string_view configFile, const WindowRect& rect);

// The splitter's place, "程序"/"分隔条位置": the chapter tree's width in pixels. Nothing
// when none is stored or the text is no width (not a number, 0 or less); a width wider than
// the window is narrowed by the layout.
std::optional<int> ReadTreeWidth(std::string_view configFile);
// A tree of no width (full-screen reading) keeps the width stored before.
void WriteTreeWidth(std::string_view configFile, int width);

}  // namespace vm
