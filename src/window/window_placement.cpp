/*
 * Places the main window and keeps its place in the ConfigFile. FirstWindowPlace derives a centred
 * default from the screen's work area. ParseWindowPlace reads the "x,y,width,height" text, rejects
 * malformed or too small values and fits the rest onto the screen. ReadWindowPlace falls back to
 * the default when parsing fails, and WriteWindowPlace stores WindowPlaceText's form, which
 * ParseWindowPlace reads back. The tree width is stored apart and only as a positive whole number.
 */
#include "window/window_placement.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

namespace {
// Stored sizes below these are refused by ParseWindowPlace, and FirstWindowPlace never goes below
// them, even on a tiny screen.
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
constexpr int kSmallScreenWidth = 1600;
}  // namespace

WindowRect FirstWindowPlace(const WindowRect& screen) {
  // A small screen (a netbook's 1024x600) gives the reader nearly all it has; on a large one
  // three quarters leave room beside it, and the page's measure keeps the lines readable.
  const bool small = screen.width <= kSmallScreenWidth;
  // Multiplying before dividing keeps the integer result exact. A 1024x600 screen at (0,0) is
  // small: 921x540 at (51,30). A 1920x1080 screen gives 1440x810 at (240,135).
  const int numerator = small ? 9 : 3;
  const int denominator = small ? 10 : 4;
  WindowRect r;
  r.width = std::max(kMinWidth, screen.width * numerator / denominator);
  r.height = std::max(kMinHeight, screen.height * numerator / denominator);
  // When the minimum size is wider or taller than the screen, max(0, …) pins the window to the
  // screen's origin instead of a negative offset.
  r.x = screen.x + std::max(0, (screen.width - r.width) / 2);
  r.y = screen.y + std::max(0, (screen.height - r.height) / 2);
  return r;
}

std::optional<WindowRect> ParseWindowPlace(std::string_view text, const WindowRect& screen) {
  std::vector<int> values;
  // Reading at most five fields lets "1,2,400,300,5" fail the count check below. A trailing comma
  // after four fields is accepted.
  while (!text.empty() && values.size() < 5) {
    // Without a comma the rest of the text is the last field.
    size_t comma = std::min(text.find(','), text.size());
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // Empty fields and trailing junk such as "10px" are refused. A leading '-' parses, so x and y
    // may be negative before fitting.
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    values.push_back(v);
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  // For example, "10,20,300,400" is refused because 300 < 320, and the caller falls back to the
  // default.
  if (values.size() != 4 || values[2] < kMinWidth || values[3] < kMinHeight) return std::nullopt;
  WindowRect r{values[0], values[1], values[2], values[3]};
  // A screen of unknown (zero) size leaves the stored place as it was read.
  if (screen.width > 0 && screen.height > 0) {
    r.width = std::min(r.width, screen.width);
    r.height = std::min(r.height, screen.height);
    // The size is capped first, so the clamp's upper bound is never below its lower bound. On a
    // 1366x768 screen, "1500,100,800,600" moves to x = 566.
    r.x = std::clamp(r.x, screen.x, screen.x + screen.width - r.width);
    r.y = std::clamp(r.y, screen.y, screen.y + screen.height - r.height);
  }
  return r;
}

std::string WindowPlaceText(const WindowRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) + "," +
         std::to_string(rect.height);
}

WindowRect ReadWindowPlace(std::string_view configFile, const WindowRect& screen) {
  return ParseWindowPlace(ReadKey(configFile, keys::kWindowPlacement), screen).value_or(FirstWindowPlace(screen));
}

void WriteWindowPlace(std::string_view configFile, const WindowRect& rect) {
  WriteKey(configFile, keys::kWindowPlacement, WindowPlaceText(rect));
}

std::optional<int> ReadTreeWidth(std::string_view configFile) {
  const std::string text = TextTrim(ReadKey(configFile, keys::kSplitterPosition));
  // Signs, inner spaces and letters are refused before conversion. The check below also refuses
  // "0".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int32_t width = TextToInteger(text);
  if (width <= 0) return std::nullopt;
  return width;
}

void WriteTreeWidth(std::string_view configFile, int width) {
  // A width of 0 or less writes nothing, so the width stored before stays.
  if (width > 0) WriteKey(configFile, keys::kSplitterPosition, NumberToText(static_cast<int32_t>(width)));
}

}  // namespace vm
