/*
 * Tests the settings dialog model page by page: the general page (font, colours, template choice,
 * numbers with ranges, hot key), the pagination page, the junk-phrase filter page, the start page,
 * the novel look-up address and the about text. The fixture builds a program folder inside a
 * temporary directory and installs the template there. It wires the model to fakes that record
 * what the dialog asks of the display, font and picture dialogs, browser and prompt. A test opens
 * a model on a page, edits that page's public state and calls Confirm. It then checks the Outcome,
 * the config file through Config, and the fakes.
 */
#include "dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "dialogs/about_page.h"
#include "dialogs/filter_page.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"
#include "view/toolbar_commands.h"
#include "window/main_window_lifecycle.h"

namespace vm {
namespace {

// Counts GeneratedFilesChanged calls and keeps the last chapter-tree colours, so a test can see
// what OK applied; the -1 starting values show whether SetChapterTreeColors ran at all.
struct FakeDisplayTarget final : DisplayTarget {
  int ChapterTreeItemCount() override { return 0; }
  void ShowSelectedPage() override {}
  void GeneratedFilesChanged() override { ++changed; }
  void SetChapterTreeColors(int32_t text, int32_t back) override {
    treeText = text;
    treeBack = back;
  }
  void SetPageStripColors(bool, int32_t, int32_t) override {}
  void SetBoldButtonPressed(bool) override {}
  int changed = 0;
  int32_t treeText = -1, treeBack = -1;
};

// Records every preset it is shown and returns `answer` when one is set, otherwise the preset
// unchanged, which is how a cancelled font dialog is modelled; PickColor also hands its input
// straight back.
struct FakeFontDialog final : DisplayDialogs {
  FontChoice ChooseFont(const FontChoice& preset) override {
    presets.push_back(preset);
    return answer ? *answer : preset;
  }
  int32_t PickColor(int32_t color) override { return color; }
  std::optional<FontChoice> answer;
  std::vector<FontChoice> presets;
};

// Keeps the start folder and filter it was given; an empty `answer` acts as a cancelled dialog.
struct FakePictureDialog final : PictureDialog {
  std::optional<std::string> ChoosePicture(const std::string& dir, const std::string& filter) override {
    startDir = dir;
    usedFilter = filter;
    return answer;
  }
  std::optional<std::string> answer;
  std::string startDir, usedFilter;
};

// Records each address it is asked to open and reports success for every one.
struct FakeBrowser final : WebBrowser {
  bool OpenInBrowser(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

// A bookmark tree with nothing selected and a menu that discards its slots; Bookmarks needs both
// to be constructed, and these tests never use them.
struct NoTreeSelection final : BookmarkTree {
  int CurrentItem() override { return -1; }
  void GoToItem(int) override {}
  int64_t CurrentPlace() override { return 0; }
  bool GoToPlace(int64_t) override { return false; }
};
struct NoMenu final : BookmarkMenuView {
  void ShowBookmarkSlots(const BookmarkSlots&) override {}
};

class SettingsDialogTest : public ::testing::Test {
 protected:
  // A program directory with capitals and a blank in its path.
  explicit SettingsDialogTest(const std::string& programFolder = "Program Files/VelmoraTXT") {
    // Creates the program folder one level at a time, because CreateDirectory is called once per
    // part: "a/b" makes root/a and then root/a/b.
    std::string dir = root_.path();
    for (const std::string& part : TextParts(programFolder)) {
      dir += "/" + part;
      CreateDirectory(dir);
    }
    // Paths must be set before InstallTemplate and LoadDisplaySettings, since both work from
    // state_.paths.
    state_.paths = PathsFor(dir);
    InstallTemplate(state_.program, state_.paths);
    display_.settings() = LoadDisplaySettings(state_.paths.configFile);
  }
  // Splits on '/' and keeps empty parts: "a/b" finds the slash at 1, pushes "a", moves start to 2
  // and then pushes "b"; "a//b" gives {"a", "", "b"} and "" gives {""}.
  static std::vector<std::string> TextParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
      parts.push_back(path.substr(start, slash - start));
    parts.push_back(path.substr(start));
    return parts;
  }
  // The start page is set before the model is built because the constructor reads it to decide
  // which page is current.
  SettingsDialogModel Open(SettingsPage page) {
    state_.program.settingsStartPage = static_cast<int>(page);
    // The lambda reads menuEnabled_ when it is called, not when the model is built, so a test may
    // change it after opening.
    return SettingsDialogModel(SettingsServices{state_, display_, font_, view_, bookmarks_, prompt_, dialogs_, browser_,
                                                [this] { return menuEnabled_; }});
  }
  // Each file holds a minimal HTML body; a failed ASSERT returns from this helper only, so callers
  // keep running.
  void AddTemplate(const std::string& folder, const std::vector<std::string>& files) {
    std::string dir = state_.paths.templateDirectory + "/" + folder;
    ASSERT_TRUE(CreateDirectory(dir));
    for (const std::string& f : files) ASSERT_TRUE(WriteFileAtomically(dir + "/" + f, "<html></html>"));
  }
  std::string Config(const char* section, const char* key) {
    return ReadSetting(state_.paths.configFile, section, key, "<none>");
  }

  test::TempDir root_;
  ReaderState state_;
  FakeDisplayTarget target_;
  FakeFontDialog font_;
  // Built with empty config and template paths; members are initialised in declaration order, so
  // target_ and font_ already exist here.
  DisplayController display_{"", "", target_, font_};
  FakePictureDialog picture_;
  test::RecordingPageView view_;
  ChapterTree tree_;
  NoTreeSelection selection_;
  NoMenu menu_;
  test::QueuedPrompt prompt_;
  Bookmarks bookmarks_{state_.novelSettingsPath, tree_, selection_, menu_, prompt_};
  test::FakeDialogs dialogs_;
  FakeBrowser browser_;
  bool menuEnabled_ = true;
};

// The controller must write where the state's paths point; it is made again once they exist.
class GeneralPageTest : public SettingsDialogTest {
 protected:
  // Runs after the fixture constructor, so state_.paths is set and the controller writes to the
  // real config and template folder; it starts from the settings display_ loaded.
  void SetUp() override {
    controller_ =
        std::make_unique<DisplayController>(state_.paths.configFile, state_.paths.templateDirectory, target_, font_);
    controller_->settings() = display_.settings();
  }
  SettingsDialogModel OpenGeneral() {
    state_.program.settingsStartPage = 0;
    // Unlike Open, this always opens the general page (index 0), on controller_, with a menu check
    // that answers true.
    return SettingsDialogModel(SettingsServices{state_, *controller_, font_, view_, bookmarks_, prompt_, dialogs_,
                                                browser_, [] { return true; }});
  }
  std::unique_ptr<DisplayController> controller_;
};

TEST_F(GeneralPageTest, FillingShowsTheDisplaySettings) {
  DisplaySettings& s = controller_->settings();
  s.fontName = "文泉驿正黑";
  s.fontSize = 20;
  s.fontColor = 0x102030;
  s.backgroundColor = 0xABCDEF;
  s.lineSpacing = 1.75f;
  s.backgroundImage = "/图片/纸.jpg";
  s.backgroundRepeat = 2;
  s.backgroundFixed = false;
  // The scroll interval is written to the config file rather than to the settings object, and the
  // page still shows "90".
  WriteSetting(state_.paths.configFile, "显示区", "滚动速度", "90");
  state_.program.novelName = "风起";
  SettingsDialogModel model = OpenGeneral();
  const GeneralPageState& g = model.general;
  EXPECT_EQ(g.font.name, "文泉驿正黑");
  EXPECT_EQ(g.font.size, 20);
  EXPECT_EQ(g.textColor, 0x102030);
  EXPECT_EQ(g.backgroundColor, 0xABCDEF);
  // The float 1.75 is shown as the text "1.75".
  EXPECT_EQ(g.lineSpacing, "1.75");
  EXPECT_EQ(g.backgroundImage, "/图片/纸.jpg");
  EXPECT_EQ(g.repeat, 2);
  EXPECT_FALSE(g.fixed);
  EXPECT_EQ(g.scrollInterval, "90");
  EXPECT_EQ(g.novelName, "风起");
  // Only the installed default template exists at this point, with list.htm as its single main
  // file.
  EXPECT_EQ(g.templates, std::vector<std::string>{"默认"});
  EXPECT_EQ(g.mainFiles, std::vector<std::string>{"list.htm"});
  EXPECT_EQ(g.mainFileIndex, 0);
}

// Weights 2 and 3 both show as bold, and OK stores them as weight 1 with the config text "粗体".
TEST_F(GeneralPageTest, BolderAndLighterShowBoldAndAreStoredAsBold) {
  for (int weight : {2, 3}) {
    controller_->settings().fontWeight = weight;
    SettingsDialogModel model = OpenGeneral();
    EXPECT_TRUE(model.general.font.bold) << weight;
    EXPECT_TRUE(model.Confirm().stored);
    EXPECT_EQ(controller_->settings().fontWeight, 1);
    EXPECT_EQ(Config("显示区", "字体效果"), "粗体");
  }
}

// Adds two template folders; the list keeps the default first, and main files are picked by
// extension.
TEST_F(GeneralPageTest, AnotherTemplateIsUsedAndFoundAgainWithCapitalsInThePaths) {
  AddTemplate("Dark Night", {"Index.htm", "readme.txt", "notes.HTM", "page.html"});
  AddTemplate("浅色", {"list.htm"});
  SettingsDialogModel model = OpenGeneral();
  ASSERT_EQ(model.general.templates, (std::vector<std::string>{"默认", "Dark Night", "浅色"}));
  // Index 1 is "Dark Night"; choosing it refills the main-file list and resets the selection to 0.
  ChooseTemplateFolder(model.general, 1, state_);
  // Names compared as stored: ".HTM" is no main file.
  ASSERT_EQ(model.general.mainFiles, (std::vector<std::string>{"Index.htm", "page.html"}));
  EXPECT_EQ(model.general.mainFileIndex, 0);
  // Selects page.html, the second accepted main file.
  model.general.mainFileIndex = 1;
  ASSERT_TRUE(model.Confirm().stored);

  std::string expected = state_.paths.templateDirectory + "/Dark Night/page.html";
  EXPECT_EQ(state_.program.templateFile, expected);
  EXPECT_EQ(state_.program.templateDir, state_.paths.templateDirectory + "/Dark Night");
  EXPECT_EQ(Config("程序", "显示模板"), expected);
  ASSERT_FALSE(view_.navigations.empty());
  EXPECT_EQ(view_.navigations.back(), expected);

  // Reopening recovers both indexes from the stored template path.
  SettingsDialogModel again = OpenGeneral();
  EXPECT_EQ(again.general.templateIndex, 1);
  EXPECT_EQ(again.general.mainFileIndex, 1);
  // The start-up finds it too.
  ProgramState restarted;
  InstallTemplate(restarted, state_.paths);
  EXPECT_EQ(restarted.templateFile, expected);
}

// A folder whose only file is a stylesheet offers no main file, so OK is refused, names the
// main-file box, leaves the template unchanged and shows one prompt.
TEST_F(GeneralPageTest, ATemplateWithoutMainFileIsRefused) {
  AddTemplate("空模板", {"style.css"});
  SettingsDialogModel model = OpenGeneral();
  ChooseTemplateFolder(model.general, 1, state_);
  EXPECT_TRUE(model.general.mainFiles.empty());
  std::string before = state_.program.templateFile;
  SettingsDialogModel::Outcome outcome = model.Confirm();
  EXPECT_FALSE(outcome.stored);
  EXPECT_EQ(outcome.refusal.control, "组合框_常规_模板主文件");
  EXPECT_EQ(state_.program.templateFile, before);
  EXPECT_EQ(prompt_.shown.size(), 1u);
}

// "页面宽度": 0 or a whole 10 to 200; anything else is refused with its range and nothing is
// stored.
TEST_F(GeneralPageTest, PageWidthIsZeroOrAWholeTenToTwoHundred) {
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {{"0", true},    {"10", true},  {"55", true},   {"200", true}, {" 40 ", true}, {"9", false},
               {"201", false}, {"-1", false}, {"4.5", false}, {"", false},   {"宽", false}};
  // Config and settings are both reset to 40 on every pass, so a width accepted earlier cannot
  // leak into the next case.
  for (const auto& c : cases) {
    prompt_.shown.clear();
    WriteSetting(state_.paths.configFile, "显示区", "页面宽度", "40");
    controller_->settings().pageWidth = 40;
    SettingsDialogModel model = OpenGeneral();
    EXPECT_EQ(model.general.pageWidth, "40");
    model.general.pageWidth = c.text;
    SettingsDialogModel::Outcome outcome = model.Confirm();
    EXPECT_EQ(outcome.stored, c.accepted) << c.text;
    if (c.accepted) {
      // std::stoi skips leading blanks, so " 40 " is expected to be stored as "40".
      EXPECT_EQ(Config("显示区", "页面宽度"), std::to_string(std::stoi(c.text))) << c.text;
    } else {
      EXPECT_EQ(outcome.refusal.control, kPageWidthBox) << c.text;
      ASSERT_EQ(prompt_.shown.size(), 1u) << c.text;
      EXPECT_NE(prompt_.shown[0].text.find("“页面宽度”"), std::string::npos) << prompt_.shown[0].text;
      EXPECT_EQ(Config("显示区", "页面宽度"), "40");
    }
  }
}

// Each number has its range (line spacing above 0 and at most 10, scroll interval 10 to
// 60000 ms): each bound is taken, just outside each is refused like a number that is none.
TEST_F(GeneralPageTest, NumbersThatAreNoNumbersOrOutsideTheirRangeAreRefusedAndNothingIsStored) {
  // An empty refusedControl marks an accepted case. "99.9" is stored as 99 and "+40" as 40, while
  // "1,5" and "150ms" are refused.
  struct Case {
    const char* spacing;
    const char* interval;
    const char* refusedControl;  // "" when accepted
    float storedSpacing;
    int32_t storedInterval;
  } cases[] = {
      {"1,5", "150", "编辑框_常规_行间距", 0, 0},
      {"", "150", "编辑框_常规_行间距", 0, 0},
      {"1.5", "快", "编辑框_常规_滚屏速度", 0, 0},
      {"1.5", "150ms", "编辑框_常规_滚屏速度", 0, 0},
      {" 2 ", "80", "", 2.0f, 80},
      {".5", "+40", "", 0.5f, 40},
      {"1.25", "99.9", "", 1.25f, 99},
      {"0", "150", "编辑框_常规_行间距", 0, 0},
      {"-3", "150", "编辑框_常规_行间距", 0, 0},
      {"99999999999999999999", "150", "编辑框_常规_行间距", 0, 0},
      {"10.01", "150", "编辑框_常规_行间距", 0, 0},
      {"0.01", "150", "", 0.01f, 150},
      {"10", "150", "", 10.0f, 150},
      {"1.5", "0", "编辑框_常规_滚屏速度", 0, 0},
      {"1.5", "-5", "编辑框_常规_滚屏速度", 0, 0},
      {"1.5", "9", "编辑框_常规_滚屏速度", 0, 0},
      {"1.5", "60001", "编辑框_常规_滚屏速度", 0, 0},
      {"1.5", "10", "", 1.5f, 10},
      {"1.5", "60000", "", 1.5f, 60000},
  };
  for (const Case& c : cases) {
    prompt_.shown.clear();
    WriteSetting(state_.paths.configFile, "显示区", "行间距", "1.5");
    WriteSetting(state_.paths.configFile, "显示区", "滚动速度", "150");
    controller_->settings().lineSpacing = 1.5f;
    controller_->settings().scrollInterval = 150;
    state_.program.novelName = "书名";
    // The novel name is changed on every pass, so a refusal can be seen to stop the whole page
    // from being stored, not just the bad field.
    SettingsDialogModel model = OpenGeneral();
    model.general.lineSpacing = c.spacing;
    model.general.scrollInterval = c.interval;
    model.general.novelName = "改过的名字";
    SettingsDialogModel::Outcome outcome = model.Confirm();
    // A non-empty refusedControl means this case expects a refusal.
    if (*c.refusedControl) {
      EXPECT_FALSE(outcome.stored) << c.spacing << "|" << c.interval;
      EXPECT_EQ(outcome.refusal.control, c.refusedControl);
      ASSERT_EQ(prompt_.shown.size(), 1u);
      EXPECT_EQ(prompt_.shown[0].title, "错误");
      std::string field = std::string(c.refusedControl) == kLineSpacingBox ? "“行间距”" : "“自动滚屏时间间隔”";
      EXPECT_NE(prompt_.shown[0].text.find(field), std::string::npos) << prompt_.shown[0].text;
      // A number out of range is told its range.
      if (ParseSettingNumber(c.spacing) && ParseSettingNumber(c.interval)) {
        const char* range = std::string(c.refusedControl) == kLineSpacingBox ? kLineSpacingRange : kScrollIntervalRange;
        EXPECT_NE(prompt_.shown[0].text.find(range), std::string::npos) << prompt_.shown[0].text;
      }
      EXPECT_EQ(Config("显示区", "行间距"), "1.5");
      EXPECT_EQ(Config("显示区", "滚动速度"), "150");
      // The novel name also stays as it was, so nothing on the page was applied.
      EXPECT_NE(state_.program.novelName, "改过的名字");
    } else {
      EXPECT_TRUE(outcome.stored) << c.spacing << "|" << c.interval;
      EXPECT_FLOAT_EQ(controller_->settings().lineSpacing, c.storedSpacing);
      EXPECT_EQ(controller_->settings().scrollInterval, c.storedInterval);
      EXPECT_EQ(state_.program.novelName, "改过的名字");
      EXPECT_TRUE(prompt_.shown.empty());
    }
  }
}

TEST_F(GeneralPageTest, HotKeyIsShownStoredInItsWrittenFormOrRefused) {
  // Reads the hot key on a freshly opened page, before any case writes one.
  EXPECT_EQ(OpenGeneral().general.hotKey, "F11");  // the default
  const struct {
    const char* typed;
    const char* stored;  // "" when refused
  } cases[] = {{"ctrl + alt + r", "Ctrl+Alt+R"}, {"无", "无"}, {"Shift+F9", "Shift+F9"}, {"R", ""}, {"Ctrl+Enter", ""}};
  for (const auto& c : cases) {
    prompt_.shown.clear();
    // F11 is rewritten on each pass, so a refused case can be checked against it.
    WriteSetting(state_.paths.configFile, "程序", "热键", "F11");
    SettingsDialogModel model = OpenGeneral();
    model.general.hotKey = c.typed;
    SettingsDialogModel::Outcome outcome = model.Confirm();
    if (*c.stored) {
      EXPECT_TRUE(outcome.stored) << c.typed;
      EXPECT_EQ(Config("程序", "热键"), c.stored);
      // Reopening shows the stored form, not what was typed.
      EXPECT_EQ(OpenGeneral().general.hotKey, c.stored);
    } else {
      EXPECT_FALSE(outcome.stored) << c.typed;
      EXPECT_EQ(outcome.refusal.control, "编辑框_常规_热键");
      ASSERT_EQ(prompt_.shown.size(), 1u);
      EXPECT_NE(prompt_.shown[0].text.find("“热键”"), std::string::npos);
      EXPECT_EQ(Config("程序", "热键"), "F11");
    }
  }
}

TEST_F(GeneralPageTest, OkAppliesTheColoursAndKeepsTheNovelName) {
  // A novel settings file must exist for OK to write the novel name into it.
  state_.novelSettingsPath = root_.path() + "/风.vmcfg";
  ASSERT_TRUE(WriteFileAtomically(state_.novelSettingsPath, "[设定]\r\n小说名称=风\r\n"));
  SettingsDialogModel model = OpenGeneral();
  model.general.textColor = 0x0000FF;
  model.general.backgroundColor = 0x00FF00;
  // Repeat 3 together with fixed=false is stored as the text "纵向重复,滚动".
  model.general.repeat = 3;
  model.general.fixed = false;
  model.general.novelName = "风起 云涌";
  ASSERT_TRUE(model.Confirm().stored);
  EXPECT_EQ(target_.treeText, 0x0000FF);
  EXPECT_EQ(target_.treeBack, 0x00FF00);
  EXPECT_EQ(Config("显示区", "背景图片显示方式"), "纵向重复,滚动");
  EXPECT_EQ(ReadSetting(state_.novelSettingsPath, "设定", "小说名称"), "风起 云涌");
  auto css = ReadFileBytes(state_.paths.templateDirectory + "/css.css");
  ASSERT_TRUE(css.has_value());
  // The stylesheet writes the stored value's bytes in reverse order: 0x0000FF becomes #FF0000,
  // while 0x00FF00 reads the same either way.
  EXPECT_NE(css->find("color: #FF0000;"), std::string::npos);
  EXPECT_NE(css->find("background-color: #00FF00;"), std::string::npos);
}

// The night pair is set on the same page: shown as stored, stored on OK, and the page in night
// mode shows it.
TEST_F(GeneralPageTest, TheNightColoursAreFilledAndStored) {
  // Expects the night defaults that the installed config gives.
  SettingsDialogModel model = OpenGeneral();
  EXPECT_EQ(model.general.nightTextColor, 11583688);
  EXPECT_EQ(model.general.nightBackgroundColor, 1973790);
  model.general.nightTextColor = 0x00FFFF;
  model.general.nightBackgroundColor = 0x102030;
  ASSERT_TRUE(model.Confirm().stored);
  EXPECT_EQ(Config("显示区", "夜间字体颜色"), std::to_string(0x00FFFF));
  EXPECT_EQ(Config("显示区", "夜间背景颜色"), std::to_string(0x102030));
  // Day colours on display until night mode is on.
  EXPECT_NE(target_.treeBack, 0x102030);
  SettingsDialogModel again = OpenGeneral();
  EXPECT_EQ(again.general.nightTextColor, 0x00FFFF);
  EXPECT_EQ(again.general.nightBackgroundColor, 0x102030);
}

TEST_F(GeneralPageTest, FontPreviewAndPictureDialogs) {
  SettingsDialogModel model = OpenGeneral();
  FontChoice before = model.general.font;
  // The fake has no answer yet, so it returns the preset; the shown font must not change.
  ClickFontPreview(model.general, font_);  // cancelled: the dialog gives the preset back
  EXPECT_EQ(model.general.font.name, before.name);
  font_.answer = FontChoice{"楷体", 22, true};
  ClickFontPreview(model.general, font_);
  EXPECT_EQ(model.general.font.name, "楷体");
  EXPECT_EQ(model.general.font.size, 22);
  EXPECT_TRUE(model.general.font.bold);

  model.general.backgroundImage = "/旧/图.jpg";
  // No answer set, so the picture stays; the dialog still starts in the template folder with the
  // image filter.
  BrowsePicture(model.general, picture_, state_.program);  // cancelled
  EXPECT_EQ(model.general.backgroundImage, "/旧/图.jpg");
  EXPECT_EQ(picture_.startDir, state_.program.templateDir);
  EXPECT_EQ(picture_.usedFilter, "图片文件(*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp");
  picture_.answer = "/新/图.gif";
  BrowsePicture(model.general, picture_, state_.program);
  EXPECT_EQ(model.general.backgroundImage, "/新/图.gif");
}

// Blank, '&' and '#' are percent-encoded; letters, digits and '-' pass as they are.
TEST(NovelInfoAddress, EncodesTheNameBytes) {
  EXPECT_EQ(NovelInfoAddress("A b&c#"), std::string(kProductSite) + "/View/vmtxt.asp?book=A%20b%26c%23");
  // GBK bytes of 风 are B7 E7.
  EXPECT_EQ(NovelInfoAddress("风-1"), std::string(kProductSite) + "/View/vmtxt.asp?book=%B7%E7-1");
}

// The look-up uses the name typed on the page, not the stored one.
TEST_F(SettingsDialogTest, LookUpOpensTheTypedNameInTheBrowser) {
  SettingsDialogModel model = Open(SettingsPage::General);
  model.general.novelName = "风 起";
  model.LookUpNovel();
  ASSERT_EQ(browser_.opened.size(), 1u);
  EXPECT_EQ(browser_.opened[0], NovelInfoAddress("风 起"));
}

// Expert expressions are stored unchanged in both the config and the novel settings file; the
// novel's stored 分页方式 is kept.
TEST_F(SettingsDialogTest, PaginationPageStoresExpertExpressionsUnconverted) {
  state_.novelSettingsPath = root_.path() + "/风.vmcfg";
  ASSERT_TRUE(WriteFileAtomically(state_.novelSettingsPath, "[设定]\r\n分页方式=直接分页\r\n"));
  WriteSetting(state_.paths.configFile, "历史", "历史1", "/小说/风.txt");
  SettingsDialogModel model = Open(SettingsPage::Pagination);
  model.pagination.expert = true;
  ClickExpert(model.pagination);
  model.pagination.pageText = "^第.{1,8}回";
  model.pagination.volumeText = "^卷.*";
  SettingsDialogModel::Outcome outcome = model.Confirm();
  ASSERT_TRUE(outcome.stored);
  // Paginating again reopens the novel named by the first history entry.
  EXPECT_EQ(outcome.reopenPath, "/小说/风.txt");
  EXPECT_EQ(Config("程序", "页表达式"), "^第.{1,8}回");
  EXPECT_EQ(Config("程序", "卷表达式"), "^卷.*");
  EXPECT_EQ(ReadSetting(state_.novelSettingsPath, "设定", "页表达式"), "^第.{1,8}回");
  EXPECT_EQ(ReadSetting(state_.novelSettingsPath, "设定", "分页方式"), "直接分页");
}

// The page size must be a whole number from 500 to 100000000; text that is no number gets the
// field name but no range.
TEST_F(SettingsDialogTest, PaginationPageRefusesAPageSizeThatIsNoNumberOrOutsideItsRange) {
  const struct {
    const char* size;
    bool accepted;
  } cases[] = {{"一万", false}, {"0", false},  {"499", false}, {"100000001", false},
               {"-500", false}, {"500", true}, {"8000", true}, {"100000000", true}};
  for (const auto& c : cases) {
    prompt_.shown.clear();
    SettingsDialogModel model = Open(SettingsPage::Pagination);
    const std::string before = Config("程序", "分页字数");
    model.pagination.pageSize = c.size;
    SettingsDialogModel::Outcome outcome = model.Confirm();
    EXPECT_EQ(outcome.stored, c.accepted) << c.size;
    if (c.accepted) {
      EXPECT_EQ(Config("程序", "分页字数"), c.size);
      // The fixture writes no history entry, so there is no novel to reopen.
      EXPECT_TRUE(outcome.reopenPath.empty());  // no novel: nothing to paginate again
      continue;
    }
    EXPECT_EQ(outcome.refusal.control, "编辑框_分页_字数");
    EXPECT_EQ(Config("程序", "分页字数"), before);
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_NE(prompt_.shown[0].text.find("“按字数”分页的每页字节数"), std::string::npos);
    if (std::string(c.size) != "一万") {
      EXPECT_NE(prompt_.shown[0].text.find("500 到 100000000"), std::string::npos) << prompt_.shown[0].text;
    }
  }
}

TEST_F(SettingsDialogTest, FilterPageRoundTrip) {
  // Leading and trailing blanks and CR LF line ends must survive a round trip unchanged.
  const std::string file = "广告\r\n本章未完\r\n 留空格 \r\n";
  ASSERT_TRUE(WriteFileAtomically(state_.paths.junkPhraseFile, file));
  SettingsDialogModel model = Open(SettingsPage::Filter);
  EXPECT_EQ(model.filterText, file);
  ASSERT_TRUE(model.Confirm().stored);
  EXPECT_EQ(ReadFileBytes(state_.paths.junkPhraseFile), file);
  // An edit box gives LF line ends; the file keeps CR LF.
  model.filterText = "甲\n乙\r\n丙";
  ASSERT_TRUE(model.Confirm().stored);
  EXPECT_EQ(ReadFileBytes(state_.paths.junkPhraseFile), "甲\r\n乙\r\n丙");
}

// A missing file reads as empty text; OK writes the file without adding a line end.
TEST_F(SettingsDialogTest, FilterPageOfAMissingFileIsEmptyAndOkCreatesIt) {
  SettingsDialogModel model = Open(SettingsPage::Filter);
  EXPECT_TRUE(model.filterText.empty());
  model.filterText = "垃圾";
  ASSERT_TRUE(model.Confirm().stored);
  EXPECT_EQ(ReadFileBytes(state_.paths.junkPhraseFile), "垃圾");
}

// Edits on the general page are dropped when OK is pressed on the filter page.
TEST_F(SettingsDialogTest, OkStoresOnlyTheCurrentPage) {
  SettingsDialogModel model = Open(SettingsPage::General);
  EXPECT_EQ(model.CurrentPage(), 0);
  model.general.novelName = "不该保存";
  model.general.lineSpacing = "3";
  model.ShowPage(static_cast<int>(SettingsPage::Filter));
  model.filterText = "只存这一页";
  ASSERT_TRUE(model.Confirm().stored);
  EXPECT_EQ(ReadFileBytes(state_.paths.junkPhraseFile), "只存这一页");
  EXPECT_NE(state_.program.novelName, "不该保存");
  EXPECT_EQ(Config("显示区", "行间距"), "<none>");
  EXPECT_EQ(Config("程序", "显示模板"), "<none>");
  // Switching back fills the page afresh: the edit is gone.
  model.ShowPage(0);
  // "1.5" is the line spacing that display_ loaded from the installed config.
  EXPECT_EQ(model.general.lineSpacing, "1.5");
}

TEST_F(SettingsDialogTest, StartsOnTheEntryPointsPage) {
  // Each valid page index opens on that page.
  for (int page = 0; page < kSettingsPageCount; ++page)
    EXPECT_EQ(Open(static_cast<SettingsPage>(page)).CurrentPage(), page);
  // An out-of-range start page falls back to page 0.
  state_.program.settingsStartPage = 9;
  SettingsDialogModel model(
      SettingsServices{state_, display_, font_, view_, bookmarks_, prompt_, dialogs_, browser_, [] { return true; }});
  EXPECT_EQ(model.CurrentPage(), 0);
  EXPECT_EQ(SettingsVersionText(), "Version:4012");
}

TEST(AboutPage, TextAndLinks) {
  std::string text = AboutText();
  // rfind(x, 0) == 0 tests that the text starts with x.
  EXPECT_EQ(text.rfind("∷专注于TXT小说爱好者人手必备的实用工具∷ \r\n\r\n              【主要功能】\r\n√ 本版程序", 0),
            0u);
  EXPECT_NE(text.find("\r\n√ 优化程序代码，让使用者用起来更方便，打开小说更快捷，稳定性更强大；\r\n√ "),
            std::string::npos);
  int lines = 1;
  // Counts CR LF pairs; nine lines means eight separators.
  for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 9);
  // Every about link must start with kProductSite.
  for (const std::string& address : {AboutMailAddress(), AboutChatAddress(), AboutHomeAddress()})
    EXPECT_EQ(address.rfind(kProductSite, 0), 0u);
}

}  // namespace
}  // namespace vm
