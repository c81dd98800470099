/*
 * Computes control rectangles from sizes alone, along with the font scaling of the design figures.
 * ScaledMetrics and the width helpers produce the LayoutMetrics and tree width that
 * LayOutMainWindow consumes. MinimumClientSize gives the size below which those results turn
 * negative.
 */
#include "window/main_window_layout.h"

#include <algorithm>
#include <numeric>

namespace vm {

MainWindowLayout LayOutMainWindow(const LayoutInput& input, const LayoutMetrics& m) {
  MainWindowLayout out;
  const int cw = input.clientWidth;
  const int ch = input.clientHeight;

  const int fixedPanes = std::accumulate(m.paneWidths.begin(), m.paneWidths.end(), 0);
  // Pane 0 takes what the fixed panes leave: at width 800 with the design widths (sum 410) it gets
  // 390, and progressPaneLeft is 390 + 90 + 85 = 565.
  out.paneWidths[0] = cw - fixedPanes;
  for (size_t i = 0; i < m.paneWidths.size(); ++i) out.paneWidths[i + 1] = m.paneWidths[i];
  out.progressPaneLeft = out.paneWidths[0] + out.paneWidths[1] + out.paneWidths[2];

  out.tree = {0, m.toolbarHeight, input.treeWidth, ch - m.toolbarHeight - m.statusHeight};
  const int w = out.tree.width;
  const int h = out.tree.height;
  const int t = out.tree.top;

  out.strip = {w + m.splitterWidth, t + h - input.stripHeight, cw - w - m.splitterWidth, input.stripHeight};
  // The arrows flank the strip's centre and the wide links flank the arrows: with strip width 597,
  // half is 298, so ScrollUp, Previous, Next and ScrollDown start at 194, 274, 298 and 322.
  const int half = out.strip.width / 2;
  out.links[kLinkPrevious] = {half - m.narrowLinkWidth, m.linkTop, m.narrowLinkWidth, m.linkHeight};
  out.links[kLinkNext] = {half, m.linkTop, m.narrowLinkWidth, m.linkHeight};
  out.links[kLinkScrollDown] = {half + m.narrowLinkWidth, m.linkTop, m.wideLinkWidth, m.linkHeight};
  out.links[kLinkScrollUp] = {half - m.narrowLinkWidth - m.wideLinkWidth, m.linkTop, m.wideLinkWidth, m.linkHeight};

  out.splitter = {w, t, m.splitterWidth, h};
  const int viewLeft = w + m.splitterWidth;
  const int viewWidth = cw - w - m.splitterWidth;
  if (input.addressHeight > 0) out.address = {viewLeft, t, viewWidth, input.addressHeight};
  out.view = {viewLeft, t + input.addressHeight, viewWidth, h - input.stripHeight - input.addressHeight};
  return out;
}

int TreeWidthForSplitter(int position, int clientWidth, const LayoutMetrics& metrics) {
  // The upper bound is floored at 0 so std::clamp always gets low <= high, even in a client
  // narrower than the splitter.
  return std::clamp(position, 0, std::max(0, clientWidth - metrics.splitterWidth));
}

int ScaledWidth(int designWidth, const FontMeasures& font) {
  // Integer scaling truncates: 160 at a 16-pixel CJK width gives 213, while a 10-pixel font would
  // give 133, which the max raises to 160.
  return std::max(designWidth, designWidth * font.cjkCharWidth / kDesignCjkCharWidth);
}

int TreeWidthForTitles(int titleRowWidth, int scrollBarWidth, int clientWidth, const FontMeasures& font) {
  const int least = ScaledWidth(kInitialTreeWidth, font);
  // The upper bound is raised to at least the lower one to keep clamp valid: at client width 300
  // two fifths is 120, so the tree gets exactly its least width.
  const int most = std::max(least, clientWidth * 2 / 5);
  return std::clamp(titleRowWidth + scrollBarWidth, least, most);
}

LayoutMetrics ScaledMetrics(const FontMeasures& font, int toolbarHeight, int statusHeight) {
  LayoutMetrics m;
  m.toolbarHeight = toolbarHeight;
  m.statusHeight = statusHeight;
  for (size_t i = 0; i < m.paneWidths.size(); ++i)
    m.paneWidths[i] =
        std::max(kDesignPaneWidths[i], font.widestTexts[i] > 0 ? font.widestTexts[i] + font.panePadding : 0);
  m.narrowLinkWidth = ScaledWidth(m.narrowLinkWidth, font);
  m.wideLinkWidth = ScaledWidth(m.wideLinkWidth, font);
  return m;
}

ClientSize MinimumClientSize(const LayoutMetrics& m, int minPaneZero) {
  const int fixedPanes = std::accumulate(m.paneWidths.begin(), m.paneWidths.end(), 0);
  const int links = 2 * (m.narrowLinkWidth + m.wideLinkWidth);
  ClientSize size;
  // With the defaults, the panes need 410 + 60 = 470 and the links 2 * (24 + 80) + 3 = 211, so the
  // width is 470; the height is 24 + 20 + 40 + 60 = 144.
  size.width = std::max(fixedPanes + minPaneZero, links + m.splitterWidth);
  // Room for the strip and a few lines of the page under the toolbar.
  size.height = m.toolbarHeight + m.statusHeight + kDesignStripHeight + 60;
  return size;
}

}  // namespace vm
