// The logic of the pinyin window ("汉字拼音标注及发音") and its input window: the voice set-up,
// the cutting of the text into character units, the grid of cells with their pinyin, the
// window's size, and what a right click on a cell speaks. Texts are GB18030.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"
#include "core/program_state.h"
#include "core/speech_voice.h"
#include "pinyin/pinyin_table.h"

namespace vm {

inline constexpr const char* kPinyinWindowCaption = "汉字拼音标注及发音";
inline constexpr const char* kPinyinInputCaption = "汉字注音输入";
inline constexpr const char* kPinyinInputLabel = "输入要显示汉字拼音及发声的内容(250字符以内)";
inline constexpr const char* kNothingSelectedMessage = "未选中任何文本内容！";
inline constexpr const char* kNothingSelectedTitle = "提示";

// The name the voice setting was written with on the original platform; here it stands for
// the Mandarin voice.
inline constexpr const char* kStandardChineseVoice = "Microsoft Simplified Chinese";

// Where the speech voices come from on this platform (a Debian package page).
inline constexpr const char* kSpeechPackageAddress = "https://packages.debian.org/bookworm/espeak-ng-data";

inline constexpr int kPinyinColumns = 15;
inline constexpr int kPinyinCellWidth = 42;
inline constexpr int kPinyinCellHeight = 32;
inline constexpr int kPinyinGridMargin = 8;
inline constexpr int kPinyinMaxUnits = 255;
// Colours as Windows colour values (0x00BBGGRR).
inline constexpr uint32_t kPinyinOddRowBackground = 0xFF0000;  // blue
inline constexpr uint32_t kPinyinOddRowText = 0xFFFFFF;
inline constexpr uint32_t kPinyinEvenRowBackground = 0xFFFFFF;
inline constexpr uint32_t kPinyinEvenRowText = 0x000000;
// How long a right click waits for the character to be spoken.
inline constexpr int kPinyinSpeakWaitMs = 100;

struct PinyinCell {
  std::string unit;     // two bytes: one character (or a control byte with the byte after it)
  std::string pinyin;   // the unit's reading, in a word where it is part of one
  std::string caption;  // pinyin, CR LF, unit
  int column = 0;
  int row = 0;
  int x = 0, y = 0;  // top-left corner in the window's client area, in window units
  uint32_t background = kPinyinEvenRowBackground;
  uint32_t foreground = kPinyinEvenRowText;
};

struct PinyinWindowSize {
  int width = 0;  // outer size, in window units
  int height = 0;
};

// The units of a (full-width converted) text, left to right: every two-byte character (a
// four-byte GB18030 character is one unit too), and every pair of single bytes of which
// neither is a lower-case ASCII letter or an ASCII digit (CR LF). Other single bytes are
// passed over.
std::vector<std::string> CutPinyinUnits(std::string_view text);

// The cells for these units, 15 to a row, rows alternating white and blue; the readings
// are ReadCharacters(units, style), or given one per unit.
std::vector<PinyinCell> LayOutPinyinCells(const std::vector<std::string>& units,
                                          PinyinStyle style = PinyinStyle::Plain);
std::vector<PinyinCell> LayOutPinyinCells(const std::vector<std::string>& units,
                                          const std::vector<std::string>& readings);

// Outer size for n cells: columns × 42 + 22 wide, rows × 32 + 38 high.
PinyinWindowSize PinyinWindowSizeFor(int cellCount);

// The visible part of a grid of gridWidth × gridHeight pixels in a window that fits a work
// area of workWidth × workHeight with its frame (frameWidth, frameHeight) and the bar of the
// box "显示声调" (barHeight) below the grid: the whole grid when it fits, else as much as
// fits, at least one cell (cellWidth × cellHeight), with room for the vertical scroll bar,
// and never narrower than the bar's box (minimumWidth).
struct PinyinViewport {
  int width = 0;
  int height = 0;
  bool scrolls = false;
};
PinyinViewport FitPinyinGrid(int gridWidth, int gridHeight, int workWidth, int workHeight, int frameWidth,
                             int frameHeight, int barHeight, int scrollBarWidth, int cellWidth, int cellHeight,
                             int minimumWidth);

// The left (or top) edge that centres a window of `window` units on a screen of `screen`.
int CentredEdge(int screen, int window);

// The status bar's word when a right click is not heard because there is no sound device.
inline constexpr const char* kNoSoundDeviceMessage = "没有声音设备应答，听不到发音。";

// What a right click on a cell with this caption speaks: the part after CR LF when the
// caption splits into exactly two parts, else nothing.
bool SpeakableText(const std::string& caption, std::string& text);

// The voice set-up of the pinyin window on `voice`: volume 100, rate 2, the configured voice
// (else the Mandarin voice), with the prompts when the engine or the voice is missing. Yes
// in a prompt hands the speech package's page to `openAddress`. Returns false when there is
// no engine: the window then shows nothing.
bool SetUpPinyinVoice(SpeechVoice& voice, const std::string& configFile, UserPrompt& prompt,
                      const std::function<void(const std::string&)>& openAddress);

// The command "注音及发声" on the page's selection: trimmed; empty gives the hint
// "未选中任何文本内容！" and false, otherwise it becomes program.pinyinText and true.
bool TakeSelectionForPinyin(const std::string& selection, ProgramState& program, UserPrompt& prompt);

// The voice name a stored setting stands for: the Mandarin voice for kStandardChineseVoice.
std::string VoiceForSetting(const std::string& stored, const SpeechVoice& voice);

// What the window shows for program.pinyinText, after the voice set-up: the text replaced by
// the debug text in debug mode, then made full width (both written back), cut into units
// and laid out. No unit: "无内容" and no cells; more than 255: the limit message and the
// first 255.
struct PinyinAnnotation {
  std::vector<PinyinCell> cells;
  bool truncated = false;
};
PinyinAnnotation AnnotatePinyinText(ProgramState& program, bool debugMode, UserPrompt& prompt,
                                    PinyinStyle style = PinyinStyle::Plain);

// The pinyin window's option "显示声调", kept in the ConfigFile ("程序"/"显示声调").
inline constexpr const char* kToneMarksOption = "显示声调";
PinyinStyle StoredPinyinStyle(const std::string& configFile);
bool StorePinyinStyle(const std::string& configFile, PinyinStyle style);

// The same cells with their readings in `style` (the units and places kept).
std::vector<PinyinCell> RereadPinyinCells(const std::vector<PinyinCell>& cells, PinyinStyle style);

// The text shown in debug mode.
extern const char* const kPinyinDebugText;

}  // namespace vm
