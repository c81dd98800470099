// Pieces of opening a novel that need no session: the novel's display name, its pagination
// settings, the status texts and caption, and the texts of the opening. GB18030 texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/novel_encoding.h"
#include "core/novel_file.h"
#include "pagination/tree_builder.h"

namespace vm {

// The display name of a novel from its file name: "《", "》", ".txt", "<" and ">" removed
// (letter case ignored), the part before the first "-", blanks trimmed at both ends.
// 《书名》-作者.txt gives 书名.
std::string NovelNameFromFile(std::string_view fileName);

// The pagination settings of the open novel: section "设定" of its NovelSettingsFile, each
// key falling back to the ConfigFile's section "程序" and then to the built-in default.
// "分页字数" text that is no number reads as 0, and a size outside 500..100000000 as the
// nearest bound. "跳过目录" is the novel's own ("1" skips).
NovelSettings ReadNovelSettings(std::string_view configFile, std::string_view novelSettingsFile);

// The main window's caption and status texts for an open novel.
std::string NovelCaption(std::string_view novelName);
std::string NovelNamePaneText(std::string_view novelName);
std::string CharCountPaneText(size_t novelBytes);  // two bytes count as one character

// A novel longer than this (in bytes) is split behind the LoadingWindow.
inline constexpr size_t kLoadingWindowThreshold = 1048576;

// After a pagination method that is none of the three: the bad value is taken out where it
// stands. In the novel's settings file it is removed (the program-wide default applies from
// then on); as the program-wide default it is set back to "直接分页". Nothing else of either
// file changes.
void MendTamperedMethod(std::string_view configFile, std::string_view novelSettingsFile);

inline constexpr const char* kTamperedSettingsMessage = "程序配置文件被非法修改，程序将自动关闭并调用默认选项！";

// The encoding chosen for a novel in its settings file; Auto when none or unknown.
EncodingChoice ReadEncodingChoice(std::string_view novelSettingsFile);
// Stores a choice other than Auto; Auto removes the key.
void WriteEncodingChoice(std::string_view novelSettingsFile, EncodingChoice choice);

// What follows the character count in the status bar: the encoding in use, with a warning
// when many characters were invalid ("  UTF-8", "  Big5(5%无法识别)") and the file's line
// ends when they were not CR LF ("  GBK LF", "  UTF-8 CR").
std::string EncodingStatusText(const NovelText& novel);

// The status text when a settings file could not be written (read-only, a full disk).
std::string UnwritableSettingsText(std::string_view settingsPath);
// The same for Config.ini, whose keys are the program's own (the window's place, the recent
// novels, the display).
std::string UnwritableProgramSettingsText(std::string_view configFile);
// Shown in the status bar when a novel's settings are kept in the program's folder.
std::string SettingsKeptElsewhereText(std::string_view settingsPath);

// The open-file dialog of "打开(&O)".
inline constexpr const char* kOpenDialogTitle = "打开";
inline constexpr const char* kOpenFileFilter = "TXT小说(*.txt)|*.txt|所有文件(*.*)|*.*";
// True for a file name whose last four characters are ".txt" in any letter case.
bool HasNovelExtension(std::string_view path);

}  // namespace vm
