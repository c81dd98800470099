// The two freedesktop desktop entries through which the reader joins the desktop: the
// shortcut "VelmoraTXT小说阅读器.desktop" in the user's desktop folder, and the "open with"
// entry for plain-text files in the user's applications folder. Texts and paths are GB18030;
// the entry files themselves are UTF-8, as their format requires.
#pragma once

#include <string>
#include <string_view>

#include "shell/command_runner.h"

namespace vm {

inline constexpr const char* kShortcutFileName = "VelmoraTXT小说阅读器.desktop";
inline constexpr const char* kShortcutName = "VelmoraTXT小说阅读器";
// Named for the program, but not "velmoratxt.desktop": that is the installed menu entry, which
// a user entry of the same name would hide.
inline constexpr const char* kOpenWithFileName = "velmoratxt-open.desktop";
inline constexpr const char* kOpenWithName = "用VelmoraTXT阅读器打开";

// The program the entries start, as they name it.
struct ProgramIdentity {
  std::string program;     // full path of the executable
  std::string programDir;  // its directory, the working directory of the shortcut
  std::string icon;        // full path of the program icon; empty: none
};

// Where the entries go.
struct DesktopPlaces {
  std::string desktopDir;       // `xdg-user-dir DESKTOP`, else $HOME/Desktop
  std::string applicationsDir;  // $XDG_DATA_HOME/applications, default ~/.local/share/applications
};
DesktopPlaces FindDesktopPlaces(CommandRunner& runner);

// One argument of an Exec line, quoted as the desktop-entry format asks: in double quotes,
// with '"', '`', '$' and '\' escaped by a backslash and '%' doubled.
std::string QuoteExecArgument(std::string_view arg);
// A string value of a desktop entry: '\', line feed, carriage return and tab escaped.
std::string EscapeEntryValue(std::string_view value);

// The Exec line of the "open with" entry: the quoted program and "%f" (one file, one argument).
std::string OpenWithExec(std::string_view program);

// The texts of the two entries (GB18030, LF line ends).
std::string ShortcutEntryText(const ProgramIdentity& program);
std::string OpenWithEntryText(const ProgramIdentity& program);

// The value of `key` in the "[Desktop Entry]" group of an entry's text; empty when absent.
std::string DesktopEntryValue(std::string_view entryText, std::string_view key);

// True exactly when the "open with" entry exists in `applicationsDir` and its Exec line, with
// ASCII letters lower-cased, equals OpenWithExec(program) lower-cased the same way.
bool ContextMenuEntryInstalled(std::string_view applicationsDir, std::string_view program);

}  // namespace vm
