#include "window/window_toggle.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

class FakeWindow final : public WindowVisibility {
 public:
  bool IsShown() override { return shown; }
  bool IsMinimised() override { return minimised; }
  bool TrayAvailable() override { return tray; }
  void Hide() override { shown = false; }
  void ShowInFront() override {
    shown = true;
    minimised = false;
  }
  void Minimise() override { minimised = true; }
  void AddTrayIcon(const std::string& tooltip) override { icon = tooltip; }
  void RemoveTrayIcon() override { icon.clear(); }
  bool shown = true, minimised = false, tray = true;
  std::string icon;
};

TEST(WindowToggleTest, F11HidesIntoTheTrayAndBringsBack) {
  FakeWindow w;
  ToggleMainWindow(w);
  EXPECT_FALSE(w.shown);
  EXPECT_EQ(w.icon, "双击显示主窗口");
  ToggleMainWindow(w);
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.icon, "");
}

TEST(WindowToggleTest, WithoutATrayF11MinimisesAndRestores) {
  FakeWindow w;
  w.tray = false;
  ToggleMainWindow(w);
  EXPECT_TRUE(w.shown);
  EXPECT_TRUE(w.minimised);
  EXPECT_EQ(w.icon, "");
  ToggleMainWindow(w);
  EXPECT_FALSE(w.minimised);
  // A window the user minimised himself comes back too.
  w.tray = true;
  w.minimised = true;
  ToggleMainWindow(w);
  EXPECT_FALSE(w.minimised);
  EXPECT_TRUE(w.shown);
}

TEST(WindowToggleTest, OnlyADoubleClickOnTheIconShowsTheWindow) {
  for (TrayEvent event : {TrayEvent::LeftUp, TrayEvent::RightUp}) {
    FakeWindow w;
    ToggleMainWindow(w);
    OnTrayEvent(w, event);
    EXPECT_FALSE(w.shown);
    EXPECT_EQ(w.icon, "双击显示主窗口");
  }
  FakeWindow w;
  ToggleMainWindow(w);
  OnTrayEvent(w, TrayEvent::LeftDoubleClick);
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.icon, "");
}

TEST(WindowToggleTest, TwoQuickPressesMakeADoubleClick) {
  DoubleClickDetector clicks(400);
  struct Case {
    int64_t at;
    bool doubleClick;
  };
  // A slow second press is a new first press; a third quick press starts over.
  const Case presses[] = {{1000, false}, {1500, false}, {1800, true},  {1900, false},
                          {2300, true},  {2301, false}, {5000, false}, {4999, false}};
  for (const Case& c : presses) EXPECT_EQ(clicks.Press(c.at), c.doubleClick) << c.at;
}

}  // namespace
}  // namespace vm
