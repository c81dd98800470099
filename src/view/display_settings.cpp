#include "view/display_settings.h"

#include <algorithm>

#include "core/file_system.h"
#include "core/setting_ranges.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {
namespace {

// Both templates are written out with their exact whitespace. The font face chosen comes
// first; the CJK faces after it stand in when it is not installed here (the stored default
// "Fixedsys" never is), so the page never falls to a face without Chinese characters.
constexpr const char* kStylesheetTemplate =
    "body,tr,td {\r\n"
    "\tfont-family: \"字体\", \"Noto Sans CJK SC\", \"WenQuanYi Zen Hei\", \"Noto Serif CJK SC\", sans-serif;\r\n"
    "\tfont-size: 字号;\r\n"
    "\tline-height: 行间;\r\n"
    "\tfont-weight: 效果;\r\n"
    "\tcolor: 字色;\r\n"
    "}\r\n"
    "body{\r\n"
    "\tbackground-color: 背色;\r\n"
    "\tbackground-repeat: 重复;\r\n"
    "\tbackground-image: 背图;\t\r\n"
    "\tbackground-attachment: 固定;\r\n"
    "}\r\n";

// The templates colour their links (the SubPage numbers, "上一页" and "下一页") black in a
// style of their own that comes after the stylesheet: in night mode the links take the text
// colour, or they would vanish into the dark background.
constexpr const char* kNightLinksTemplate =
    "a:link,a:visited,a:active {\r\n"
    "\tcolor: 字色 !important;\r\n"
    "}\r\n";

constexpr const char* kScrollScriptTemplate =
    "var currentpos,timer; \r\n"
    "function initialize() \r\n"
    "{timer=setInterval(\"scrollwindow()\",AutoScroll);} \r\n"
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

constexpr const char* kWeightWords[4] = {"正常", "粗体", "特粗", "细体"};
constexpr const char* kWeightCss[4] = {"normal", "bold", "bolder", "lighter"};
constexpr const char* kRepeatWords[4] = {"重复", "不重复", "横向重复", "纵向重复"};
constexpr const char* kRepeatCss[4] = {"no-repeat", "repeat", "repeat-x", "repeat-y"};
constexpr const char* kFixedWord = "固定";
constexpr const char* kScrollingWord = "滚动";
constexpr const char* kModeSeparator = ",";

int InRange(int v) { return v >= 0 && v <= 3 ? v : 0; }

int32_t IntegerOr(const std::string& text, int32_t whenEmpty) { return text.empty() ? whenEmpty : TextToInteger(text); }

// The font name and the picture path come from the user's settings: written as CSS string
// contents, neither can close its string or add rules. Both quote kinds are escaped, since the
// font name is inserted first and a placeholder word in it can bring the picture's url() into
// its string. A Chinese character is copied whole (its second byte may be a "\"), but only
// one the engine decodes as such; a byte that starts no character becomes U+FFFD.
std::string CssStringContent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (const size_t length = MarkupCharLength(text, i); length > 1) {
      out += text.substr(i, length);
      i += length - 1;
    } else if (c >= 0x80) {
      // A byte that starts no character is written as the replacement character: copied, it
      // would pair with the "\\" of an escape after it and take that "\\" away.
      out += "\\FFFD ";
    } else if (c == '"' || c == '\'' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += '\\';
      if (c >= 0x10) out += kHex[c >> 4];
      out += kHex[c & 0xF];
      out += ' ';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// "url()" when there is no picture, as stored stylesheets have it; otherwise the path as a
// quoted CSS string, so that a ")" or a space in it cannot end the url.
std::string CssUrl(std::string_view path) {
  return path.empty() ? std::string("url()") : "url('" + CssStringContent(path) + "')";
}

}  // namespace

std::string WeightWord(int weight) { return kWeightWords[InRange(weight)]; }

int WeightFromWord(std::string_view word) {
  for (int i = 0; i < 4; ++i)
    if (word == kWeightWords[i]) return i;
  return 0;
}

std::string RepeatWord(int repeat) { return kRepeatWords[InRange(repeat)]; }

std::string BackgroundModeText(const DisplaySettings& s) {
  return RepeatWord(s.backgroundRepeat) + kModeSeparator + (s.backgroundFixed ? kFixedWord : kScrollingWord);
}

bool IsBoldWeight(int weight) { return weight == 1 || weight == 2; }

std::string CssColor(int32_t color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto value = static_cast<uint32_t>(color);
  std::string css = "#";
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned byte = (value >> shift) & 0xFF;
    css += kHex[byte >> 4];
    css += kHex[byte & 0xF];
  }
  return css;
}

std::string LineSpacingText(float spacing) { return NumberToText(spacing); }

DisplaySettings LoadDisplaySettings(std::string_view configFile) {
  DisplaySettings s;
  s.fontName = ReadKey(configFile, keys::kFont);
  s.fontSize = IntegerOr(ReadKey(configFile, keys::kFontSize), 16);
  s.fontColor = TextToInteger(ReadKey(configFile, keys::kFontColor));
  s.fontWeight = WeightFromWord(ReadKey(configFile, keys::kFontWeight));
  s.backgroundColor = IntegerOr(ReadKey(configFile, keys::kBackgroundColor), 16641761);
  s.backgroundImage = ReadKey(configFile, keys::kBackgroundImage);
  std::vector<std::string> parts = TextSplit(ReadKey(configFile, keys::kBackgroundMode), kModeSeparator);
  s.backgroundRepeat = 0;
  s.backgroundFixed = true;
  if (parts.size() == 2) {
    for (int i = 0; i < 4; ++i)
      if (parts[0] == kRepeatWords[i]) s.backgroundRepeat = i;
    s.backgroundFixed = parts[1] == kFixedWord;
  }
  std::string spacing = ReadKey(configFile, keys::kLineSpacing);
  s.lineSpacing = spacing.empty() ? 1.5f : static_cast<float>(StoredLineSpacing(TextToReal(spacing), 1.5));
  s.scrollInterval = StoredScrollInterval(IntegerOr(ReadKey(configFile, keys::kScrollSpeed), 150));
  s.nightMode = ReadKey(configFile, keys::kNightMode) == "1";
  s.nightFontColor = IntegerOr(ReadKey(configFile, keys::kNightFontColor), s.nightFontColor);
  s.nightBackgroundColor = IntegerOr(ReadKey(configFile, keys::kNightBackgroundColor), s.nightBackgroundColor);
  // A hand-edited size outside the zoom's bounds is taken as the nearest bound.
  const int32_t zoomed = TextToInteger(ReadKey(configFile, keys::kZoomedFontSize));
  s.zoomedFontSize = zoomed > 0 ? std::clamp(zoomed, kMinZoomedFontSize, kMaxZoomedFontSize) : 0;
  // Hand-edited text that is no measure must not read as 0, the whole width.
  const std::string measureText = ReadKey(configFile, keys::kPageWidth);
  const bool digits = !measureText.empty() && measureText.size() <= 4 &&
                      measureText.find_first_not_of("0123456789") == std::string::npos;
  const int32_t measure = digits ? TextToInteger(measureText) : -1;
  s.pageWidth = IsPageWidth(measure) ? measure : kDefaultPageWidth;
  return s;
}

void SaveDisplaySettings(std::string_view configFile, const DisplaySettings& s) {
  WriteKey(configFile, keys::kFont, s.fontName);
  WriteKey(configFile, keys::kFontSize, NumberToText(s.fontSize));
  WriteKey(configFile, keys::kFontWeight, WeightWord(s.fontWeight));
  WriteKey(configFile, keys::kFontColor, NumberToText(s.fontColor));
  WriteKey(configFile, keys::kBackgroundImage, s.backgroundImage);
  WriteKey(configFile, keys::kBackgroundColor, NumberToText(s.backgroundColor));
  WriteKey(configFile, keys::kBackgroundMode, BackgroundModeText(s));
  WriteKey(configFile, keys::kLineSpacing, LineSpacingText(s.lineSpacing));
  WriteKey(configFile, keys::kScrollSpeed, NumberToText(s.scrollInterval));
  WriteKey(configFile, keys::kNightMode, s.nightMode ? "1" : "0");
  WriteKey(configFile, keys::kNightFontColor, NumberToText(s.nightFontColor));
  WriteKey(configFile, keys::kNightBackgroundColor, NumberToText(s.nightBackgroundColor));
  WriteKey(configFile, keys::kPageWidth, NumberToText(s.pageWidth));
  if (s.zoomedFontSize > 0)
    WriteKey(configFile, keys::kZoomedFontSize, NumberToText(s.zoomedFontSize));
  else
    DeleteKey(configFile, keys::kZoomedFontSize);
}

DisplaySettings ShownDisplaySettings(const DisplaySettings& s) {
  DisplaySettings shown = s;
  if (s.nightMode) {
    shown.fontColor = s.nightFontColor;
    shown.backgroundColor = s.nightBackgroundColor;
    shown.backgroundImage.clear();
  }
  if (s.zoomedFontSize > 0) shown.fontSize = s.zoomedFontSize;
  return shown;
}

int32_t ZoomedSize(int32_t size, bool up) {
  if (up)
    return size >= kMaxZoomedFontSize ? size : std::clamp(size + kZoomStep, kMinZoomedFontSize, kMaxZoomedFontSize);
  return size <= kMinZoomedFontSize ? size : std::clamp(size - kZoomStep, kMinZoomedFontSize, kMaxZoomedFontSize);
}

std::string BuildStylesheet(const DisplaySettings& s) {
  // The order matters: a value inserted early that contains a later placeholder word is
  // replaced again, so that a stylesheet comes out byte for byte as stored ones were made.
  std::string css = kStylesheetTemplate;
  css = TextReplace(css, "字体", CssStringContent(s.fontName));
  css = TextReplace(css, "字号", NumberToText(s.fontSize) + "px");
  css = TextReplace(css, "字色", CssColor(s.fontColor));
  css = TextReplace(css, "效果", kWeightCss[InRange(s.fontWeight)]);
  css = TextReplace(css, "背色", CssColor(s.backgroundColor));
  css = TextReplace(css, "背图", CssUrl(s.backgroundImage));
  css = TextReplace(css, "重复", kRepeatCss[InRange(s.backgroundRepeat)]);
  css = TextReplace(css, "固定", s.backgroundFixed ? "fixed" : "scroll");
  css = TextReplace(css, "行间", LineSpacingText(s.lineSpacing));
  if (s.nightMode) css += TextReplace(kNightLinksTemplate, "字色", CssColor(s.fontColor));
  return css;
}

bool IsPageWidth(int32_t width) { return width == 0 || (width >= kMinPageWidth && width <= kMaxPageWidth); }

std::string BuildMeasureStylesheet(const DisplaySettings& s) {
  if (s.pageWidth <= 0) return "/* the whole width */\r\n";
  // A full-width character is one em of the body's font; the column keeps its padding and
  // border outside the measure, and auto margins share what is left on both sides.
  const std::string measure = NumberToText(s.pageWidth) + "em";
  return "#BookName, #BookContent, #Foot {\r\n"
         "\tmax-width: " +
         measure +
         ";\r\n"
         "\tmargin-left: auto;\r\n"
         "\tmargin-right: auto;\r\n"
         "}\r\n";
}

std::string BuildScrollScript(const DisplaySettings& s) {
  return TextReplace(kScrollScriptTemplate, "AutoScroll", NumberToText(s.scrollInterval));
}

void ApplyDisplaySettings(const DisplaySettings& s, std::string_view configFile, std::string_view templateDirectory,
                          DisplayTarget& target) {
  std::string dir(templateDirectory);
  CreateDirectory(dir);  // a removed template folder must not cost the user the look
  const DisplaySettings shown = ShownDisplaySettings(s);
  WriteFileAtomically(dir + "/" + kStylesheetFileName, BuildStylesheet(shown));
  WriteFileAtomically(dir + "/" + kScrollScriptFileName, BuildScrollScript(shown));
  WriteFileAtomically(dir + "/" + kMeasureStylesheetFileName, BuildMeasureStylesheet(shown));
  target.GeneratedFilesChanged();
  if (target.ChapterTreeItemCount() > 1) target.ShowSelectedPage();
  target.SetChapterTreeColors(shown.fontColor, shown.backgroundColor);
  target.SetPageStripColors(s.nightMode, shown.fontColor, shown.backgroundColor);
  SaveDisplaySettings(configFile, s);
}

}  // namespace vm
