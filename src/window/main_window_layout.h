// Where the main window's controls go: a pure function from the client size, the tree's
// width and the strip's height to the rectangles of every control. The wx window applies the
// result on every size change and after every splitter drag; nothing here knows a toolkit.
//
// Coordinates are pixels in the window's client area, whose top `toolbarHeight` pixels hold
// the toolbar and whose bottom `statusHeight` pixels hold the status bar (pass 0 for both
// when the toolkit already leaves them out of the client area). The strip's links are given
// in the strip's own coordinates. Values that are not whole are truncated toward zero.
#pragma once

#include <array>

namespace vm {

struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// Panes 1 to 5 of the status bar keep these widths; pane 0 takes the rest.
inline constexpr std::array<int, 5> kDesignPaneWidths = {90, 85, 100, 65, 70};
inline constexpr int kDesignTreeWidth = 200;  // the tree's width when full-screen mode ends
inline constexpr int kInitialTreeWidth = 160;
inline constexpr int kDesignStripHeight = 40;

// The sizes that do not change with the window. The defaults are the design's figures; the
// wx side scales them for the font it actually uses (ScaledMetrics).
struct LayoutMetrics {
  int toolbarHeight = 24;
  int statusHeight = 20;
  int splitterWidth = 3;
  std::array<int, 5> paneWidths = kDesignPaneWidths;
  int narrowLinkWidth = 24;  // "←", "→"
  int wideLinkWidth = 80;    // "向上翻页", "向下翻页"
  int linkTop = 8;
  int linkHeight = 24;
};

struct LayoutInput {
  int clientWidth = 0;
  int clientHeight = 0;
  int treeWidth = 0;
  int stripHeight = kDesignStripHeight;
  // The debug address box above the view; 0 while it is hidden.
  int addressHeight = 0;
};

// The strip's links, in their order inside the strip.
enum StripLink { kLinkScrollUp = 0, kLinkPrevious = 1, kLinkNext = 2, kLinkScrollDown = 3 };

struct MainWindowLayout {
  LayoutRect tree;
  LayoutRect splitter;
  LayoutRect address;  // empty while the address box is hidden
  LayoutRect view;
  LayoutRect strip;
  std::array<LayoutRect, 4> links;  // by StripLink, in strip coordinates
  std::array<int, 6> paneWidths{};  // the status bar's panes, pane 0 first
  int progressPaneLeft = 0;         // where pane 3, the progress bar's, starts in the bar
};

MainWindowLayout LayOutMainWindow(const LayoutInput& input, const LayoutMetrics& metrics = {});

// The tree width a splitter dragged to `position` gives: the drag position itself, kept
// inside the client area so the view never gets a negative width.
int TreeWidthForSplitter(int position, int clientWidth, const LayoutMetrics& metrics = {});

// Font scaling. The design figures are pixels for a small font whose CJK characters are
// 12 pixels wide. `cjkCharWidth` is the width of one CJK character in the font actually
// used; each pane is widened to fit the widest text it shows (`widestTexts`, measured in
// that font, for panes 1 to 5; 0 for a pane without text) plus `panePadding`.
struct FontMeasures {
  int cjkCharWidth = 12;
  std::array<int, 5> widestTexts{};
  int panePadding = 12;
};
inline constexpr int kDesignCjkCharWidth = 12;

LayoutMetrics ScaledMetrics(const FontMeasures& font, int toolbarHeight, int statusHeight);
// A design width (the tree's 160 or 200) scaled by the font, never below the design figure.
int ScaledWidth(int designWidth, const FontMeasures& font);

// The tree's first width: room for a typical chapter title (`titleRowWidth`, the row of
// such a title measured in the tree's font, its indent and picture included) and a vertical
// scroll bar, never narrower than the design's 160 (scaled) nor wider than two fifths of the
// client area, so the page keeps the larger part of a small window.
int TreeWidthForTitles(int titleRowWidth, int scrollBarWidth, int clientWidth, const FontMeasures& font);

// The smallest client size at which no pane and no control gets a negative size: pane 0
// keeps `minPaneZero` pixels, the view at least the strip's links.
struct ClientSize {
  int width = 0;
  int height = 0;
};
ClientSize MinimumClientSize(const LayoutMetrics& metrics, int minPaneZero = 60);

}  // namespace vm
