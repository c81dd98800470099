// The reader's look: the display settings record, its stored form in section "显示区" of the
// ConfigFile, and the two files generated from it in the TemplateDirectory ("css.css" and
// "AutoScroll.js"), which every display template links to. All texts are GB18030; colours
// are Windows colour values (0x00BBGGRR).
//
// Nothing here reports failures: an unwritable file or ConfigFile leaves the record in
// memory as it is, and the program goes on with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

struct DisplaySettings {
  std::string fontName = "Fixedsys";
  int32_t fontSize = 16;  // CSS pixels
  int32_t fontColor = 0;  // Windows colour value
  int fontWeight = 0;     // 0 normal, 1 bold, 2 bolder, 3 lighter
  int32_t backgroundColor = 16641761;
  std::string backgroundImage;   // path or address as the user typed it
  int backgroundRepeat = 0;      // 0 no-repeat, 1 repeat, 2 repeat-x, 3 repeat-y
  bool backgroundFixed = true;   // the picture stays while the text scrolls
  float lineSpacing = 1.5f;      // multiple of the font size
  int32_t scrollInterval = 150;  // milliseconds per one-pixel scroll step
  // Night mode shows the page and the tree in the night pair instead of the colours above
  // (and without the background picture, which would cover the dark background).
  bool nightMode = false;
  int32_t nightFontColor = 11583688;       // #C8C0B0
  int32_t nightBackgroundColor = 1973790;  // #1E1E1E
  // The page's size while zoomed, 0 when it shows fontSize; fontSize stays the stored size.
  int32_t zoomedFontSize = 0;
  // The text column's measure: full-width characters a line, centred; 0 for the whole width.
  int32_t pageWidth = 40;
};

inline constexpr int32_t kDefaultPageWidth = 40;
inline constexpr int32_t kMinPageWidth = 10;  // besides 0
inline constexpr int32_t kMaxPageWidth = 200;
// 0, or a measure within 10..200.
bool IsPageWidth(int32_t width);

// The zoom's bounds and step (CSS pixels).
inline constexpr int32_t kMinZoomedFontSize = 10;
inline constexpr int32_t kMaxZoomedFontSize = 72;
inline constexpr int32_t kZoomStep = 2;

// The settings as the page shows them: the night pair and no picture in night mode, the
// zoomed size while zoomed.
DisplaySettings ShownDisplaySettings(const DisplaySettings& s);

// The size one zoom step up (`up`) or down from `size`, kept within 10..72; a size outside
// those bounds moves to the nearest bound only in the direction asked for.
int32_t ZoomedSize(int32_t size, bool up);

// The stored words. Repeat value 0 ("no-repeat") is stored as "重复" and value 1 ("repeat")
// as "不重复": existing ConfigFiles rely on that pairing, so reading and writing both keep it.
std::string WeightWord(int weight);                        // "正常", "粗体", "特粗", "细体"; others: "正常"
int WeightFromWord(std::string_view word);                 // unknown words: 0
std::string RepeatWord(int repeat);                        // "重复", "不重复", "横向重复", "纵向重复"
std::string BackgroundModeText(const DisplaySettings& s);  // repeat word + "," + "固定"/"滚动"

// The toolbar's "加粗" button is shown pressed for weights 1 and 2.
bool IsBoldWeight(int weight);

// "#RRGGBB" in upper-case hexadecimal from the low three bytes (red is bits 0..7).
std::string CssColor(int32_t color);

// The line spacing as stored and as written into the stylesheet: shortest form, at most six
// significant digits (1.5 -> "1.5", 2 -> "2").
std::string LineSpacingText(float spacing);

// Reads section "显示区" with its defaults; empty values of the numeric keys that have their
// own default take it, other unreadable numbers read as 0.
DisplaySettings LoadDisplaySettings(std::string_view configFile);

// Writes the keys of "显示区" in their normal form (the zoom's key only while zoomed; it is
// removed otherwise).
void SaveDisplaySettings(std::string_view configFile, const DisplaySettings& s);

// The generated files' exact bytes (GB18030/GBK, CR LF as in their templates).
std::string BuildStylesheet(const DisplaySettings& s);
std::string BuildScrollScript(const DisplaySettings& s);

// The CJK faces the stylesheet names after the chosen face, in that order; the font dialog
// offers the first one installed when the stored face is not.
inline constexpr const char* kCjkFallbackFaces[] = {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "Noto Serif CJK SC"};

inline constexpr const char* kStylesheetFileName = "css.css";
inline constexpr const char* kScrollScriptFileName = "AutoScroll.js";
// The reader's own stylesheet beside "css.css": the measure of the text column. The view
// links it into every page it shows, so templates need not know it.
inline constexpr const char* kMeasureStylesheetFileName = "measure.css";
std::string BuildMeasureStylesheet(const DisplaySettings& s);

// What applying the settings touches outside the files. The wx main window implements it.
class DisplayTarget {
 public:
  virtual ~DisplayTarget() = default;
  virtual int ChapterTreeItemCount() = 0;
  virtual void ShowSelectedPage() = 0;  // reloads the template, which reads the new files
  // "css.css" and "AutoScroll.js" were rewritten; a view that keeps copies must drop them.
  virtual void GeneratedFilesChanged() = 0;
  virtual void SetChapterTreeColors(int32_t textColor, int32_t backgroundColor) = 0;
  // The strip of links under the page: in night mode in the night pair (a light strip under
  // a dark page dazzles), by day in the desktop's own colours.
  virtual void SetPageStripColors(bool nightMode, int32_t textColor, int32_t backgroundColor) = 0;
  virtual void SetBoldButtonPressed(bool pressed) = 0;
};

// Regenerates "css.css", "AutoScroll.js" and "measure.css" in `templateDirectory` (no trailing "/") as the
// page shows the settings (ShownDisplaySettings), shows the selected page again when the tree
// holds more than one item, recolours the tree and the strip in the shown colours and saves the record to
// the ConfigFile.
void ApplyDisplaySettings(const DisplaySettings& s, std::string_view configFile, std::string_view templateDirectory,
                          DisplayTarget& target);

}  // namespace vm
