#include "window/window_placement.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

const WindowRect kScreen{0, 30, 1920, 1050};

TEST(WindowPlacement, FirstTimeMostOfASmallScreenThreeQuartersOfALargeOneCentred) {
  const struct {
    WindowRect screen;
    WindowRect expected;
  } cases[] = {
      {{0, 0, 1024, 600}, {51, 30, 921, 540}},  // a netbook: nearly all of it
      {{0, 0, 1366, 768}, {68, 38, 1229, 691}},
      {{0, 0, 1600, 900}, {80, 45, 1440, 810}},
      {kScreen, {240, 161, 1440, 787}},  // under a 30-pixel panel
      {{0, 0, 2560, 1440}, {320, 180, 1920, 1080}},
      {{1920, 0, 2560, 1440}, {2240, 180, 1920, 1080}},  // the second monitor
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstWindowPlace(c.screen), c.expected) << c.screen.width << "x" << c.screen.height;
  // A tiny screen still gets a usable window.
  EXPECT_EQ(FirstWindowPlace(WindowRect{0, 0, 300, 200}).width, 320);
}

TEST(WindowPlacement, StoredPlacesAreReadBackAndFittedOntoTheScreen) {
  struct Case {
    const char* text;
    std::optional<WindowRect> expected;
  } cases[] = {
      {"100,80,700,500", WindowRect{100, 80, 700, 500}},
      {" 100 , 80 , 700 , 500 ", WindowRect{100, 80, 700, 500}},
      {"3000,80,700,500", WindowRect{1220, 80, 700, 500}},  // beyond the right edge: pulled back
      {"-50,0,2500,1400", WindowRect{0, 30, 1920, 1050}},   // larger than the screen: shrunk
      {"100,80,700", std::nullopt},
      {"100,80,700,500,9", std::nullopt},
      {"a,80,700,500", std::nullopt},
      {"100,80,10,10", std::nullopt},  // too small to be a real window
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWindowPlace(c.text, kScreen), c.expected) << c.text;
  EXPECT_EQ(WindowPlaceText({100, 80, 700, 500}), "100,80,700,500");
}

// The splitter's place: the tree's width, kept as the window's size is.
TEST(TreeWidth, IsStoredAndReadBackAndNoWidthIsNone) {
  test::TempDir dir;
  const std::string config = dir.path() + "/Config.ini";
  EXPECT_EQ(ReadTreeWidth(config), std::nullopt);
  WriteTreeWidth(config, 260);
  EXPECT_EQ(ReadSetting(config, "程序", "分隔条位置"), "260");
  EXPECT_EQ(ReadTreeWidth(config), 260);
  WriteTreeWidth(config, 0);  // full-screen reading keeps the width from before
  EXPECT_EQ(ReadTreeWidth(config), 260);
  for (const char* text : {"0", "-40", "abc", "12px", ""}) {
    WriteSetting(config, "程序", "分隔条位置", text);
    EXPECT_EQ(ReadTreeWidth(config), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace vm
