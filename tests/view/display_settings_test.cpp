#include "view/display_settings.h"

#include <gtest/gtest.h>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "test_support/temp_dir.h"
#include "view/display_controller.h"

namespace vm {
namespace {

const char* const kDefaultCss =
    "body,tr,td {\r\n"
    "\tfont-family: \"Fixedsys\", \"Noto Sans CJK SC\", \"WenQuanYi Zen Hei\", \"Noto Serif CJK SC\", sans-serif;\r\n"
    "\tfont-size: 16px;\r\n"
    "\tline-height: 1.5;\r\n"
    "\tfont-weight: normal;\r\n"
    "\tcolor: #000000;\r\n"
    "}\r\n"
    "body{\r\n"
    "\tbackground-color: #E1EEFD;\r\n"
    "\tbackground-repeat: no-repeat;\r\n"
    "\tbackground-image: url();\t\r\n"
    "\tbackground-attachment: fixed;\r\n"
    "}\r\n";

const char* const kDefaultScript =
    "var currentpos,timer; \r\n"
    "function initialize() \r\n"
    "{timer=setInterval(\"scrollwindow()\",150);} \r\n"
    "function clr(){clearInterval(timer);} \r\n"
    "function scrollwindow() \r\n"
    "{currentpos=document.body.scrollTop; window.scroll(0,++currentpos); \r\n"
    "if (currentpos != document.body.scrollTop) clr();} \r\n"
    "document.onmousedown=clr \r\n"
    "document.ondblclick=initialize \r\n"
    "document.onkeydown=gotopage\r\n"
    "function gotopage() {\r\n"
    "\tif (event.keyCode==37) document.location= \"?GotoPrio\"\r\n"
    "\tif (event.keyCode==39) document.location= \"?GotoNext\"\r\n"
    "}";

struct FakeTarget : DisplayTarget {
  int items = 0;
  int shown = 0;
  int filesChanged = 0;
  int filesChangedWhenShown = -1;
  int32_t treeText = -1, treeBack = -1;
  std::vector<bool> boldStates;
  int ChapterTreeItemCount() override { return items; }
  void ShowSelectedPage() override {
    ++shown;
    filesChangedWhenShown = filesChanged;
  }
  void GeneratedFilesChanged() override { ++filesChanged; }
  void SetChapterTreeColors(int32_t t, int32_t b) override {
    treeText = t;
    treeBack = b;
  }
  void SetPageStripColors(bool night, int32_t t, int32_t b) override {
    stripNight = night;
    stripText = t;
    stripBack = b;
  }
  void SetBoldButtonPressed(bool p) override { boldStates.push_back(p); }
  bool stripNight = false;
  int32_t stripText = -1, stripBack = -1;
};

struct FakeDialogs : DisplayDialogs {
  std::optional<FontChoice> fontAnswer;  // empty: cancel, the dialog keeps its preset
  std::optional<int32_t> colorAnswer;    // empty: cancel
  FontChoice lastPreset;
  FontChoice ChooseFont(const FontChoice& preset) override {
    lastPreset = preset;
    return fontAnswer.value_or(preset);
  }
  int32_t PickColor(int32_t color) override { return colorAnswer.value_or(color); }
};

class DisplaySettingsTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string config_ = dir_.path() + "/Config.ini";
  std::string templates_ = dir_.path() + "/模板";
  FakeTarget target_;
  FakeDialogs dialogs_;
  DisplayController controller_{config_, templates_, target_, dialogs_};

  std::string Css() { return ReadFileBytes(templates_ + "/css.css").value_or("<missing>"); }
  std::string Script() { return ReadFileBytes(templates_ + "/AutoScroll.js").value_or("<missing>"); }
  std::string Key(const char* key) { return ReadSetting(config_, "显示区", key, "<missing>"); }
  void Store(const char* key, const char* value) { ASSERT_TRUE(WriteSetting(config_, "显示区", key, value)); }
};

TEST_F(DisplaySettingsTest, StartWithoutConfigWritesDefaultFilesAndAllKeys) {
  controller_.LoadAndApply();
  EXPECT_EQ(Css(), kDefaultCss);
  EXPECT_EQ(Script(), kDefaultScript);
  // The script template is 514 bytes; its placeholder "AutoScroll" became "150".
  EXPECT_EQ(Script().size(), 514u - 10u + 3u);
  const std::pair<const char*, const char*> expected[] = {
      {"字体", "Fixedsys"},
      {"字体大小", "16"},
      {"字体效果", "正常"},
      {"字体颜色", "0"},
      {"背景图片", ""},
      {"背景颜色", "16641761"},
      {"背景图片显示方式", "重复,固定"},
      {"行间距", "1.5"},
      {"滚动速度", "150"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Key(key), value);
  EXPECT_EQ(target_.boldStates, std::vector<bool>{false});
  EXPECT_EQ(target_.treeText, 0);
  EXPECT_EQ(target_.treeBack, 16641761);
}

TEST_F(DisplaySettingsTest, StoredWordsLoadAndSaveBackInNormalForm) {
  struct Case {
    const char* mode;
    const char* weight;
    int repeat;
    bool fixed;
    int weightValue;
    const char* savedMode;
    const char* savedWeight;
    const char* cssRepeat;
    const char* cssAttachment;
  };
  const Case cases[] = {
      {"纵向重复", "Bold", 0, true, 0, "重复,固定", "正常", "no-repeat", "fixed"},
      {"不重复,滚动", "粗体", 1, false, 1, "不重复,滚动", "粗体", "repeat", "scroll"},
      {"横向重复,固定", "特粗", 2, true, 2, "横向重复,固定", "特粗", "repeat-x", "fixed"},
      {"纵向重复,别的", "细体", 3, false, 3, "纵向重复,滚动", "细体", "repeat-y", "scroll"},
      {"重复,固定,多余", "", 0, true, 0, "重复,固定", "正常", "no-repeat", "fixed"},
      {"别的,固定", "正常", 0, true, 0, "重复,固定", "正常", "no-repeat", "fixed"},
  };
  for (const auto& c : cases) {
    Store("背景图片显示方式", c.mode);
    Store("字体效果", c.weight);
    controller_.LoadAndApply();
    const DisplaySettings& s = controller_.settings();
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(s.backgroundRepeat, c.repeat);
    EXPECT_EQ(s.backgroundFixed, c.fixed);
    EXPECT_EQ(s.fontWeight, c.weightValue);
    EXPECT_EQ(Key("背景图片显示方式"), c.savedMode);
    EXPECT_EQ(Key("字体效果"), c.savedWeight);
    EXPECT_NE(Css().find(std::string("background-repeat: ") + c.cssRepeat + ";"), std::string::npos);
    EXPECT_NE(Css().find(std::string("background-attachment: ") + c.cssAttachment + ";"), std::string::npos);
    EXPECT_EQ(target_.boldStates.back(), c.weightValue == 1 || c.weightValue == 2);
  }
}

TEST_F(DisplaySettingsTest, NumbersWithEmptyValuesTakeTheirOwnDefaults) {
  for (const char* key : {"字体大小", "字体颜色", "背景颜色", "行间距", "滚动速度", "字体"}) Store(key, "");
  DisplaySettings s = LoadDisplaySettings(config_);
  EXPECT_EQ(s.fontSize, 16);
  EXPECT_EQ(s.fontColor, 0);
  EXPECT_EQ(s.backgroundColor, 16641761);
  EXPECT_FLOAT_EQ(s.lineSpacing, 1.5f);
  EXPECT_EQ(s.scrollInterval, 150);
  EXPECT_EQ(s.fontName, "");
  Store("字体大小", "abc");
  Store("行间距", "2");
  s = LoadDisplaySettings(config_);
  EXPECT_EQ(s.fontSize, 0);
  EXPECT_EQ(LineSpacingText(s.lineSpacing), "2");
}

// A file edited by hand may hold numbers no page can use: each is taken as its nearest bound.
TEST_F(DisplaySettingsTest, NumbersOutsideTheirRangesReadAsTheNearestBound) {
  const struct {
    const char* spacing;
    const char* interval;
    const char* spacingRead;
    int32_t intervalRead;
  } cases[] = {{"0", "0", "0.1", 10},        {"-3", "-5", "0.1", 10},          {"99999999999999999999", "9", "10", 10},
               {"10", "60000", "10", 60000}, {"0.05", "60001", "0.05", 60000}, {"abc", "2000000000", "0.1", 60000}};
  for (const auto& c : cases) {
    Store("行间距", c.spacing);
    Store("滚动速度", c.interval);
    DisplaySettings s = LoadDisplaySettings(config_);
    EXPECT_EQ(LineSpacingText(s.lineSpacing), c.spacingRead) << c.spacing;
    EXPECT_EQ(s.scrollInterval, c.intervalRead) << c.interval;
  }
}

// "页面宽度": stored in "显示区", read back within 0 or 10..200 (the default otherwise), and
// written to the reader's own stylesheet beside "css.css", which it leaves as it was.
TEST_F(DisplaySettingsTest, PageWidthIsStoredAndWrittenToAStylesheetOfItsOwn) {
  controller_.LoadAndApply();
  EXPECT_EQ(Key("页面宽度"), "40");
  EXPECT_EQ(Css(), kDefaultCss);
  EXPECT_EQ(ReadFileBytes(templates_ + "/measure.css").value_or("<missing>"),
            "#BookName, #BookContent, #Foot {\r\n\tmax-width: 40em;\r\n\tmargin-left: auto;\r\n"
            "\tmargin-right: auto;\r\n}\r\n");

  controller_.settings().pageWidth = 0;
  controller_.Apply();
  EXPECT_EQ(Key("页面宽度"), "0");
  EXPECT_EQ(ReadFileBytes(templates_ + "/measure.css").value_or("<missing>").find("max-width"), std::string::npos);
  EXPECT_EQ(Css(), kDefaultCss);

  const struct {
    const char* stored;
    int32_t read;
  } cases[] = {{"0", 0},    {"10", 10}, {"55", 55}, {"200", 200}, {"9", 40},
               {"201", 40}, {"-1", 40}, {"", 40},   {"abc", 40}};
  for (const auto& c : cases) {
    Store("页面宽度", c.stored);
    EXPECT_EQ(LoadDisplaySettings(config_).pageWidth, c.read) << c.stored;
  }
}

// Night mode: the stylesheet and the tree take the night pair (the picture goes), the day
// colours stay stored as they were, and the state comes back at the next start.
TEST_F(DisplaySettingsTest, NightModeSwitchesThePageToTheNightPairAndBack) {
  Store("背景图片", "/pics/paper.jpg");
  controller_.LoadAndApply();
  EXPECT_EQ(Key("夜间模式"), "0");
  EXPECT_EQ(Key("夜间字体颜色"), "11583688");
  EXPECT_EQ(Key("夜间背景颜色"), "1973790");

  EXPECT_EQ(Css().find("a:link"), std::string::npos) << "the template's own link colours by day";
  EXPECT_TRUE(controller_.ToggleNightMode());
  EXPECT_NE(Css().find("\tcolor: #C8C0B0;\r\n"), std::string::npos) << Css();
  EXPECT_NE(Css().find("a:link,a:visited,a:active {\r\n\tcolor: #C8C0B0 !important;\r\n}"), std::string::npos) << Css();
  EXPECT_NE(Css().find("\tbackground-color: #1E1E1E;\r\n"), std::string::npos);
  EXPECT_NE(Css().find("background-image: url();"), std::string::npos);
  EXPECT_EQ(target_.treeText, 11583688);
  EXPECT_EQ(target_.treeBack, 1973790);
  EXPECT_TRUE(target_.stripNight);
  EXPECT_EQ(target_.stripText, 11583688);
  EXPECT_EQ(target_.stripBack, 1973790);
  EXPECT_EQ(Key("夜间模式"), "1");
  EXPECT_EQ(Key("字体颜色"), "0");
  EXPECT_EQ(Key("背景颜色"), "16641761");
  EXPECT_EQ(Key("背景图片"), "/pics/paper.jpg");

  // The next start shows the night pair at once.
  FakeTarget nextTarget;
  DisplayController next{config_, templates_, nextTarget, dialogs_};
  next.LoadAndApply();
  EXPECT_TRUE(next.settings().nightMode);
  EXPECT_EQ(nextTarget.treeBack, 1973790);
  EXPECT_NE(Css().find("\tbackground-color: #1E1E1E;\r\n"), std::string::npos);

  EXPECT_FALSE(next.ToggleNightMode());
  EXPECT_NE(Css().find("\tcolor: #000000;\r\n"), std::string::npos);
  EXPECT_NE(Css().find("\tbackground-color: #E1EEFD;\r\n"), std::string::npos);
  EXPECT_NE(Css().find("url('/pics/paper.jpg')"), std::string::npos);
  EXPECT_EQ(nextTarget.treeBack, 16641761);
  EXPECT_FALSE(nextTarget.stripNight);
  EXPECT_EQ(Key("夜间模式"), "0");
}

// The colour commands change the colours on display: the night pair in night mode.
TEST_F(DisplaySettingsTest, ColourCommandsInNightModeChangeTheNightPair) {
  controller_.LoadAndApply();
  controller_.ToggleNightMode();
  dialogs_.colorAnswer = 0x00FF00;
  controller_.ChooseFontColor();
  dialogs_.colorAnswer = 0x0000FF;
  controller_.ChooseBackgroundColor();
  EXPECT_EQ(Key("夜间字体颜色"), std::to_string(0x00FF00));
  EXPECT_EQ(Key("夜间背景颜色"), std::to_string(0x0000FF));
  EXPECT_EQ(Key("字体颜色"), "0");
  EXPECT_EQ(Key("背景颜色"), "16641761");
  EXPECT_NE(Css().find("\tcolor: #00FF00;\r\n"), std::string::npos);
  EXPECT_NE(Css().find("\tbackground-color: #FF0000;\r\n"), std::string::npos);
  controller_.ToggleNightMode();
  controller_.ChooseFontColor();
  EXPECT_EQ(Key("字体颜色"), std::to_string(0x0000FF));
}

TEST(ZoomTest, StepsOfTwoWithinTenToSeventyTwo) {
  const struct {
    int32_t size;
    bool up;
    int32_t zoomed;
  } cases[] = {
      {16, true, 18},
      {16, false, 14},
      {71, true, 72},
      {72, true, 72},
      {11, false, 10},
      {10, false, 10},
      // A stored size outside the bounds moves towards them only when asked to.
      {6, true, 10},
      {6, false, 6},
      {90, false, 72},
      {90, true, 90},
      {0, true, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoomedSize(c.size, c.up), c.zoomed) << c.size << (c.up ? " up" : " down");
}

// The zoom changes the size the page shows, never the stored size; it is kept under its own
// key while it lasts, and a size chosen in the font dialog ends it.
TEST_F(DisplaySettingsTest, ZoomChangesTheShownSizeAndKeepsTheStoredOne) {
  target_.items = 5;
  controller_.LoadAndApply();
  const int shownBefore = target_.shown;
  EXPECT_FALSE(controller_.ResetZoom());
  EXPECT_TRUE(controller_.ZoomIn());
  EXPECT_NE(Css().find("font-size: 18px;"), std::string::npos);
  EXPECT_EQ(Key("字体大小"), "16");
  EXPECT_EQ(Key("缩放字号"), "18");
  // The page was shown again (keeping its line at the top) after the files were rewritten.
  EXPECT_EQ(target_.shown, shownBefore + 1);
  EXPECT_EQ(target_.filesChangedWhenShown, target_.filesChanged);

  // Back down to the stored size is no zoom any more.
  EXPECT_TRUE(controller_.ZoomOut());
  EXPECT_EQ(Key("缩放字号"), "<missing>");
  EXPECT_TRUE(controller_.ZoomOut());
  EXPECT_EQ(controller_.ShownFontSize(), 14);

  // A zoom outlives a restart; Ctrl+0 ends it.
  FakeTarget nextTarget;
  DisplayController next{config_, templates_, nextTarget, dialogs_};
  next.LoadAndApply();
  EXPECT_EQ(next.ShownFontSize(), 14);
  EXPECT_NE(Css().find("font-size: 14px;"), std::string::npos);
  EXPECT_TRUE(next.ResetZoom());
  EXPECT_EQ(next.ShownFontSize(), 16);
  EXPECT_NE(Css().find("font-size: 16px;"), std::string::npos);
  EXPECT_EQ(Key("缩放字号"), "<missing>");

  // At a bound nothing is applied.
  for (int i = 0; i < 40; ++i) next.ZoomIn();
  EXPECT_EQ(next.ShownFontSize(), 72);
  const int shown = nextTarget.shown;
  EXPECT_FALSE(next.ZoomIn());
  EXPECT_EQ(nextTarget.shown, shown);

  // A size the reader chooses ends the zoom; a cancelled font dialog does not.
  next.ChooseFont();
  EXPECT_EQ(next.ShownFontSize(), 72);
  dialogs_.fontAnswer = FontChoice{"楷体", 20, false};
  next.ChooseFont();
  EXPECT_EQ(next.ShownFontSize(), 20);
  EXPECT_EQ(Key("缩放字号"), "<missing>");
  EXPECT_EQ(Key("字体大小"), "20");
}

TEST_F(DisplaySettingsTest, AHandEditedZoomReadsAsTheNearestBound) {
  const std::pair<const char*, int32_t> cases[] = {{"5", 10}, {"100", 72}, {"0", 0}, {"-4", 0}, {"abc", 0}, {"30", 30}};
  for (const auto& [stored, read] : cases) {
    Store("缩放字号", stored);
    EXPECT_EQ(LoadDisplaySettings(config_).zoomedFontSize, read) << stored;
  }
}

TEST(CssColorTest, WritesRedGreenBlueFromTheLowBytes) {
  EXPECT_EQ(CssColor(16641761), "#E1EEFD");
  EXPECT_EQ(CssColor(0), "#000000");
  EXPECT_EQ(CssColor(10 | 11 << 8 | 12 << 16), "#0A0B0C");
  EXPECT_EQ(CssColor(0x7F0000FF), "#FF0000");  // the high byte is not a colour
  EXPECT_EQ(CssColor(-1), "#FFFFFF");
}

TEST(StylesheetTest, PlaceholdersAreReplacedInOrderOnTheGrowingText) {
  DisplaySettings s;
  s.fontName = "宋体字号行间";  // "字号" and "行间" come later in the order
  s.backgroundImage = "图/重复/固定.jpg";
  s.lineSpacing = 2.0f;
  s.scrollInterval = 30;
  std::string css = BuildStylesheet(s);
  EXPECT_NE(css.find("font-family: \"宋体16px2\", "), std::string::npos);
  EXPECT_NE(css.find("background-image: url('图/no-repeat/fixed.jpg');\t\r\n"), std::string::npos);
  EXPECT_NE(css.find("line-height: 2;"), std::string::npos);
  EXPECT_NE(BuildScrollScript(s).find("setInterval(\"scrollwindow()\",30);"), std::string::npos);
  // A placeholder word that appears in a value inserted after it stays as typed.
  s = DisplaySettings{};
  s.backgroundImage = "字体.png";
  EXPECT_NE(BuildStylesheet(s).find("url('字体.png')"), std::string::npos);
}

// The font name and the picture path are CSS strings: whatever they hold, the sheet keeps its
// two rules and each value stays inside its quotes.
TEST(StylesheetTest, FontNameAndPictureCannotAddRules) {
  struct Case {
    const char *font, *picture, *fontCss, *pictureCss;
  };
  const Case cases[] = {
      {"x\";}body{display:none;}/*", "", "\"x\\\";}body{display:none;}/*\"", "url()"},
      {"宋体", "/图 片/a).jpg;}body{color:red", "\"宋体\"", "url('/图 片/a).jpg;}body{color:red')"},
      {"a'b\\c", "/p'q\".png", "\"a\\'b\\\\c\"", "url('/p\\'q\\\".png')"},
      {"背图", "/a\".png", "\"url('/a\\\".png')\"", "url('/a\\\".png')"},
      {"x\ny", "", "\"x\\A y\"", "url()"},
      {"\x81\"", "", "\"\\FFFD \\\"\"", "url()"},  // a lead byte before a quote is no character
      {"圽体", "", "\"圽体\"", "url()"},           // a second byte "\\" stays part of its character
  };
  for (const auto& c : cases) {
    DisplaySettings s;
    s.fontName = c.font;
    s.backgroundImage = c.picture;
    const std::string css = BuildStylesheet(s);
    EXPECT_NE(css.find("\tfont-family: " + std::string(c.fontCss) +
                       ", \"Noto Sans CJK SC\", \"WenQuanYi Zen Hei\", \"Noto Serif CJK SC\", sans-serif;\r\n"),
              std::string::npos)
        << css;
    EXPECT_NE(css.find("\tbackground-image: " + std::string(c.pictureCss) + ";\t\r\n"), std::string::npos) << css;
  }
}

// The rules (blocks) of a stylesheet as the engine reads it: strings with their escapes are
// skipped, every "{" outside one opens a block. -1 when a string is left open.
int CssBlocksOutsideStrings(std::string_view css) {
  int blocks = 0;
  char quote = 0;
  for (size_t i = 0; i < css.size(); ++i) {
    const char c = css[i];
    if (quote) {
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++blocks;
    }
  }
  return quote ? -1 : blocks;
}

// A stray lead byte (one that the engine does not pair with the next byte) before a quote or
// a "\\" must not take that byte out of the escaping: read as the engine reads it (the page
// declares a GBK charset, and every decoder makes a stray byte U+FFFD), the sheet keeps its
// two rules.
TEST(StylesheetTest, StrayLeadBytesCannotOpenTheStrings) {
  const char* leads[] = {"\x80", "\x81", "\xA1", "\xFE", "\xFF", "\x81\x30", "\x81\x30\x81"};
  const char* attacks[] = {"\\\";} body{background-color:#FF0000 !important} a{b:\"", "\";}body{x:y}/*",
                           "\\';}body{x:y}", "'", "\\"};
  for (const char* lead : leads) {
    for (const char* attack : attacks) {
      for (bool picture : {false, true}) {
        DisplaySettings s;
        (picture ? s.backgroundImage : s.fontName) = std::string(lead) + attack;
        const std::string css = BuildStylesheet(s);
        EXPECT_EQ(CssBlocksOutsideStrings(GbToUtf8(css)), 2) << css;
      }
    }
  }
  DisplaySettings s;
  s.fontName = "\x80\\\";}";
  // The face stays one whole string, ahead of the fallback faces.
  EXPECT_NE(BuildStylesheet(s).find("font-family: \"\\FFFD \\\\\\\";}\", \""), std::string::npos) << BuildStylesheet(s);
}

TEST_F(DisplaySettingsTest, LineSpacingOfTwoIsWrittenAsTwo) {
  controller_.settings().lineSpacing = 2.0f;
  controller_.Apply();
  EXPECT_NE(Css().find("\tline-height: 2;\r\n"), std::string::npos);
  EXPECT_EQ(Key("行间距"), "2");
}

TEST_F(DisplaySettingsTest, CancelledColourDialogStillRegeneratesAndSaves) {
  controller_.settings().fontColor = 255;
  controller_.ChooseFontColor();  // cancelled
  EXPECT_EQ(controller_.settings().fontColor, 255);
  EXPECT_NE(Css().find("color: #FF0000;"), std::string::npos);
  EXPECT_EQ(Script(), kDefaultScript);
  EXPECT_EQ(Key("字体颜色"), "255");

  dialogs_.colorAnswer = 0x00FF00;
  controller_.ChooseBackgroundColor();
  EXPECT_EQ(controller_.settings().backgroundColor, 0x00FF00);
  EXPECT_EQ(Key("背景颜色"), "65280");
  EXPECT_NE(Css().find("background-color: #00FF00;"), std::string::npos);
  EXPECT_EQ(target_.treeBack, 0x00FF00);
}

TEST_F(DisplaySettingsTest, FontDialogBoldFlagDecidesTheWeight) {
  struct Case {
    int weight;
    bool presetBold;
    int afterCancel;
  };
  for (const Case& c : {Case{0, false, 0}, Case{1, true, 1}, Case{2, true, 1}, Case{3, false, 0}}) {
    controller_.settings().fontWeight = c.weight;
    dialogs_.fontAnswer.reset();
    controller_.ChooseFont();
    EXPECT_EQ(dialogs_.lastPreset.bold, c.presetBold) << c.weight;
    EXPECT_EQ(controller_.settings().fontWeight, c.afterCancel) << c.weight;
  }
  dialogs_.fontAnswer = FontChoice{"文泉驿", 22, true};
  controller_.ChooseFont();
  EXPECT_EQ(controller_.settings().fontName, "文泉驿");
  EXPECT_EQ(controller_.settings().fontSize, 22);
  EXPECT_EQ(Key("字体效果"), "粗体");
  EXPECT_EQ(target_.boldStates.back(), true);  // "加粗" follows the chosen weight
  EXPECT_EQ(Key("字体大小"), "22");
  EXPECT_NE(Css().find("font-family: \"文泉驿\", \"Noto Sans CJK SC\", \"WenQuanYi Zen Hei\", \"Noto Serif CJK SC\", "
                       "sans-serif;\r\n\tfont-size: 22px;"),
            std::string::npos);
}

TEST_F(DisplaySettingsTest, PageIsShownAgainOnlyWithMoreThanOneTreeItem) {
  for (int items : {0, 1, 2}) {
    target_.items = items;
    target_.shown = 0;
    target_.filesChanged = 0;
    controller_.Apply();
    EXPECT_EQ(target_.shown, items > 1 ? 1 : 0) << items;
    // A view that keeps the old files is told before it shows the page again.
    EXPECT_EQ(target_.filesChanged, 1) << items;
    if (items > 1) {
      EXPECT_EQ(target_.filesChangedWhenShown, 1);
    }
  }
}

}  // namespace
}  // namespace vm
