// The settings dialog's page "常规": colours, the font preview, line spacing, the background
// picture, the display template and its main file, the novel name and the scroll interval.
// The wx page mirrors GeneralPageState; the operations below are its handlers. All texts
// and paths are GB18030.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "view/display_controller.h"

namespace vm {

// Object names of the page's controls that a refusal points at.
inline constexpr const char* kLineSpacingBox = "编辑框_常规_行间距";
inline constexpr const char* kScrollIntervalBox = "编辑框_常规_滚屏速度";
inline constexpr const char* kPageWidthBox = "编辑框_常规_页面宽度";
inline constexpr const char* kHotKeyBox = "编辑框_常规_热键";
inline constexpr const char* kMainFileList = "组合框_常规_模板主文件";

inline constexpr const char* kDefaultTemplateName = "默认";
inline constexpr const char* kPictureFilter = "图片文件(*.gif;*.jpg;*.bmp)|*.gif;*.jpg;*.bmp";
// The items of the repeat list; the item index is the stored repeat value.
inline constexpr const char* kRepeatItems[4] = {"0.不重复", "1.重复", "2.横向重复", "3.纵向重复"};

struct GeneralPageState {
  int32_t backgroundColor = 0;
  int32_t textColor = 0;
  int32_t nightBackgroundColor = 0;  // the pair "夜间模式" shows
  int32_t nightTextColor = 0;
  FontChoice font;  // the preview label's font; its caption is the font name
  std::string lineSpacing = "1.5";
  std::string backgroundImage;
  int repeat = 0;
  bool fixed = false;
  std::vector<std::string> templates;  // "默认" first, then the other template folders
  int templateIndex = 0;
  std::vector<std::string> mainFiles;  // ".htm"/".html" files of the selected template
  int mainFileIndex = -1;              // -1: the template has no such file
  std::string novelName;
  std::string scrollInterval = "150";
  std::string pageWidth = "40";  // full-width characters a line, "0" for the whole width
  std::string hotKey = "F11";    // "程序"/"热键" as the reader writes it
};

// The file dialog of the "..." button.
class PictureDialog {
 public:
  virtual ~PictureDialog() = default;
  // Shows the dialog in `startDirectory` with `filter`; the chosen file's full path, or
  // nothing when cancelled.
  virtual std::optional<std::string> ChoosePicture(const std::string& startDirectory, const std::string& filter) = 0;
};

// Fills the page from the display settings in memory, the ConfigFile's scroll interval, the
// novel name and the template folders of the program's template directory.
GeneralPageState FillGeneralPage(const DisplaySettings& display, const ReaderState& state);

// The template list's selection: lists the main files of template `index` and selects the
// one in use, else the first. Names with capitals are found too (paths keep their case).
void ChooseTemplateFolder(GeneralPageState& page, int index, const ReaderState& state);

// The preview label clicked: the font dialog preset with the label's font; cancelling it
// leaves the label as it was.
void ClickFontPreview(GeneralPageState& page, DisplayDialogs& dialogs);

// "...": the picture dialog opens in the template's folder; cancelling keeps the field.
void BrowsePicture(GeneralPageState& page, PictureDialog& dialog, const ProgramState& program);

// A number as the settings boxes take it: blanks around it, an optional sign, digits with at
// most one decimal point ("1.5", "2", ".5", "-3"). Anything else is no number.
std::optional<double> ParseSettingNumber(std::string_view text);

// The ranges as the refusals name them (see core/setting_ranges.h).
inline constexpr const char* kLineSpacingRange = "大于 0 且不超过 10";
inline constexpr const char* kScrollIntervalRange = "在 10 到 60000 毫秒之间";
inline constexpr const char* kPageWidthRange = "为 0（整个宽度）或在 10 到 200 字之间";
inline constexpr const char* kPageSizeRange = "在 500 到 100000000 字节之间";
// "“按字数”分页的每页字节数必须在 500 到 100000000 字节之间": the refusal of a page size out of
// range, in the dialogs and on the command line alike.
std::string PageSizeRangeRefusal();
// "“行间距”必须大于 0 且不超过 10。请改正后再按“确认”。"
std::string RangeRefusalMessage(std::string_view field, std::string_view range);

// What OK on a page refused: the object name of the control to correct and the message
// shown. Empty when nothing was refused.
struct SettingRefusal {
  std::string control;
  std::string message;
  bool refused() const { return !control.empty(); }
};

// The page size of the pagination panel ("按字数分"): a number from 500 to 100000000 bytes;
// `control` is the box a refusal points at.
SettingRefusal CheckPageSize(std::string_view text, const char* control);

// OK on "常规", in this order: the template path written and loaded, the novel name kept
// (and written to the NovelSettingsFile when it exists), the display settings applied and
// saved, the hot key stored in its written form ("Ctrl+Alt+R"). A line spacing or scroll
// interval that is no number or lies outside its range (line spacing above 0 and at most 10,
// scroll interval 10 to 60000 ms), a page width other than 0 or a whole 10 to 200, a hot key that names no usable key,
// or a template without a main file, is refused before anything is stored: the message names the field (and the range),
// and the caller keeps the dialog open.
SettingRefusal ConfirmGeneralPage(const GeneralPageState& page, ReaderState& state, DisplayController& display,
                                  PageView& view);

}  // namespace vm
