/*
 * Checks the F11 hide-and-show toggle, the tray icon's click handling, double-click timing,
 * recovery when the tray host goes away, and the tray menu's entries. The checks run against
 * FakeWindow, which keeps visibility, the minimised flag and the tray tooltip in public fields.
 * The tests set these fields directly and read them back after each call.
 */
#include "window/window_toggle.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// ShowInFront clears minimised, as a real restore does. The tray field decides whether the toggle
// hides into the tray or only minimises.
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
  // A new fake starts shown, not minimised, with a tray available.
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
  // Single left or right clicks leave the window hidden and the icon in place.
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

TEST(WindowToggleTest, TrayHostGoneWhileHiddenShowsTheWindow) {
  FakeWindow w;
  ToggleMainWindow(w);
  ASSERT_FALSE(w.shown);
  EXPECT_FALSE(CheckTrayHost(w, true));  // the tray is still there
  EXPECT_FALSE(w.shown);
  w.tray = false;
  EXPECT_TRUE(CheckTrayHost(w, true));
  EXPECT_TRUE(w.shown);
  EXPECT_EQ(w.icon, "");
  // Shown, or without an icon: nothing to do.
  EXPECT_FALSE(CheckTrayHost(w, true));
  w.shown = false;
  // With a false second argument nothing changes, even though the window is hidden. CheckTrayHost
  // returns true only when it had to show the window.
  EXPECT_FALSE(CheckTrayHost(w, false));
  EXPECT_FALSE(w.shown);
}

TEST(TrayMenuTest, ShowOrHideTheRecentNovelsAndExit) {
  std::array<MenuSlot, kRecentSlotCount> recent{};
  recent[0] = {"/书/甲.txt", true};
  recent[1] = {"/书/乙.txt", false};  // hidden slot: its file was missing
  recent[2] = {"/书/丙.txt", true};
  auto captions = [](const std::vector<TrayMenuItem>& items) {
    std::vector<std::string> out;
    for (const TrayMenuItem& item : items) out.push_back(item.command == TrayCommand::Separator ? "-" : item.caption);
    return out;
  };
  // Hidden slots are skipped, captions are the file names without their folders, and slot numbers
  // count from 1: recent[2] becomes slot 3.
  std::vector<TrayMenuItem> hidden = TrayMenuItems(false, recent);
  EXPECT_EQ(captions(hidden), (std::vector<std::string>{"显示主窗口", "-", "甲.txt", "丙.txt", "-", "退出"}));
  EXPECT_EQ(hidden[0].command, TrayCommand::ShowWindow);
  EXPECT_EQ(hidden[2].command, TrayCommand::OpenRecent);
  EXPECT_EQ(hidden[2].slot, 1);
  EXPECT_EQ(hidden[3].slot, 3);
  EXPECT_EQ(hidden.back().command, TrayCommand::Exit);

  // With no recent novels only one separator remains, between the show or hide entry and Exit.
  std::vector<TrayMenuItem> shown = TrayMenuItems(true, {});
  EXPECT_EQ(captions(shown), (std::vector<std::string>{"隐藏主窗口", "-", "退出"}));
  EXPECT_EQ(shown[0].command, TrayCommand::HideWindow);
}

}  // namespace
}  // namespace vm
