/*
 * Tests the pagination controls shared by the first-open dialog and the settings dialog's tab.
 * NewPaginationPanel creates a state for a host, and FillPaginationPanel fills it from a method,
 * two expressions and a page size. The Change/Click/Choose handlers then run after the test sets
 * the field a user would toggle. TakePanelExpressions and PanelMethod turn the final state back
 * into what is stored. Outside expert mode the boxes hold templates, where X stands for a digit
 * definition and * for the title. The settings-tab tests confirm into Config.ini and a novel's
 * .vmcfg, and get back the first history path when the novel must be split again or an empty
 * string otherwise.
 */
#include "dialogs/pagination_panel.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "dialogs/digit_definition_dialog.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

constexpr const char* kPageTemplate = "第X章[ |　]*";
constexpr const char* kVolumeTemplate = "第X卷[ |　]*";

// The enabled states in a fixed order, for table comparisons.
struct Enabled {
  // The field order matches the initialisers in the case tables.
  bool pageCombo, volumeCombo, pageLink, volumeLink, volumesBox, expertBox, pageSize;
  bool operator==(const Enabled&) const = default;
};
Enabled EnabledOf(const PaginationPanelState& p) {
  return {p.pageComboEnabled, p.volumeComboEnabled, p.pageLinkEnabled, p.volumeLinkEnabled,
          p.volumesEnabled,   p.expertEnabled,      p.pageSizeEnabled};
}
// Prints the seven flags as one digit string, such as 1010110, so a failed comparison shows which
// flag differs.
std::ostream& operator<<(std::ostream& os, const Enabled& e) {
  return os << e.pageCombo << e.volumeCombo << e.pageLink << e.volumeLink << e.volumesBox << e.expertBox << e.pageSize;
}

// The expert box is set before filling, so the fill sees it as an earlier visit left it. The
// expressions are the defaults and the page size is 10000.
PaginationPanelState Filled(PanelHost host, const std::string& method, bool expert = false) {
  PaginationPanelState p = NewPaginationPanel(host);
  p.expert = expert;
  FillPaginationPanel(p, method, keys::kDefaultPageExpression, keys::kDefaultVolumeExpression, "10000");
  return p;
}

TEST(PaginationPanel, FillingFollowsTheProgramWideMethodInEachHost) {
  // Each case gives the host, the stored method and the expert box before filling, then the
  // expected bySize, volumes and expert boxes and the seven enabled flags.
  struct Case {
    PanelHost host;
    const char* method;
    bool expertBefore;
    bool bySize, volumes, expert;
    Enabled enabled;
  };
  const auto F = PanelHost::FirstOpenDialog;
  const auto S = PanelHost::SettingsDialog;
  // An unknown method (其他) gives chapters only in the first-open dialog but volumes in the
  // settings tab. An expert box left checked survives a 直接分页 refill but is cleared by 支持分卷.
  const Case cases[] = {
      {F, "支持分卷", false, false, true, false, {true, true, true, true, true, true, false}},
      {F, "按字数分", false, true, false, false, {false, false, false, false, false, false, true}},
      {F, "直接分页", false, false, false, false, {true, false, true, false, true, true, false}},
      {F, "其他", false, false, false, false, {true, false, true, false, true, true, false}},
      // Greyed, the volumes box shows what "表达式" goes back to (here "直接分页").
      {S, "按字数分", false, true, false, false, {false, false, false, false, false, false, true}},
      {S, "直接分页", false, false, false, false, {true, false, true, false, true, true, false}},
      {S, "支持分卷", false, false, true, false, {true, true, true, true, true, true, false}},
      {S, "其他", false, false, true, false, {true, true, true, true, true, true, false}},
      // The settings tab is refilled with the expert box still checked from an earlier visit.
      {S, "直接分页", true, false, false, true, {true, false, false, false, true, true, false}},
      {S, "支持分卷", true, false, true, false, {true, true, true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.host == F ? " first-open" : " settings") +
                 (c.expertBefore ? " expert" : ""));
    PaginationPanelState p = Filled(c.host, c.method, c.expertBefore);
    EXPECT_EQ(p.bySize, c.bySize);
    EXPECT_EQ(p.volumes, c.volumes);
    EXPECT_EQ(p.expert, c.expert);
    EXPECT_EQ(EnabledOf(p), c.enabled);
    EXPECT_EQ(p.pageSize, "10000");
    // Expert mode shows the stored expressions, and otherwise their templates.
    if (p.expert) {
      EXPECT_EQ(p.pageText, keys::kDefaultPageExpression);
      EXPECT_EQ(p.volumeText, keys::kDefaultVolumeExpression);
    } else {
      EXPECT_EQ(p.pageText, kPageTemplate);
      EXPECT_EQ(p.volumeText, kVolumeTemplate);
    }
    EXPECT_EQ(p.pageDigits, keys::kDefaultDigits);
    EXPECT_EQ(p.volumeDigits, keys::kDefaultDigits);
  }
}

// A size outside 500..100000000 (a file edited by hand) shows as the nearest bound.
TEST(PaginationPanel, PageSizeIsShownAsANumberInItsRange) {
  // The stored text is parsed with leading blanks and zeros dropped, then clamped. abc and -5 give
  // 500, and 100000001 gives 100000000.
  for (const auto& [stored, shown] : std::vector<std::pair<std::string, std::string>>{{"5000", "5000"},
                                                                                      {"abc", "500"},
                                                                                      {"  0800", "800"},
                                                                                      {"-5", "500"},
                                                                                      {"100000000", "100000000"},
                                                                                      {"100000001", "100000000"}}) {
    PaginationPanelState p = NewPaginationPanel(PanelHost::FirstOpenDialog);
    FillPaginationPanel(p, "按字数分", keys::kDefaultPageExpression, keys::kDefaultVolumeExpression, stored);
    EXPECT_EQ(p.pageSize, shown) << stored;
  }
}

TEST(PaginationPanel, AnExpressionWithoutGroupBecomesATemplateWithoutX) {
  PaginationPanelState p = NewPaginationPanel(PanelHost::FirstOpenDialog);
  FillPaginationPanel(p, "直接分页", "^Chapter .*\\n", keys::kDefaultVolumeExpression, "1");
  EXPECT_EQ(p.pageText, "^Chapter[ |　].*");
  EXPECT_EQ(p.pageDigits, "");
  // "*" of a template always stands for "(.*?)", so the expert ".*" does not survive.
  EXPECT_EQ(TakePanelExpressions(p).page, "^Chapter[ |　].(.*?)\\n");
}

TEST(PaginationPanel, EnablingRulesOfTheSwitchesAndTheVolumesBox) {
  PaginationPanelState p = Filled(PanelHost::FirstOpenDialog, "直接分页");
  // 按字数分 disables everything but the page size. Switching back restores the chapter layout, with
  // the volume controls off because the volumes box is unchecked.
  p.bySize = true;
  ChangeBySize(p);
  EXPECT_EQ(EnabledOf(p), (Enabled{false, false, false, false, false, false, true}));

  p.bySize = false;
  ChangeBySize(p);
  EXPECT_EQ(EnabledOf(p), (Enabled{true, false, true, false, true, true, false}));

  p.volumes = true;
  // Checking volumes enables the volume combo and its link, and LinkColour draws an enabled link
  // red.
  ClickVolumes(p);
  EXPECT_EQ(EnabledOf(p), (Enabled{true, true, true, true, true, true, false}));
  EXPECT_EQ(LinkColour(p.volumeLinkEnabled), 0xFF0000u);

  p.expert = true;
  // Expert mode greys both X links. A round trip through 按字数分 re-enables the rest but keeps the
  // links grey (0x808080).
  ClickExpert(p);
  EXPECT_FALSE(p.pageLinkEnabled);
  EXPECT_FALSE(p.volumeLinkEnabled);
  // Off and on again with the expert box checked: the links stay grey.
  p.bySize = true;
  ChangeBySize(p);
  p.bySize = false;
  ChangeBySize(p);
  EXPECT_EQ(EnabledOf(p), (Enabled{true, true, false, false, true, true, false}));
  EXPECT_EQ(LinkColour(p.pageLinkEnabled), 0x808080u);

  p.volumes = false;
  // Unchecking volumes disables the volume combo and link, here with expert mode still on.
  ClickVolumes(p);
  EXPECT_FALSE(p.volumeComboEnabled);
  EXPECT_FALSE(p.volumeLinkEnabled);
}

TEST(PaginationPanel, ExpertBoxRoundTrip) {
  // Leaving expert mode without an edit restores both templates and re-enables both links; the
  // volume link because volumes is checked.
  PaginationPanelState p = Filled(PanelHost::FirstOpenDialog, "支持分卷");
  p.expert = true;
  ClickExpert(p);
  EXPECT_EQ(p.pageText, keys::kDefaultPageExpression);
  EXPECT_EQ(p.volumeText, keys::kDefaultVolumeExpression);
  p.expert = false;
  ClickExpert(p);
  EXPECT_EQ(p.pageText, kPageTemplate);
  EXPECT_EQ(p.volumeText, kVolumeTemplate);
  EXPECT_TRUE(p.pageLinkEnabled);
  EXPECT_TRUE(p.volumeLinkEnabled);
}

TEST(PaginationPanel, ExpertModeUsesTheXDefinitionAndLeavingItResetsIt) {
  PaginationPanelState p = Filled(PanelHost::FirstOpenDialog, "直接分页");
  p.pageDigits = "([0-9]{1,3})";
  p.pageText = "第 X 章 *";  // typed by the user
  p.expert = true;
  ClickExpert(p);
  EXPECT_EQ(p.pageText, "第[ |　]([0-9]{1,3})[ |　]章[ |　](.*?)\\n");
  p.pageText += "x";  // edited as an expression
  p.expert = false;
  // Leaving expert mode maps back: the digit group becomes X, (.*?)\n becomes *, and the appended
  // x is kept. The page definition is reset to the default.
  ClickExpert(p);
  EXPECT_EQ(p.pageText, "第[ |　]X[ |　]章[ |　]*x");
  EXPECT_EQ(p.pageDigits, keys::kDefaultDigits);
  EXPECT_TRUE(p.pageLinkEnabled);
  EXPECT_FALSE(p.volumeLinkEnabled);  // the volumes box is unchecked
}

TEST(PaginationPanel, ChoosingAListedTemplateLeavesExpertMode) {
  PaginationPanelState p = Filled(PanelHost::FirstOpenDialog, "支持分卷");
  p.expert = true;
  ClickExpert(p);
  // Choosing from the list leaves expert mode for both boxes. The page box takes the chosen
  // template with its blank converted, and the volume box gets its default template again.
  ChooseTemplate(p, PanelCombo::Page, "第X节 *");
  EXPECT_FALSE(p.expert);
  EXPECT_EQ(p.pageText, "第X节[ |　]*");
  EXPECT_EQ(p.volumeText, kVolumeTemplate);  // the other box is converted back too
  EXPECT_EQ(p.pageDigits, keys::kDefaultDigits);
  PanelExpressions e = TakePanelExpressions(p);
  // X became the default digit definition, and the trailing * became (.*?)\n.
  EXPECT_EQ(e.page, "第([0-9|零○一二三四五六七八九十百千两]{1,10})节[ |　](.*?)\\n");
  EXPECT_EQ(e.volume, keys::kDefaultVolumeExpression);
}

TEST(PaginationPanel, TemplateListsDifferByHost) {
  // The two hosts list the same volume templates in a different order.
  EXPECT_EQ(PanelTemplateList(PanelHost::FirstOpenDialog, PanelCombo::Volume),
            (std::vector<std::string>{"第X卷 *", "第X部 *", "第X集 *"}));
  EXPECT_EQ(PanelTemplateList(PanelHost::SettingsDialog, PanelCombo::Volume),
            (std::vector<std::string>{"第X卷 *", "第X集 *", "第X部 *"}));
  EXPECT_EQ(PanelTemplateList(PanelHost::SettingsDialog, PanelCombo::Page),
            (std::vector<std::string>{"第X章 *", "第X节 *", "第X篇 *"}));
}

TEST(PaginationPanel, XLinksEditTheirOwnDefinitionThroughTheDialog) {
  PaginationPanelState p = Filled(PanelHost::FirstOpenDialog, "支持分卷");
  ProgramState program;
  test::FakeDialogs dialogs;
  test::QueuedPrompt prompt;
  std::string handedIn;
  // The fake runs the digit dialog on program.digitDefinition. The test checks that ClickXLink
  // hands in the volume box's own definition there and reads the result back into volumeDigits
  // only.
  dialogs.onDigit = [&] {
    handedIn = program.digitDefinition;
    DigitDefinitionState s = FillDigitDefinitionDialog(program.digitDefinition);
    // 0-9 alone, with the filled minimum 1 and maximum 3, gives ([0-9]{1,3}).
    s.items = {true, false, false, false};
    s.maxText = "3";
    ConfirmDigitDefinition(s, program, prompt);
  };
  ClickXLink(p, PanelCombo::Volume, program, dialogs);
  EXPECT_EQ(handedIn, keys::kDefaultDigits);
  EXPECT_EQ(p.volumeDigits, "([0-9]{1,3})");
  EXPECT_EQ(p.pageDigits, keys::kDefaultDigits);
  EXPECT_EQ(TakePanelExpressions(p).volume, "第([0-9]{1,3})卷[ |　](.*?)\\n");

  dialogs.onDigit = nullptr;  // cancelled: the definition comes back unchanged
  ClickXLink(p, PanelCombo::Volume, program, dialogs);
  EXPECT_EQ(p.volumeDigits, "([0-9]{1,3})");
}

TEST(PaginationPanel, MethodFromTheCheckStates) {
  // A default-constructed state has both boxes false, and bySize takes precedence over volumes.
  PaginationPanelState p;
  EXPECT_EQ(PanelMethod(p), "直接分页");
  p.volumes = true;
  EXPECT_EQ(PanelMethod(p), "支持分卷");
  p.bySize = true;
  EXPECT_EQ(PanelMethod(p), "按字数分");
}

TEST(PaginationPanel, ExpertExpressionsAreStoredAsTyped) {
  PaginationPanelState p = Filled(PanelHost::SettingsDialog, "直接分页");
  p.expert = true;
  ClickExpert(p);
  // Text typed in expert mode is taken exactly as typed.
  p.pageText = "^第.+章";
  PanelExpressions e = TakePanelExpressions(p);
  EXPECT_EQ(e.page, "^第.+章");
  EXPECT_EQ(e.volume, keys::kDefaultVolumeExpression);
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

// The tab stores program-wide values under 程序 in Config.ini and a novel's values under 设定 in its
// .vmcfg. novel_ does not exist until a test writes it.
class SettingsTabTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string config_ = dir_.path() + "/Config.ini";
  std::string novel_ = dir_.path() + "/a.vmcfg";
  PaginationPanelState panel_ = NewPaginationPanel(PanelHost::SettingsDialog);
};

TEST_F(SettingsTabTest, ChaptersMethodSurvivesOpeningTheTabAndOk) {
  WriteSetting(config_, "程序", "分页方式", "直接分页");
  // OK returns an empty string and does not create the novel's file.
  FillSettingsPaginationTab(panel_, config_, novel_);
  EXPECT_EQ(ConfirmSettingsPaginationTab(panel_, config_, novel_), "");
  EXPECT_EQ(ReadSetting(config_, "程序", "分页方式"), "直接分页");
  EXPECT_EQ(ReadSetting(config_, "程序", "页表达式"), keys::kDefaultPageExpression);
  EXPECT_EQ(ReadSetting(config_, "程序", "分页字数"), "10000");
  EXPECT_FALSE(FileExists(novel_));
}

TEST_F(SettingsTabTest, TheOpenNovelsSettingsAreShownAndRewritten) {
  WriteSetting(config_, "程序", "分页方式", "直接分页");
  WriteSetting(config_, "程序", "分页字数", "3000");
  // 历史1 is the path returned when the open novel must be split again.
  WriteSetting(config_, "历史", "历史1", "/books/a.txt");
  WriteSetting(novel_, "设定", "分页字数", "7000");
  WriteSetting(novel_, "设定", "分页方式", "按字数分");
  FillSettingsPaginationTab(panel_, config_, novel_);
  // In 按字数分 mode the table of contents box is disabled even though the novel's file exists.
  EXPECT_TRUE(panel_.bySize);  // the novel's method, not the program-wide one
  EXPECT_FALSE(panel_.skipContentsEnabled);
  EXPECT_EQ(panel_.pageSize, "7000");
  panel_.pageSize = "9000";
  EXPECT_EQ(ConfirmSettingsPaginationTab(panel_, config_, novel_), "/books/a.txt");
  EXPECT_EQ(ReadSetting(novel_, "设定", "分页方式"), "按字数分");
  EXPECT_EQ(ReadSetting(novel_, "设定", "分页字数"), "9000");
  EXPECT_EQ(ReadSetting(novel_, "设定", "跳过目录"), "0");
  // The new page size is written program-wide as well.
  EXPECT_EQ(ReadSetting(config_, "程序", "分页字数"), "9000");
  // The volume expression is written into the novel's file even though the method is 按字数分.
  EXPECT_EQ(ReadSetting(novel_, "设定", "卷表达式"), keys::kDefaultVolumeExpression);
}

// A novel with volumes and its table of contents kept: the tab shows exactly that, and OK
// without a change neither writes nor splits again; any one change does both.
TEST_F(SettingsTabTest, OkWithoutAChangeKeepsTheNovelsVolumes) {
  const std::string volume = "第([0-9|零○一二三四五六七八九十百千两]{1,10})部(.*?)\\n";
  WriteSetting(config_, "程序", "分页方式", "直接分页");
  WriteSetting(config_, "历史", "历史1", "/books/a.txt");
  WriteSetting(novel_, "设定", "分页方式", "支持分卷");
  WriteSetting(novel_, "设定", "卷表达式", volume);
  WriteSetting(novel_, "设定", "跳过目录", "1");
  FillSettingsPaginationTab(panel_, config_, novel_);
  EXPECT_TRUE(panel_.volumes);
  EXPECT_FALSE(panel_.bySize);
  EXPECT_TRUE(panel_.skipContents);
  EXPECT_TRUE(panel_.skipContentsEnabled);
  // The stored volume expression has no blank before (.*?), so its template has none before *.
  EXPECT_EQ(panel_.volumeText, "第X部*");
  // Comparing the file's bytes shows that an OK without changes rewrote nothing.
  const std::string before = ReadFileBytes(novel_).value_or("");
  EXPECT_EQ(ConfirmSettingsPaginationTab(panel_, config_, novel_), "");
  EXPECT_EQ(ReadFileBytes(novel_).value_or(""), before);
  EXPECT_EQ(ReadSetting(config_, "程序", "分页方式"), "直接分页");

  struct Change {
    const char* what;
    std::function<void(PaginationPanelState&)> make;
    const char* key;
    const char* stored;
  };
  // Each change is made on a fresh fill of the same stored settings, and the novel's volume
  // expression must survive every rewrite.
  const Change changes[] = {
      {"table box", [](PaginationPanelState& p) { p.skipContents = false; }, "跳过目录", "0"},
      {"volumes box", [](PaginationPanelState& p) { p.volumes = false; }, "分页方式", "直接分页"},
      {"page size", [](PaginationPanelState& p) { p.pageSize = "20000"; }, "分页字数", "20000"},
  };
  for (const Change& c : changes) {
    WriteSetting(novel_, "设定", "分页方式", "支持分卷");
    WriteSetting(novel_, "设定", "跳过目录", "1");
    WriteSetting(novel_, "设定", "分页字数", "10000");
    FillSettingsPaginationTab(panel_, config_, novel_);
    c.make(panel_);
    EXPECT_EQ(ConfirmSettingsPaginationTab(panel_, config_, novel_), "/books/a.txt") << c.what;
    EXPECT_EQ(ReadSetting(novel_, "设定", c.key), c.stored) << c.what;
    EXPECT_EQ(ReadSetting(novel_, "设定", "卷表达式"), volume) << c.what;
  }
}

// 按字数分 and back: the greyed volumes box shows the method "表达式" goes back to, and going
// back keeps the novel's earlier method and expressions, so a novel without volumes is never
// split for volumes it does not have.
TEST_F(SettingsTabTest, BySizeAndBackKeepsTheEarlierMethod) {
  const std::string page = "第([0-9]{1,10})回[ |　](.*?)\\n";
  WriteSetting(config_, "历史", "历史1", "/books/a.txt");
  // Each earlier method goes to 按字数分 and back, and the second fill must recover it from what the
  // first OK stored.
  for (const std::string earlier : {"直接分页", "支持分卷"}) {
    SCOPED_TRACE(earlier);
    WriteSetting(novel_, "设定", "分页方式", earlier);
    WriteSetting(novel_, "设定", "页表达式", page);
    panel_ = NewPaginationPanel(PanelHost::SettingsDialog);
    FillSettingsPaginationTab(panel_, config_, novel_);
    panel_.bySize = true;
    ChangeBySize(panel_);
    ASSERT_EQ(ConfirmSettingsPaginationTab(panel_, config_, novel_), "/books/a.txt");
    EXPECT_EQ(ReadSetting(novel_, "设定", "分页方式"), "按字数分");

    panel_ = NewPaginationPanel(PanelHost::SettingsDialog);
    FillSettingsPaginationTab(panel_, config_, novel_);
    EXPECT_TRUE(panel_.bySize);
    EXPECT_EQ(panel_.volumes, earlier == "支持分卷");
    panel_.bySize = false;
    ChangeBySize(panel_);
    ASSERT_EQ(ConfirmSettingsPaginationTab(panel_, config_, novel_), "/books/a.txt");
    EXPECT_EQ(ReadSetting(novel_, "设定", "分页方式"), earlier);
    EXPECT_EQ(ReadSetting(novel_, "设定", "页表达式"), page);
  }
  // A settings file from before the way back was kept: 按字数分 goes back to plain chapters.
  WriteSetting(config_, "程序", "表达式分页方式", "支持分卷");
  // b.vmcfg holds only 按字数分. Its volumes box stays unchecked although the program-wide 表达式分页方式
  // says 支持分卷.
  const std::string older = dir_.path() + "/b.vmcfg";
  WriteSetting(older, "设定", "分页方式", "按字数分");
  panel_ = NewPaginationPanel(PanelHost::SettingsDialog);
  FillSettingsPaginationTab(panel_, config_, older);
  EXPECT_FALSE(panel_.volumes);
}

// Without a novel's settings file the box has nowhere to be stored: it is not offered.
TEST_F(SettingsTabTest, TheTableBoxBelongsToANovel) {
  // novel_ was never written here, so the box stays unchecked and disabled, even after switching
  // back from 按字数分.
  FillSettingsPaginationTab(panel_, config_, novel_);
  EXPECT_FALSE(panel_.skipContents);
  EXPECT_FALSE(panel_.skipContentsEnabled);
  panel_.bySize = false;
  ChangeBySize(panel_);
  EXPECT_FALSE(panel_.skipContentsEnabled);
}

}  // namespace
}  // namespace vm
