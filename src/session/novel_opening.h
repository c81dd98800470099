// Pieces of opening a novel that need no session: the novel's display name, its pagination
// settings, the status texts and caption, and the texts of the opening. GB18030 texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/novel_encoding.h"
#include "pagination/tree_builder.h"

namespace vm {

// The display name of a novel from its file name: "《", "》", ".txt", "<" and ">" removed
// (letter case ignored), the part before the first "-", blanks trimmed at both ends.
// 《书名》-作者.txt gives 书名.
std::string NovelNameFromFile(std::string_view fileName);

// The pagination settings of the open novel: section "设定" of its NovelSettingsFile, each
// key falling back to the ConfigFile's section "程序" and then to the built-in default.
// "分页字数" text that is no number gives 0.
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

// Files that are no novel are refused before anything of the open novel changes.
enum class NovelFileProblem { None, Unreadable, Empty, NotText, TooLarge };
// A novel is read whole into memory and its positions count bytes in 32 bits in places, so a
// file of 2 GiB or more is refused before it is read.
inline constexpr int64_t kMaxNovelBytes = INT32_MAX;
// TooLarge for a file at `path` over kMaxNovelBytes, else None (also when the size cannot be
// told: reading the file then says what is wrong).
NovelFileProblem CheckNovelFileSize(std::string_view path);
// `bytes` is the whole file, or nothing when it could not be read.
NovelFileProblem CheckNovelFile(const std::optional<std::string>& bytes);
// The message that names the problem and the file.
std::string NovelFileProblemMessage(NovelFileProblem problem, std::string_view path);
// True for bytes that are no text: many control bytes at the start (a program, a picture).
// UTF-16 text, whose zero bytes stand on one side of each byte pair, is text.
bool LooksLikeBinary(std::string_view bytes);

// A novel's text as the program reads it: GB18030, up to its first zero byte.
struct NovelText {
  std::string text;
  NovelEncoding encoding = NovelEncoding::Gbk;
  size_t characters = 0;
  size_t invalid = 0;  // invalid sequences in the chosen encoding, shown as U+FFFD
};
struct NovelReading {
  NovelFileProblem problem = NovelFileProblem::None;
  NovelText novel;  // when there is no problem
};
// Checks `bytes` (as CheckNovelFile does, UTF-16 judged after its conversion) and reads them
// in `choice`. GBK text is moved, never copied; other encodings are converted once.
NovelReading ReadNovelText(std::optional<std::string> bytes, EncodingChoice choice);
// The same from the file at `path` (GB18030): a large file's encoding is judged from samples
// first, so that a GBK file is read straight into its text and any other is read once (fast)
// and converted.
NovelReading ReadNovelFile(std::string_view path, EncodingChoice choice);

// The encoding chosen for a novel in its settings file; Auto when none or unknown.
EncodingChoice ReadEncodingChoice(std::string_view novelSettingsFile);
// Stores a choice other than Auto; Auto removes the key.
void WriteEncodingChoice(std::string_view novelSettingsFile, EncodingChoice choice);

// What follows the character count in the status bar: the encoding in use, with a warning
// when many characters were invalid ("  UTF-8", "  Big5(5%无法识别)").
std::string EncodingStatusText(const NovelText& novel);

// Shown in the status bar when a novel's settings are kept in the program's folder.
std::string SettingsKeptElsewhereText(std::string_view settingsPath);

// The open-file dialog of "打开(&O)".
inline constexpr const char* kOpenDialogTitle = "打开";
inline constexpr const char* kOpenFileFilter = "TXT小说(*.txt)|*.txt|所有文件(*.*)|*.*";
// True for a file name whose last four characters are ".txt" in any letter case.
bool HasNovelExtension(std::string_view path);

}  // namespace vm
