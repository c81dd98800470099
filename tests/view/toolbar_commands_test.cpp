/*
 * Tests the toolbar model. kToolbarButtons lists buttons and separators, and CommandOfTooltip maps
 * the exact bytes of a tooltip to a command. ToolbarCommands.Click runs that command by changing
 * the fixture's DisplaySettings and PanelSizes and calling the matching ToolbarHooks callback.
 * Each hook in the fixture appends a short word to calls_, so a test checks both which hook ran
 * and the state it saw. The {200, 40} given to the constructor are the design sizes that full
 * screen returns to.
 */
#include "view/toolbar_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "test_support/window_fakes.h"

namespace vm {
namespace {

// A separator has a negative picture and an empty tooltip, which maps to no command; every other
// entry's tooltip maps to one.
TEST(ToolbarTest, ButtonsHaveTwelveDistinctPicturesAndDistinctTooltips) {
  std::set<int> pictures;
  std::set<std::string> tooltips;
  int separators = 0;
  for (const ToolbarButton& b : kToolbarButtons) {
    if (b.picture < 0) {
      ++separators;
      EXPECT_STREQ(b.tooltip, "");
      EXPECT_EQ(CommandOfTooltip(b.tooltip), ToolbarCommand::None);
      continue;
    }
    pictures.insert(b.picture);
    tooltips.insert(b.tooltip);
    EXPECT_NE(CommandOfTooltip(b.tooltip), ToolbarCommand::None) << b.tooltip;
  }
  EXPECT_EQ(separators, 5);
  EXPECT_EQ(pictures, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(tooltips.size(), 12u);
  EXPECT_TRUE(kToolbarButtons[7].dropDown);
  // Byte for byte: a near miss is no command.
  for (const char* near : {"加粗 ", "上页", "下页(->)", "全屏"})
    EXPECT_EQ(CommandOfTooltip(near), ToolbarCommand::None);
}

class ToolbarCommandsTest : public ::testing::Test {
 protected:
  ToolbarCommandsTest() {
    hooks_.chooseFontColor = [this] { calls_.push_back("font colour"); };
    hooks_.chooseBackgroundColor = [this] { calls_.push_back("background colour"); };
    // The hooks read the shared state when they run, so "apply weight 1" shows that the weight
    // changed before the settings were applied.
    hooks_.applyDisplaySettings = [this] { calls_.push_back("apply weight " + std::to_string(display_.fontWeight)); };
    hooks_.showBoldPressed = [this](bool pressed) { calls_.push_back(pressed ? "pressed" : "released"); };
    hooks_.applyLayout = [this] {
      calls_.push_back("layout " + std::to_string(panels_.treeWidth) + "/" + std::to_string(panels_.stripHeight));
    };
    hooks_.showPreviousPage = [this] { calls_.push_back("previous"); };
    hooks_.showNextPage = [this] { calls_.push_back("next"); };
    hooks_.scrollOneScreen = [this](bool down) { calls_.push_back(down ? "scroll down" : "scroll up"); };
    hooks_.showSelectedPage = [this] { calls_.push_back("show selected"); };
    hooks_.navigate = [this](const std::string& address) { calls_.push_back("navigate " + address); };
    hooks_.openSettingsDialog = [this] { calls_.push_back("settings " + std::to_string(program_.settingsStartPage)); };
    hooks_.annotateSelection = [this] { calls_.push_back("annotate"); };
    hooks_.storedNovelName = [this] { return storedName_; };
  }
  ToolbarCommands Make() { return ToolbarCommands(program_, display_, panels_, {200, 40}, prompt_, hooks_); }

  ProgramState program_;
  DisplaySettings display_;
  PanelSizes panels_{160, 40};
  test::QueuedPrompt prompt_;
  ToolbarHooks hooks_;
  std::vector<std::string> calls_;
  std::string storedName_;
};

TEST_F(ToolbarCommandsTest, ClicksRunTheCommandOfTheirTooltip) {
  ToolbarCommands toolbar = Make();
  const std::pair<const char*, const char*> cases[] = {
      {"字体颜色", "font colour"},   {"背景颜色", "background colour"}, {"上页(←)", "previous"},
      {"下页(→)", "next"},           {"向上翻页(PageUp)", "scroll up"}, {"向下翻页(PageDown)", "scroll down"},
      {"重置内容", "show selected"}, {"分页配置", "settings 1"},        {"注音及发声", "annotate"},
  };
  for (auto [tooltip, call] : cases) {
    calls_.clear();
    toolbar.Click(tooltip);
    EXPECT_EQ(calls_, std::vector<std::string>{call}) << tooltip;
  }
  calls_.clear();
  // An empty tooltip, as the separators have, runs nothing.
  toolbar.Click("");
  EXPECT_TRUE(calls_.empty());
  // Without hooks a click only changes the model's own state: bold and full screen act,
  // nothing is asked, nothing else is called.
  ToolbarCommands bare(program_, display_, panels_, {200, 40}, prompt_, {});
  calls_.clear();
  for (const ToolbarButton& b : kToolbarButtons) bare.Click(b.tooltip);
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_EQ(display_.fontWeight, 1);
  // A single full-screen click from {160, 40} empties both sizes; it came from the pass over every
  // button.
  EXPECT_EQ(panels_.treeWidth, 0);
  EXPECT_EQ(panels_.stripHeight, 0);
}

TEST_F(ToolbarCommandsTest, BoldGoesToNormalFromEveryOtherWeight) {
  ToolbarCommands toolbar = Make();
  // 0 normal, 1 bold, 2 bolder ("特粗"), 3 lighter ("细体").
  const std::pair<int, std::vector<std::string>> cases[] = {
      {0, {"pressed", "apply weight 1"}},
      {1, {"released", "apply weight 0"}},
      {2, {"released", "apply weight 0"}},
      {3, {"released", "apply weight 0"}},
  };
  // From normal, the button goes to bold and shows pressed; from any other weight it goes to
  // normal and shows released. The pressed state is shown before the new weight is applied.
  for (const auto& [weight, expected] : cases) {
    display_.fontWeight = weight;
    calls_.clear();
    toolbar.Click("加粗");
    EXPECT_EQ(calls_, expected) << weight;
  }
  // Two clicks from weight 2 give 0 and then 1, so the bolder weight does not come back.
  display_.fontWeight = 2;
  toolbar.Click("加粗");
  calls_.clear();
  toolbar.Click("加粗");
  EXPECT_EQ(display_.fontWeight, 1);
}

// With a nonzero tree width, the first click hides both panels and the second restores 200/40 from
// the constructor, not the width held before, so 160 and 333 both come back as 200. A width of 0
// counts as full screen already, so there the first click restores and the second hides.
TEST_F(ToolbarCommandsTest, FullScreenTwiceRestoresTheDesignSizes) {
  for (int width : {0, 1, 160, 333}) {
    panels_ = {width, 40};
    ToolbarCommands toolbar = Make();
    calls_.clear();
    toolbar.Click("全屏显示");
    toolbar.Click("全屏显示");
    if (width == 0) {
      EXPECT_EQ(calls_, (std::vector<std::string>{"layout 200/40", "layout 0/0"}));
    } else {
      EXPECT_EQ(calls_, (std::vector<std::string>{"layout 0/0", "layout 200/40"})) << width;
    }
  }
}

// Before a stored name is set, the open novel's name is sent; once storedNovelName returns text,
// that text is sent instead. The bytes are percent-encoded as they are, so "a b" gives %20 and the
// GBK bytes become %XX pairs.
TEST_F(ToolbarCommandsTest, NovelInfoEncodesTheStoredNameOrTheOpenNovelsName) {
  ToolbarCommands toolbar = Make();
  program_.novelName = "a b";
  toolbar.Click("小说信息");
  storedName_ = "书&名";  // GBK: CA E9 26 C3 FB
  toolbar.Click("小说信息");
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"navigate http://www.velmoratxt.com/View/vmtxt.asp?book=a%20b",
                                      "navigate http://www.velmoratxt.com/View/vmtxt.asp?book=%CA%E9%26%C3%FB"}));
  EXPECT_TRUE(IsNovelInfoAddress(NovelInfoAddress("x")));
  EXPECT_FALSE(IsNovelInfoAddress("http://www.velmoratxt.com/gbook.asp"));
  // Letters, digits and -_.~ pass through; "/", "?" and "%" itself are escaped.
  EXPECT_EQ(PercentEncode("Az09-_.~/?%"), "Az09-_.~%2F%3F%25");
}

}  // namespace
}  // namespace vm
