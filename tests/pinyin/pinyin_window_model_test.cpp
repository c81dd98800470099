/*
 * Tests the model behind the pinyin window. AnnotatePinyinText takes program.pinyinText, rewrites
 * its ASCII as full-width forms, cuts the text into units, reads them as words, lays them out as
 * grid cells and reports problems through a QueuedPrompt. Separate helpers size and centre the
 * window and fit a large grid to the work area with scrolling. Other helpers turn a cell caption
 * into speakable text, trim a selection into the text, store the tone-mark option in the config
 * file and set up the speech voice, with prompts and a callback that opens the package address.
 */
#include "pinyin/pinyin_window_model.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "test_support/fake_voice.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// The text is rewritten in place, so the space becomes an ideographic space. A unit with no pinyin
// gets the caption CR LF plus the unit, with nothing before the line break.
TEST(PinyinUnitsTest, AsciiBecomesFullWidthUnitsWithoutPinyin) {
  ProgramState program;
  program.pinyinText = "abc 1";
  test::QueuedPrompt prompt;
  PinyinAnnotation annotation = AnnotatePinyinText(program, false, prompt);
  EXPECT_EQ(program.pinyinText, "ａｂｃ　１");
  ASSERT_EQ(annotation.cells.size(), 5u);
  const char* const units[] = {"ａ", "ｂ", "ｃ", "　", "１"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(annotation.cells[i].unit, units[i]);
    EXPECT_EQ(annotation.cells[i].caption, std::string("\r\n") + units[i]);
  }
  EXPECT_TRUE(prompt.shown.empty());
}

TEST(PinyinUnitsTest, CutsCharactersAndLineBreaks) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> units;
  };
  // CutPinyinUnits alone keeps no ASCII letters or digits; only AnnotatePinyinText turns them into
  // units by widening them first. A four-byte character is recognised here by a second byte below
  // 0x40 (0x32 in the example). A trailing lead byte with no partner is dropped.
  const Case cases[] = {
      {"hanzi and punctuation", "中国，好", {"中", "国", "，", "好"}},
      {"CR LF is a unit", "中\r\n国", {"中", "\r\n", "国"}},
      {"lone LF before a hanzi is passed over", "中\n国人", {"中", "国", "人"}},
      {"lone CR at the end", "中\r", {"中"}},
      {"lower-case letters and digits are never units", "ab12", {}},
      {"GBK character with an ASCII second byte", "乤丂", {"乤", "丂"}},
      {"four-byte GB18030 character", "中\x95\x32\x82\x36国", {"中", "\x95\x32\x82\x36", "国"}},
      {"lone lead byte at the end", "中\xD6", {"中"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CutPinyinUnits(c.text), c.units) << c.name;
}

TEST(PinyinGridTest, CellsFifteenToARowWithAlternatingColours) {
  std::vector<std::string> units(31, "中");
  std::vector<PinyinCell> cells = LayOutPinyinCells(units);
  ASSERT_EQ(cells.size(), 31u);
  struct Expect {
    size_t index;
    int x, y, column, row;
    uint32_t background, foreground;
  };
  // Cells step 42 pixels across and 32 down from an 8-pixel margin. Cell 14 sits at 14 × 42 + 8 =
  // 596, and cell 15 wraps to row 1 at y 40. Row colours alternate: even rows are white with black
  // text, odd rows are red with white text.
  const Expect expected[] = {
      {0, 8, 8, 0, 0, 0xFFFFFF, 0x000000},   {14, 14 * 42 + 8, 8, 14, 0, 0xFFFFFF, 0x000000},
      {15, 8, 40, 0, 1, 0xFF0000, 0xFFFFFF}, {29, 14 * 42 + 8, 40, 14, 1, 0xFF0000, 0xFFFFFF},
      {30, 8, 72, 0, 2, 0xFFFFFF, 0x000000},
  };
  for (const Expect& e : expected) {
    const PinyinCell& cell = cells[e.index];
    EXPECT_EQ(cell.x, e.x) << e.index;
    EXPECT_EQ(cell.y, e.y) << e.index;
    EXPECT_EQ(cell.column, e.column) << e.index;
    EXPECT_EQ(cell.row, e.row) << e.index;
    EXPECT_EQ(cell.background, e.background) << e.index;
    EXPECT_EQ(cell.foreground, e.foreground) << e.index;
    EXPECT_EQ(cell.caption, "zhong\r\n中");
  }
}

TEST(PinyinGridTest, WindowSizeFollowsRowsAndColumns) {
  // The expected sizes fit width = 42 × columns + 22 and height = 32 × rows + 38. For example, 3
  // cells give 126 + 22 = 148. 255 cells fill 17 rows, which gives 544 + 38 = 582.
  const struct {
    int cells, width, height;
  } cases[] = {{1, 64, 70},    {3, 148, 70},   {15, 652, 70},  {16, 652, 102},
               {30, 652, 102}, {31, 652, 134}, {255, 652, 582}};
  for (const auto& c : cases) {
    PinyinWindowSize size = PinyinWindowSizeFor(c.cells);
    EXPECT_EQ(size.width, c.width) << c.cells;
    EXPECT_EQ(size.height, c.height) << c.cells;
  }
  // The edge is (screen − window) / 2 in integer division, so (1024 − 71) / 2 = 476.5 becomes 476.
  EXPECT_EQ(CentredEdge(1280, 652), 314);
  EXPECT_EQ(CentredEdge(1024, 71), 476);  // truncated
}

TEST(PinyinAnnotationTest, LimitOf255Units) {
  struct Case {
    int characters;
    size_t cells;
    bool message;
  };
  // Input beyond 255 units is cut to exactly 255 cells. The information prompt is shown once for
  // each call that truncates, and never when the text fits.
  for (const Case& c : {Case{255, 255, false}, Case{256, 255, true}, Case{300, 255, true}}) {
    ProgramState program;
    program.pinyinText = Repeat("字", c.characters);
    test::QueuedPrompt prompt;
    PinyinAnnotation annotation = AnnotatePinyinText(program, false, prompt);
    EXPECT_EQ(annotation.cells.size(), c.cells) << c.characters;
    EXPECT_EQ(annotation.truncated, c.message) << c.characters;
    ASSERT_EQ(prompt.shown.size(), c.message ? 1u : 0u) << c.characters;
    if (c.message) {
      EXPECT_EQ(prompt.shown[0].text, "程序限制最多显示255全角字符！");
      EXPECT_EQ(prompt.shown[0].title, "信息");
      EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
      EXPECT_EQ(prompt.shown[0].buttons, PromptButtons::Ok);
    }
  }
}

TEST(PinyinAnnotationTest, WordsAreReadAsWordsEvenAcrossTheLimit) {
  ProgramState program;
  // "银行" straddles the 255th and 256th unit: the cut keeps its word reading.
  program.pinyinText = Repeat("字", 254) + "银行";
  test::QueuedPrompt prompt;
  PinyinAnnotation annotation = AnnotatePinyinText(program, false, prompt);
  ASSERT_EQ(annotation.cells.size(), 255u);
  // Reading runs over the whole text before the cut. Cell 255 is the 银 of 银行, read as part of that
  // word.
  EXPECT_EQ(annotation.cells.back().caption, "yin\r\n银");

  program.pinyinText = "重新 行长";
  annotation = AnnotatePinyinText(program, false, prompt, PinyinStyle::ToneMarks);
  std::vector<std::string> readings;
  for (const PinyinCell& cell : annotation.cells) readings.push_back(cell.pinyin);
  EXPECT_EQ(readings, (std::vector<std::string>{"chóng", "xīn", "", "háng", "zhǎng"}));
  // Rereading keeps each cell's position and replaces only the reading and caption. Cell 3 stays
  // at its x and loses its tone mark.
  std::vector<PinyinCell> plain = RereadPinyinCells(annotation.cells, PinyinStyle::Plain);
  ASSERT_EQ(plain.size(), 5u);
  EXPECT_EQ(plain[3].caption, "hang\r\n行");
  EXPECT_EQ(plain[3].x, annotation.cells[3].x);
}

TEST(PinyinAnnotationTest, ToneMarksOptionIsStoredInTheConfigFile) {
  test::TempDir dir;
  const std::string config = dir.path() + "/Config.ini";
  // With no config file the style is Plain. ToneMarks is stored as "1" under 程序/显示声调, and storing
  // Plain reads back as Plain.
  EXPECT_EQ(StoredPinyinStyle(config), PinyinStyle::Plain);
  ASSERT_TRUE(StorePinyinStyle(config, PinyinStyle::ToneMarks));
  EXPECT_EQ(ReadSetting(config, "程序", "显示声调", ""), "1");
  EXPECT_EQ(StoredPinyinStyle(config), PinyinStyle::ToneMarks);
  ASSERT_TRUE(StorePinyinStyle(config, PinyinStyle::Plain));
  EXPECT_EQ(StoredPinyinStyle(config), PinyinStyle::Plain);
}

// 255 cells at 48 × 36 pixels a cell on a 1024 × 600 screen with a 28-pixel panel.
TEST(PinyinGridTest, GridLargerThanTheWorkAreaScrolls) {
  struct Case {
    const char* name;
    int gridWidth, gridHeight, workWidth, workHeight;
    PinyinViewport expected;
  };
  // Traced with the trailing arguments. The too-tall grid widens by 16 (738 → 754) and its height
  // becomes 572 − 40 − 30 = 502. The too-wide grid is capped at 1024 − 8. A tiny work area still
  // keeps one 36-pixel cell row, and the width never drops below 120, even when nothing scrolls.
  const Case cases[] = {
      {"fits", 652, 102, 1024, 572, {652, 102, false}},
      {"too tall on 1024x600", 738, 630, 1024, 572, {754, 572 - 40 - 30, true}},
      {"too wide and too tall", 1400, 900, 1024, 572, {1024 - 8, 572 - 40 - 30, true}},
      {"one cell at least", 738, 630, 300, 60, {292, 36, true}},
      {"never narrower than the box", 58, 48, 1024, 572, {120, 48, false}},
  };
  for (const Case& c : cases) {
    PinyinViewport view =
        FitPinyinGrid(c.gridWidth, c.gridHeight, c.workWidth, c.workHeight, 8, 40, 30, 16, 48, 36, 120);
    EXPECT_EQ(view.width, c.expected.width) << c.name;
    EXPECT_EQ(view.height, c.expected.height) << c.name;
    EXPECT_EQ(view.scrolls, c.expected.scrolls) << c.name;
  }
}

TEST(PinyinAnnotationTest, NoUnitGivesNoContent) {
  // A lone CR and a tab both cut to zero units. Each empty result gives exactly one 无内容 prompt.
  for (const char* text : {"", "\r", "\t"}) {
    ProgramState program;
    program.pinyinText = text;
    test::QueuedPrompt prompt;
    EXPECT_TRUE(AnnotatePinyinText(program, false, prompt).cells.empty()) << text;
    ASSERT_EQ(prompt.shown.size(), 1u) << text;
    EXPECT_EQ(prompt.shown[0].text, "无内容");
    EXPECT_EQ(prompt.shown[0].title, "信息");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
  }
}

TEST(PinyinAnnotationTest, DebugModeAnnotatesTheDebugText) {
  ProgramState program;
  program.pinyinText = "别的";
  test::QueuedPrompt prompt;
  PinyinAnnotation annotation = AnnotatePinyinText(program, true, prompt);
  // In debug mode the given text is replaced. The debug sentence is found at position 1, so its
  // first cell reads 程.
  EXPECT_EQ(TextFind(program.pinyinText, "程序调试模式。注音调试！"), 1);
  ASSERT_GE(annotation.cells.size(), 3u);
  EXPECT_EQ(annotation.cells[0].caption, "cheng\r\n程");
}

TEST(PinyinCellTest, RightClickSpeaksTheCharacterEvenWithoutPinyin) {
  const struct {
    const char* caption;
    bool speaks;
    const char* text;
  } cases[] = {
      {"zhong\r\n中", true, "中"}, {"\r\n，", true, "，"},  // no pinyin, still spoken
      {"\r\n\r\n", true, ""},                               // the CR LF cell: an empty line, CR LF, the pair
      {"zhong", false, ""},        {"a\r\nb\r\nc", false, ""},
  };
  // Captions that have no CR LF, or more than one line break between parts, are not spoken. The CR
  // LF cell is spoken as empty text.
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(SpeakableText(c.caption, text), c.speaks) << c.caption;
    if (c.speaks) {
      EXPECT_EQ(text, c.text) << c.caption;
    }
  }
}

TEST(PinyinSelectionTest, TrimmedSelectionOrTheHint) {
  ProgramState program;
  program.pinyinText = "旧";
  test::QueuedPrompt prompt;
  for (const char* blank : {"", "   ", "　 "}) {
    EXPECT_FALSE(TakeSelectionForPinyin(blank, program, prompt)) << blank;
    EXPECT_EQ(program.pinyinText, "旧");
  }
  // A blank selection leaves the old text in place and shows the hint each time, so three tries
  // give three prompts. Full-width spaces count as blank.
  ASSERT_EQ(prompt.shown.size(), 3u);
  EXPECT_EQ(prompt.shown[0].text, "未选中任何文本内容！");
  EXPECT_EQ(prompt.shown[0].title, "提示");
  EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
  // Trimming strips both ASCII and ideographic spaces from each end.
  EXPECT_TRUE(TakeSelectionForPinyin(" 中文　", program, prompt));
  EXPECT_EQ(program.pinyinText, "中文");
}

class PinyinVoiceSetUpTest : public ::testing::Test {
 protected:
  bool SetUpVoice(SpeechVoice& voice) {
    return SetUpPinyinVoice(voice, config_, prompt_, [this](const std::string& a) { opened_.push_back(a); });
  }
  void Store(const std::string& name) {
    ASSERT_TRUE(WriteSetting(config_, keys::kVoiceName.section, keys::kVoiceName.key, name));
  }
  test::TempDir dir_;
  std::string config_ = dir_.path() + "/Config.ini";
  test::QueuedPrompt prompt_;
  std::vector<std::string> opened_;
  const std::vector<std::string> voices_{"English", "Chinese (Mandarin)", "Hakka Chinese"};
};

TEST_F(PinyinVoiceSetUpTest, DefaultAndStoredNamesChooseTheVoice) {
  const struct {
    const char* stored;  // null: nothing stored
    const char* chosen;
  } cases[] = {
      {nullptr, "Chinese (Mandarin)"},
      {"Microsoft Simplified Chinese", "Chinese (Mandarin)"},
      {"Hakka Chinese", "Hakka Chinese"},
      {"A voice no longer installed", "Chinese (Mandarin)"},
  };
  // Each case stores over the previous one in the same config. A stored name missing from the
  // installed list falls back to the Mandarin voice. Every case sets volume 100 and rate 2.
  for (const auto& c : cases) {
    if (c.stored) Store(c.stored);
    test::FakeVoice voice(voices_, "Chinese (Mandarin)");
    EXPECT_TRUE(SetUpVoice(voice));
    EXPECT_EQ(voice.current, c.chosen) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(voice.volume, 100);
    EXPECT_EQ(voice.rate, 2);
  }
  EXPECT_TRUE(prompt_.shown.empty());
}

TEST_F(PinyinVoiceSetUpTest, NeitherStoredNorMandarinVoicePromptsAndGoesOn) {
  Store("Gone");
  test::FakeVoice voice({"English"}, "Chinese (Mandarin)");
  prompt_.answers = {PromptAnswer::Yes};
  EXPECT_TRUE(SetUpVoice(voice));
  // After Yes, set-up still succeeds and leaves the fake voice on its own current value. The
  // package address is opened once.
  EXPECT_EQ(voice.current, "default");
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].title, "找不到语音库");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(TextFind(prompt_.shown[0].text, "找不到指定语音库，程序无法完成汉字发音这个功能！\r\n"), 1);
  EXPECT_EQ(opened_, std::vector<std::string>{kSpeechPackageAddress});
}

TEST_F(PinyinVoiceSetUpTest, NoEngineOffersThePackageAndShowsNothing) {
  // Without an engine, set-up fails for both answers and shows both prompts, but only Yes opens
  // the package address.
  for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
    test::FakeVoice voice(voices_, "Chinese (Mandarin)", false);
    prompt_.answers = {answer};
    EXPECT_FALSE(SetUpVoice(voice));
  }
  ASSERT_EQ(prompt_.shown.size(), 2u);
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(TextFind(prompt_.shown[0].text, "语音朗读不可用"), 1);
  EXPECT_EQ(opened_, std::vector<std::string>{kSpeechPackageAddress});  // only for Yes
}

}  // namespace
}  // namespace vm
