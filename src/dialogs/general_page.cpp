/*
 * Backs the settings dialog's general page. FillGeneralPage copies colours, font, background and
 * page width from DisplaySettings, reads the scroll interval and hot key from the config file, and
 * lists the template folders with their web page files. ConfirmGeneralPage checks line spacing,
 * scroll interval, page width, hot key and template choice in that order, and returns the first
 * refusal together with the control it concerns. Only when all of them pass does it write the
 * template and hot key, navigate the view, store the novel name and apply the display settings.
 */
#include "dialogs/general_page.h"

#include <algorithm>
#include <cmath>

#include "core/file_system.h"
#include "core/setting_ranges.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "view/display_settings.h"
#include "window/hot_key.h"

namespace vm {

namespace {

// Case-sensitive, so a file named "INDEX.HTM" is not listed.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Joined with "/", the same form that program.templateDir and templateFile are compared against.
std::string TemplatePath(const ReaderState& state, const std::string& folder) {
  return state.paths.templateDirectory + "/" + folder;
}

std::string NumberRefusalMessage(const char* field, const char* example) {
  return std::string("“") + field + "”必须是一个数字，例如 " + example + "。请改正后再按“确认”。";
}

}  // namespace

std::string RangeRefusalMessage(std::string_view field, std::string_view range) {
  return "“" + std::string(field) + "”必须" + std::string(range) + "。请改正后再按“确认”。";
}

namespace {}  // namespace

GeneralPageState FillGeneralPage(const DisplaySettings& display, const ReaderState& state) {
  GeneralPageState page;
  page.backgroundColor = display.backgroundColor;
  page.textColor = display.fontColor;
  page.nightBackgroundColor = display.nightBackgroundColor;
  page.nightTextColor = display.nightFontColor;
  page.font = FontChoice{display.fontName, display.fontSize, display.fontWeight != 0};
  page.scrollInterval = ReadKey(state.paths.configFile, keys::kScrollSpeed);
  page.hotKey = ReadKey(state.paths.configFile, keys::kHotKey);
  page.lineSpacing = LineSpacingText(display.lineSpacing);
  page.pageWidth = NumberToText(display.pageWidth);
  page.backgroundImage = display.backgroundImage;
  // A repeat value outside 0..3 shows as 0.
  page.repeat = display.backgroundRepeat >= 0 && display.backgroundRepeat <= 3 ? display.backgroundRepeat : 0;
  page.fixed = display.backgroundFixed;
  page.novelName = state.program.novelName;

  // The default template always comes first; a folder with that name is skipped below so it is not
  // listed twice.
  page.templates = {kDefaultTemplateName};
  std::vector<std::string> folders = ListDirectories(state.paths.templateDirectory);
  std::sort(folders.begin(), folders.end());
  // Index 0 stays chosen unless a folder's path equals the current template directory.
  page.templateIndex = 0;
  for (const std::string& name : folders) {
    if (name == kDefaultTemplateName) continue;
    page.templates.push_back(name);
    if (TemplatePath(state, name) == state.program.templateDir)
      page.templateIndex = static_cast<int>(page.templates.size()) - 1;
  }
  ChooseTemplateFolder(page, page.templateIndex, state);
  return page;
}

void ChooseTemplateFolder(GeneralPageState& page, int index, const ReaderState& state) {
  // An out-of-range index changes nothing, not even the file list.
  if (index < 0 || index >= static_cast<int>(page.templates.size())) return;
  page.templateIndex = index;
  std::string dir = TemplatePath(state, page.templates[static_cast<size_t>(index)]);
  std::vector<std::string> files = ListFiles(dir);
  std::sort(files.begin(), files.end());
  page.mainFiles.clear();
  page.mainFileIndex = -1;
  for (const std::string& name : files) {
    if (!EndsWith(name, ".htm") && !EndsWith(name, ".html")) continue;
    page.mainFiles.push_back(name);
    if (dir + "/" + name == state.program.templateFile)
      page.mainFileIndex = static_cast<int>(page.mainFiles.size()) - 1;
  }
  // When the current main file is not in this folder, the first page file is chosen; with none,
  // mainFileIndex stays -1 and confirming is refused.
  if (page.mainFileIndex < 0 && !page.mainFiles.empty()) page.mainFileIndex = 0;
}

void ClickFontPreview(GeneralPageState& page, DisplayDialogs& dialogs) { page.font = dialogs.ChooseFont(page.font); }

void BrowsePicture(GeneralPageState& page, PictureDialog& dialog, const ProgramState& program) {
  if (std::optional<std::string> chosen = dialog.ChoosePicture(program.templateDir, kPictureFilter))
    page.backgroundImage = *chosen;
}

std::optional<double> ParseSettingNumber(std::string_view text) {
  // Spaces and tabs are trimmed at both ends.
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string_view t = text.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  // At most one sign, then digits with at most one point; anything else, including a second point
  // or an exponent, gives nothing.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  double value = 0, scale = 0;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c == '.' && !point) {
      point = true;
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      if (point) {
        // Example "1.25": the integer part gives 1, then scale 0.1 adds 0.2 and scale 0.01 adds
        // 0.05.
        scale /= 10;
        value += (c - '0') * scale;
      } else {
        value = value * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  // A sign or point alone, such as "-" or ".", has no digits and is refused; "-.5" gives -0.5.
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

SettingRefusal CheckPageSize(std::string_view text, const char* control) {
  std::optional<double> size = ParseSettingNumber(text);
  if (!size) return {control, "“按字数”分页的每页字节数必须是一个数字，例如 10000。请改正后再按“确认”。"};
  if (!PageSizeInRange(*size)) return {control, PageSizeRangeRefusal() + "。请改正后再按“确认”。"};
  // An empty refusal means the size is accepted.
  return {};
}

std::string PageSizeRangeRefusal() { return std::string("“按字数”分页的每页字节数必须") + kPageSizeRange; }

// Nothing is written until every check passes, so a refused page leaves the settings and files as
// they were.
SettingRefusal ConfirmGeneralPage(const GeneralPageState& page, ReaderState& state, DisplayController& display,
                                  PageView& view) {
  std::optional<double> spacing = ParseSettingNumber(page.lineSpacing);
  if (!spacing) return {kLineSpacingBox, NumberRefusalMessage("行间距", "1.5")};
  if (!LineSpacingInRange(*spacing)) return {kLineSpacingBox, RangeRefusalMessage("行间距", kLineSpacingRange)};
  std::optional<double> interval = ParseSettingNumber(page.scrollInterval);
  if (!interval) return {kScrollIntervalBox, NumberRefusalMessage("自动滚屏时间间隔", "150")};
  if (!ScrollIntervalInRange(*interval))
    return {kScrollIntervalBox, RangeRefusalMessage("自动滚屏时间间隔", kScrollIntervalRange)};
  std::optional<double> measure = ParseSettingNumber(page.pageWidth);
  if (!measure) return {kPageWidthBox, NumberRefusalMessage("页面宽度", "40")};
  // Fractional widths such as 40.5 are refused before the cast.
  if (*measure != std::trunc(*measure) || !IsPageWidth(static_cast<int32_t>(*measure)))
    return {kPageWidthBox, RangeRefusalMessage("页面宽度", kPageWidthRange)};
  std::optional<HotKeyChoice> hotKey = ParseHotKey(page.hotKey);
  if (!hotKey)
    return {kHotKeyBox,
            "“热键”必须是一个按键，例如 F11、Ctrl+Alt+R；写“无”则不用热键。字母和数字键要带 Ctrl、Alt 或 "
            "Super。请改正后再按“确认”。"};
  if (page.mainFileIndex < 0 || page.mainFileIndex >= static_cast<int>(page.mainFiles.size()) ||
      page.templateIndex < 0 || page.templateIndex >= static_cast<int>(page.templates.size())) {
    // The name is empty when the template index itself is invalid.
    std::string name = page.templateIndex >= 0 && page.templateIndex < static_cast<int>(page.templates.size())
                           ? page.templates[static_cast<size_t>(page.templateIndex)]
                           : std::string();
    return {kMainFileList, "显示模板“" + name + "”里没有 .htm 或 .html 网页文件，请选择另一个模板。"};
  }

  ProgramState& program = state.program;
  program.templateFile = TemplatePath(state, page.templates[static_cast<size_t>(page.templateIndex)]) + "/" +
                         page.mainFiles[static_cast<size_t>(page.mainFileIndex)];
  // templateDir is derived from the chosen file, so it matches the folder the next time the page
  // is filled.
  program.templateDir = DirectoryOf(program.templateFile);
  WriteKey(state.paths.configFile, keys::kTemplateFile, program.templateFile);
  WriteKey(state.paths.configFile, keys::kHotKey, HotKeyText(*hotKey));
  view.Navigate(program.templateFile);

  program.novelName = page.novelName;
  // Only an existing novel settings file is updated; none is created here.
  if (FileExists(state.novelSettingsPath)) WriteKey(state.novelSettingsPath, keys::kNovelName, page.novelName);

  DisplaySettings& s = display.settings();
  s.lineSpacing = static_cast<float>(*spacing);
  s.fontName = page.font.name;
  s.fontSize = page.font.size;
  s.fontColor = page.textColor;
  s.fontWeight = page.font.bold ? 1 : 0;
  s.backgroundColor = page.backgroundColor;
  s.nightFontColor = page.nightTextColor;
  s.nightBackgroundColor = page.nightBackgroundColor;
  s.backgroundImage = page.backgroundImage;
  s.backgroundRepeat = page.repeat;
  s.backgroundFixed = page.fixed;
  // The fraction is dropped: 150.7 becomes 150.
  s.scrollInterval = static_cast<int32_t>(std::trunc(*interval));
  s.pageWidth = static_cast<int32_t>(*measure);
  // Called only after every field is assigned, so it sees the whole new set.
  display.Apply();
  return {};
}

}  // namespace vm
