// Every INI section and key the program uses, with the default its readers pass. Other
// modules name settings through this table, never through their own literals.
//
// ConfigFile ("Config.ini" in the program directory): sections "程序", "显示区", "历史".
// NovelSettingsFile (beside each novel): sections "设定" and "书签".
#pragma once

#include <string>
#include <string_view>

namespace vm {

struct SettingKey {
  const char* section;
  const char* key;
  const char* defaultValue;  // "" where the readers pass none
};

namespace keys {

// The two expression defaults; "\\n" is backslash and n, "　" is the full-width blank.
inline constexpr const char* kDefaultDigits = "([0-9|零○一二三四五六七八九十百千两]{1,10})";
inline constexpr const char* kDefaultVolumeExpression = "第([0-9|零○一二三四五六七八九十百千两]{1,10})卷[ |　](.*?)\\n";
inline constexpr const char* kDefaultPageExpression = "第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)\\n";

inline constexpr const char* kMethodChapters = "直接分页";
inline constexpr const char* kMethodVolumes = "支持分卷";
inline constexpr const char* kMethodBySize = "按字数分";

// ConfigFile, "程序".
inline constexpr SettingKey kWindowHandle{"程序", "句柄", ""};
inline constexpr SettingKey kTemplateFile{"程序", "显示模板", ""};
inline constexpr SettingKey kConversion{"程序", "简繁", "不变化"};
inline constexpr SettingKey kMethod{"程序", "分页方式", kMethodChapters};
// The method "表达式" goes back to from "按字数分" ("直接分页" or "支持分卷"): the volumes box as
// it was last confirmed, which a stored "按字数分" does not tell.
inline constexpr SettingKey kExpressionMethod{"程序", "表达式分页方式", kMethodChapters};
inline constexpr SettingKey kVolumeExpression{"程序", "卷表达式", kDefaultVolumeExpression};
inline constexpr SettingKey kPageExpression{"程序", "页表达式", kDefaultPageExpression};
inline constexpr SettingKey kPageSize{"程序", "分页字数", "10000"};
inline constexpr SettingKey kVoiceName{"程序", "语音库名称", "Microsoft Simplified Chinese"};
// The main window's place on the screen, "x,y,width,height" ("" until it was first closed).
inline constexpr SettingKey kWindowPlacement{"程序", "窗口位置", ""};
// The width of the chapter tree beside the page, in pixels ("" until the window was first
// closed or the splitter moved).
inline constexpr SettingKey kSplitterPosition{"程序", "分隔条位置", ""};
// The key that hides and shows the main window from any program ("F11", "Ctrl+Alt+R", "无").
inline constexpr SettingKey kHotKey{"程序", "热键", "F11"};
// Reading aloud ("朗读本章"): the voice's rate (-10..10, 0 its normal speed) and volume
// (0..100); the voice is "语音库名称".
inline constexpr SettingKey kReadingRate{"程序", "朗读语速", "0"};
inline constexpr SettingKey kReadingVolume{"程序", "朗读音量", "100"};
// The pinyin window's "显示声调": "1" shows the readings with their tone marks.
inline constexpr SettingKey kPinyinToneMarks{"程序", "显示声调", "0"};

// ConfigFile, "显示区".
inline constexpr SettingKey kFont{"显示区", "字体", "Fixedsys"};
inline constexpr SettingKey kFontSize{"显示区", "字体大小", "16"};
inline constexpr SettingKey kFontColor{"显示区", "字体颜色", "0"};
inline constexpr SettingKey kFontWeight{"显示区", "字体效果", "正常"};
inline constexpr SettingKey kBackgroundColor{"显示区", "背景颜色", "16641761"};
inline constexpr SettingKey kBackgroundImage{"显示区", "背景图片", ""};
inline constexpr SettingKey kBackgroundMode{"显示区", "背景图片显示方式", "重复,固定"};
inline constexpr SettingKey kLineSpacing{"显示区", "行间距", "1.5"};
inline constexpr SettingKey kScrollSpeed{"显示区", "滚动速度", "150"};
// Night mode: "1" shows the page and the tree in the night pair of colours (Windows colour
// values) instead of "字体颜色"/"背景颜色".
inline constexpr SettingKey kNightMode{"显示区", "夜间模式", "0"};
inline constexpr SettingKey kNightFontColor{"显示区", "夜间字体颜色", "11583688"};
inline constexpr SettingKey kNightBackgroundColor{"显示区", "夜间背景颜色", "1973790"};
// The page's font size while zoomed with Ctrl+= / Ctrl+- (CSS pixels); "" or "0": the page
// shows "字体大小".
inline constexpr SettingKey kZoomedFontSize{"显示区", "缩放字号", ""};
// The text column's measure in full-width characters a line, 0 for the view's whole width.
inline constexpr SettingKey kPageWidth{"显示区", "页面宽度", "40"};

// ConfigFile, "历史": "历史1" (newest) to "历史5".
inline constexpr const char* kRecentSection = "历史";
inline constexpr const char* kRecentKeyPrefix = "历史";
inline constexpr int kRecentCount = 5;

// NovelSettingsFile, "设定". Their defaults are the ConfigFile values as read; the readers
// pass them.
inline constexpr SettingKey kNovelName{"设定", "小说名称", ""};
inline constexpr SettingKey kNovelMethod{"设定", "分页方式", ""};
inline constexpr SettingKey kNovelExpressionMethod{"设定", "表达式分页方式", ""};
inline constexpr SettingKey kNovelVolumeExpression{"设定", "卷表达式", ""};
inline constexpr SettingKey kNovelPageExpression{"设定", "页表达式", ""};
inline constexpr SettingKey kNovelPageSize{"设定", "分页字数", ""};
inline constexpr SettingKey kReadingPosition{"设定", "阅读位置", ""};
// "1": a table of contents at the start is one item "目录"; "0" or absent: its lines are
// split like any other headings (settings files written before the key keep their trees).
inline constexpr SettingKey kNovelSkipContents{"设定", "跳过目录", ""};
// The exact reading place: the 1-based byte position in the novel text of the first line
// visible at the top of the page. Absent in files written before it was kept; "阅读位置"
// alone then decides.
inline constexpr SettingKey kReadingByte{"设定", "阅读字节", ""};
// The encoding the reader chose for this novel ("gbk", "utf-8", "utf-16", "big5"); absent
// for automatic detection.
inline constexpr SettingKey kNovelEncoding{"设定", "文本编码", ""};

// NovelSettingsFile, "书签": "书签1" (newest) to "书签10".
inline constexpr const char* kBookmarkSection = "书签";
inline constexpr const char* kBookmarkKeyPrefix = "书签";
inline constexpr int kBookmarkCount = 10;
// "书签位置1".."书签位置10": the byte position (as "阅读字节") of the line each bookmark marks,
// written together with "书签N"; a bookmark without it names only its item.
inline constexpr const char* kBookmarkPlaceKeyPrefix = "书签位置";

}  // namespace keys

// Reads a key with its table default, or with an explicit default where a reader passes
// another one (the novel keys take the ConfigFile value).
std::string ReadKey(std::string_view file, const SettingKey& k);
std::string ReadKey(std::string_view file, const SettingKey& k, std::string_view defaultValue);
bool WriteKey(std::string_view file, const SettingKey& k, std::string_view value);
// WriteSettingLater: returns at once, written on a background thread (see core/ini_store.h).
bool WriteKeyLater(std::string_view file, const SettingKey& k, std::string_view value);
bool DeleteKey(std::string_view file, const SettingKey& k);

// "历史3", "书签10": a numbered key of a slot list.
std::string NumberedKey(const char* prefix, int n);

}  // namespace vm
