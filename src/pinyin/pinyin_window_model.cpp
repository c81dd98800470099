/*
 * Turns program.pinyinText into a grid of cells and sizes the window around it. AnnotatePinyinText
 * makes the text full width, CutPinyinUnits splits it into units, ReadCharacters reads all units
 * together, and LayOutPinyinCells places them fifteen to a row. FitPinyinGrid and
 * PinyinWindowSizeFor turn that grid into window sizes. SetUpPinyinVoice readies the voice for the
 * right-click speech and raises the missing-engine or missing-voice prompts. The tone-mark option
 * is read and written in the config file, and RereadPinyinCells redoes the readings when it
 * changes.
 */
#include "pinyin/pinyin_window_model.h"

#include <algorithm>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "pinyin/pinyin_table.h"

namespace vm {

namespace {

// The missing-engine and missing-voice prompts keep their titles, icons and buttons; they
// point at the Debian package that carries the voices instead of a download page.
const std::string kNoEngineMessage = std::string("语音朗读不可用，可能是未安装 espeak-ng 语音合成引擎！\r\n") +
                                     "在 Debian 中它的软件包介绍和下载页面是 ->" + kSpeechPackageAddress +
                                     "<-\r\n"
                                     "注意libespeak-ng1和espeak-ng-data两个软件包都要安装（sudo apt-get install "
                                     "espeak-ng-data）。\r\n\r\n"
                                     "是否打开 espeak-ng-data 软件包的页面？";
// Asked with Yes and No; Yes hands the package page to openAddress.
constexpr const char* kNoVoiceMessage =
    "找不到指定语音库，程序无法完成汉字发音这个功能！\r\n"
    "你可以自己安装 Debian 软件包 espeak-ng-data（含普通话语音库）来实现汉字发音诵读这个功能。\r\n"
    "是否打开这个软件包的页面？";
constexpr const char* kNoVoiceTitle = "找不到语音库";
constexpr const char* kNoContentMessage = "无内容";
constexpr const char* kUnitLimitMessage = "程序限制最多显示255全角字符！";
constexpr const char* kMessageTitle = "信息";

// Fixed for this window, unlike reading aloud, which takes its rate and volume from the config
// file.
constexpr int kPinyinVolume = 100;
constexpr int kPinyinRate = 2;

// A single byte that is a lower-case letter or digit never starts or ends a single-byte pair, so
// such bytes drop out of the grid.
bool IsLowerOrDigit(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

const char* const kPinyinDebugText =
    "程序调试模式。注音调试！VelmoraTXT小说阅读器，作者：VelmoraTXT开发组，联系：www.velmoratxt.com";

std::vector<std::string> CutPinyinUnits(std::string_view text) {
  // The units of a left-to-right search for "[^a-z0-9]{2}" without overlap, except that a
  // unit only begins where a character begins: a lone control byte before a hanzi is passed
  // over instead of being paired with the hanzi's first byte (which would garble every
  // character after it), a GBK character whose second byte is an ASCII letter or digit is
  // kept, and a four-byte GB18030 character is one unit.
  std::vector<std::string> units;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < text.size();) {
    if (IsLeadByte(byte(i))) {
      // A lead byte followed by a digit, another lead byte and a digit is a four-byte character
      // and stays one unit; the check i + 3 < size keeps all four reads inside the text.
      if (i + 3 < text.size() && isDigit(byte(i + 1)) && IsLeadByte(byte(i + 2)) && isDigit(byte(i + 3))) {
        units.emplace_back(text.substr(i, 4));
        i += 4;
      } else if (i + 1 < text.size()) {
        // Any other lead byte takes the next byte whatever it is, so a GBK character whose second
        // byte is a letter or digit is not split.
        units.emplace_back(text.substr(i, 2));
        i += 2;
      } else {
        // The loop ends here and the lone byte is dropped.
        break;  // a lone lead byte at the end
      }
    } else if (!IsLowerOrDigit(byte(i)) && i + 1 < text.size() && !IsLeadByte(byte(i + 1)) &&
               !IsLowerOrDigit(byte(i + 1))) {
      // For "a\r\n", 'a' is passed over at i = 0, then CR and LF at i = 1 form one unit.
      units.emplace_back(text.substr(i, 2));  // CR LF and other pairs of single bytes
      i += 2;
    } else {
      // A letter, a digit, or a single byte followed by a lead byte is skipped on its own.
      ++i;
    }
  }
  return units;
}

std::vector<PinyinCell> LayOutPinyinCells(const std::vector<std::string>& units, PinyinStyle style) {
  // All units are read in one call, so a word spread over several cells keeps its word reading.
  return LayOutPinyinCells(units, ReadCharacters(units, style));
}

std::vector<PinyinCell> LayOutPinyinCells(const std::vector<std::string>& units,
                                          const std::vector<std::string>& readings) {
  std::vector<PinyinCell> cells;
  cells.reserve(units.size());
  int column = 0, row = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const std::string& unit = units[i];
    PinyinCell cell;
    cell.unit = unit;
    // When there are fewer readings than units, the remaining cells get an empty pinyin.
    cell.pinyin = i < readings.size() ? readings[i] : std::string();
    // SpeakableText splits this back at CR LF to find what a right click speaks.
    cell.caption = cell.pinyin + "\r\n" + unit;
    cell.column = column;
    cell.row = row;
    // For column 3, row 2: x = 3 × 42 + 8 = 134 and y = 2 × 32 + 8 = 72.
    cell.x = column * kPinyinCellWidth + kPinyinGridMargin;
    cell.y = row * kPinyinCellHeight + kPinyinGridMargin;
    const bool odd = row % 2 == 1;
    cell.background = odd ? kPinyinOddRowBackground : kPinyinEvenRowBackground;
    cell.foreground = odd ? kPinyinOddRowText : kPinyinEvenRowText;
    cells.push_back(std::move(cell));
    // After the last column the column is set to -1, so the increment below starts the next row at
    // 0.
    if (column == kPinyinColumns - 1) {
      column = -1;
      ++row;
    }
    ++column;
  }
  return cells;
}

PinyinWindowSize PinyinWindowSizeFor(int cellCount) {
  // Rounds up: 16 cells give 2 rows of 15 columns, so the size is 652 × 102.
  const int rows = (cellCount + kPinyinColumns - 1) / kPinyinColumns;
  const int columns = std::min(cellCount, kPinyinColumns);
  return {columns * kPinyinCellWidth + 22, rows * kPinyinCellHeight + 38};
}

// Negative when the window is larger than the screen.
int CentredEdge(int screen, int window) { return (screen - window) / 2; }

bool SpeakableText(const std::string& caption, std::string& text) {
  std::vector<std::string> parts = TextSplit(caption, "\r\n");
  if (parts.size() != 2) return false;
  // Only the unit after CR LF is spoken, not its pinyin.
  text = parts[1];
  return true;
}

bool TakeSelectionForPinyin(const std::string& selection, ProgramState& program, UserPrompt& prompt) {
  std::string text = TextTrim(selection);
  if (text.empty()) {
    prompt.Ask(kNothingSelectedMessage, kNothingSelectedTitle, PromptIcon::Information, PromptButtons::Ok);
    return false;
  }
  program.pinyinText = std::move(text);
  return true;
}

std::string VoiceForSetting(const std::string& stored, const SpeechVoice& voice) {
  if (stored == kStandardChineseVoice) return voice.MandarinVoice();
  return stored;
}

bool SetUpPinyinVoice(SpeechVoice& voice, const std::string& configFile, UserPrompt& prompt,
                      const std::function<void(const std::string&)>& openAddress) {
  if (!voice.IsAvailable()) {
    if (prompt.Ask(kNoEngineMessage, kErrorTitle, PromptIcon::Error, PromptButtons::YesNo) == PromptAnswer::Yes)
      openAddress(kSpeechPackageAddress);
    return false;
  }
  voice.SetVolume(kPinyinVolume);
  voice.SetRate(kPinyinRate);
  const std::vector<std::string> names = voice.ListVoices();
  const std::string configured = VoiceForSetting(
      ReadSetting(configFile, keys::kVoiceName.section, keys::kVoiceName.key, keys::kVoiceName.defaultValue), voice);
  const std::string standard = voice.MandarinVoice();
  // The configured voice is tried first, then the Mandarin voice; the first one that is listed and
  // also selects successfully is used.
  for (const std::string& wanted : {configured, standard}) {
    if (!wanted.empty() && std::find(names.begin(), names.end(), wanted) != names.end() && voice.SelectVoice(wanted))
      return true;
  }
  if (prompt.Ask(kNoVoiceMessage, kNoVoiceTitle, PromptIcon::Error, PromptButtons::YesNo) == PromptAnswer::Yes)
    openAddress(kSpeechPackageAddress);
  // Still true: without a voice the grid is shown anyway; only a missing engine returns false.
  return true;
}

PinyinAnnotation AnnotatePinyinText(ProgramState& program, bool debugMode, UserPrompt& prompt, PinyinStyle style) {
  if (debugMode) program.pinyinText = kPinyinDebugText;
  // Written back, so program.pinyinText keeps the full-width text.
  program.pinyinText = TextToFullWidth(program.pinyinText);
  std::vector<std::string> units = CutPinyinUnits(program.pinyinText);
  // Read before the cut at 255, so that a word across the limit keeps its word reading.
  std::vector<std::string> readings = ReadCharacters(units, style);
  PinyinAnnotation annotation;
  if (units.empty()) {
    prompt.Ask(kNoContentMessage, kMessageTitle, PromptIcon::Information, PromptButtons::Ok);
    return annotation;
  }
  if (units.size() > static_cast<size_t>(kPinyinMaxUnits)) {
    prompt.Ask(kUnitLimitMessage, kMessageTitle, PromptIcon::Information, PromptButtons::Ok);
    // Readings are cut at the same point, so each kept unit keeps its own reading.
    units.resize(kPinyinMaxUnits);
    readings.resize(kPinyinMaxUnits);
    annotation.truncated = true;
  }
  annotation.cells = LayOutPinyinCells(units, readings);
  return annotation;
}

PinyinViewport FitPinyinGrid(int gridWidth, int gridHeight, int workWidth, int workHeight, int frameWidth,
                             int frameHeight, int barHeight, int scrollBarWidth, int cellWidth, int cellHeight,
                             int minimumWidth) {
  PinyinViewport view{gridWidth, gridHeight, false};
  const int maxHeight = workHeight - frameHeight - barHeight;
  // Height is checked first because the scroll bar it adds widens the view before the width check.
  if (view.height > maxHeight) {
    view.height = std::max(cellHeight, maxHeight);
    view.width += scrollBarWidth;
    view.scrolls = true;
  }
  const int maxWidth = workWidth - frameWidth;
  // For example, with a grid 700 wide, a scroll bar 17 wide and a maxWidth of 690, the view is
  // first 717 wide and is then cut to 690.
  if (view.width > maxWidth) {
    view.width = std::max(cellWidth, maxWidth);
    view.scrolls = true;
  }
  // Applied last, so it can push the width beyond maxWidth.
  view.width = std::max(view.width, minimumWidth);
  return view;
}

PinyinStyle StoredPinyinStyle(const std::string& configFile) {
  const std::string value = ReadSetting(configFile, keys::kPinyinToneMarks.section, keys::kPinyinToneMarks.key,
                                        keys::kPinyinToneMarks.defaultValue);
  // Only the exact text "1" selects tone marks; any other value gives plain pinyin.
  return value == "1" ? PinyinStyle::ToneMarks : PinyinStyle::Plain;
}

bool StorePinyinStyle(const std::string& configFile, PinyinStyle style) {
  return WriteSetting(configFile, keys::kPinyinToneMarks.section, keys::kPinyinToneMarks.key,
                      style == PinyinStyle::ToneMarks ? "1" : "0");
}

std::vector<PinyinCell> RereadPinyinCells(const std::vector<PinyinCell>& cells, PinyinStyle style) {
  std::vector<std::string> units;
  units.reserve(cells.size());
  for (const PinyinCell& cell : cells) units.push_back(cell.unit);
  // The units are laid out again from the start, so words are cut again and each cell's place
  // comes out the same.
  return LayOutPinyinCells(units, style);
}

}  // namespace vm
