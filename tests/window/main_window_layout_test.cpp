#include "window/main_window_layout.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(MainWindowLayoutTest, WorkedFiguresOfTheDesign) {
  // The splitter dragged to 250 in a 684 x 400 client area: the strip is 684 - 253 = 431 wide.
  LayoutInput input{684, 400, TreeWidthForSplitter(250, 684), 40, 0};
  MainWindowLayout l = LayOutMainWindow(input);
  EXPECT_EQ(l.tree, (LayoutRect{0, 24, 250, 356}));
  EXPECT_EQ(l.splitter, (LayoutRect{250, 24, 3, 356}));
  EXPECT_EQ(l.view, (LayoutRect{253, 24, 431, 316}));
  EXPECT_EQ(l.strip, (LayoutRect{253, 340, 431, 40}));
  EXPECT_EQ(l.links[kLinkPrevious], (LayoutRect{191, 8, 24, 24}));
  EXPECT_EQ(l.links[kLinkNext], (LayoutRect{215, 8, 24, 24}));
  EXPECT_EQ(l.links[kLinkScrollDown], (LayoutRect{239, 8, 80, 24}));
  EXPECT_EQ(l.links[kLinkScrollUp], (LayoutRect{111, 8, 80, 24}));
  EXPECT_EQ(l.paneWidths, (std::array<int, 6>{274, 90, 85, 100, 65, 70}));
  EXPECT_EQ(l.progressPaneLeft, 274 + 90 + 85);
  EXPECT_EQ(l.address, LayoutRect{});

  // The strip collapsed (full-screen mode, tree 0): the view takes the whole height.
  MainWindowLayout full = LayOutMainWindow({684, 400, 0, 0, 0});
  EXPECT_EQ(full.view, (LayoutRect{3, 24, 681, 356}));
  EXPECT_EQ(full.strip, (LayoutRect{3, 380, 681, 0}));
}

TEST(MainWindowLayoutTest, AddressBoxTakesItsHeightFromTheView) {
  MainWindowLayout l = LayOutMainWindow({600, 400, 160, 40, 30}, LayoutMetrics{.toolbarHeight = 0, .statusHeight = 0});
  EXPECT_EQ(l.tree, (LayoutRect{0, 0, 160, 400}));
  EXPECT_EQ(l.address, (LayoutRect{163, 0, 437, 30}));
  EXPECT_EQ(l.view, (LayoutRect{163, 30, 437, 330}));
  EXPECT_EQ(l.strip.top, 360);
}

TEST(MainWindowLayoutTest, SplitterStaysInsideTheClientArea) {
  const std::pair<int, int> cases[] = {{-20, 0}, {0, 0}, {250, 250}, {597, 597}, {598, 597}, {5000, 597}};
  for (auto [position, width] : cases) EXPECT_EQ(TreeWidthForSplitter(position, 600), width) << position;
  EXPECT_EQ(TreeWidthForSplitter(10, 2), 0);
}

TEST(MainWindowLayoutTest, PanesGrowToTheirWidestTextsButNeverShrink) {
  FontMeasures font{.cjkCharWidth = 15, .widestTexts = {120, 60, 0, 110, 40}, .panePadding = 10};
  LayoutMetrics m = ScaledMetrics(font, 30, 25);
  EXPECT_EQ(m.paneWidths, (std::array<int, 5>{130, 85, 100, 120, 70}));
  EXPECT_EQ(m.toolbarHeight, 30);
  EXPECT_EQ(m.statusHeight, 25);
  EXPECT_EQ(m.narrowLinkWidth, 30);  // 24 * 15 / 12
  EXPECT_EQ(m.wideLinkWidth, 100);
  EXPECT_EQ(ScaledWidth(200, font), 250);
  EXPECT_EQ(ScaledWidth(200, FontMeasures{.cjkCharWidth = 9}), 200);
}

TEST(MainWindowLayoutTest, TheFirstTreeShowsATypicalTitleButLeavesThePageTheLargerPart) {
  const FontMeasures design;             // 12-pixel CJK characters
  const FontMeasures large{16, {}, 12};  // the tree at least 160 * 16 / 12
  const struct {
    int row, scrollBar, client;
    const FontMeasures& font;
    int expected;
  } cases[] = {
      {230, 15, 921, design, 245},                                // the title whole beside its scroll bar
      {230, 15, 1920, design, 245},                               // a wide window gives no more than the title needs
      {100, 15, 921, design, 160},                                // short titles keep the design's width
      {100, 15, 921, large, 213},   {500, 15, 921, design, 368},  // never more than two fifths of the window
      {230, 15, 300, design, 160},                                // a tiny window: the design's width all the same
  };
  for (const auto& c : cases)
    EXPECT_EQ(TreeWidthForTitles(c.row, c.scrollBar, c.client, c.font), c.expected) << c.row << " in " << c.client;
}

TEST(MainWindowLayoutTest, MinimumSizeLeavesNoNegativePane) {
  for (const LayoutMetrics& m : {LayoutMetrics{}, ScaledMetrics({18, {160, 150, 0, 140, 130}, 12}, 30, 26)}) {
    ClientSize min = MinimumClientSize(m);
    MainWindowLayout l =
        LayOutMainWindow({min.width, min.height, TreeWidthForSplitter(min.width, min.width, m), 40}, m);
    for (int width : l.paneWidths) EXPECT_GE(width, 0);
    EXPECT_GE(l.paneWidths[0], 60);
    EXPECT_GE(l.view.width, 0);
    EXPECT_GT(l.view.height, 0);
    // The links fit the strip when the tree is narrow.
    MainWindowLayout narrowTree = LayOutMainWindow({min.width, min.height, 0, 40}, m);
    EXPECT_GE(narrowTree.links[kLinkScrollUp].left, 0);
    EXPECT_LE(narrowTree.links[kLinkScrollDown].left + narrowTree.links[kLinkScrollDown].width, narrowTree.strip.width);
  }
}

}  // namespace
}  // namespace vm
