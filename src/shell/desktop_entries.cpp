/*
 * Works out where desktop entry files belong and builds the texts of two entries: a desktop
 * shortcut, and an "open with" entry for text/plain files that is hidden from the application
 * list. It also checks whether an installed open-with entry starts this program. Paths and texts
 * are GB18030, and environment values are turned from UTF-8. A program path in an Exec key is
 * escaped in two layers: first it is quoted by the Exec rules, then that result is escaped as a
 * string value of the entry.
 */
#include "shell/desktop_entries.h"

#include <cstdlib>

#include "core/encoding.h"
#include "core/file_system.h"

namespace vm {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? Utf8ToGb(value) : std::string();
}

// The size check keeps a lone "/" as it is; "/home/a//" becomes "/home/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

DesktopPlaces FindDesktopPlaces(CommandRunner& runner) {
  DesktopPlaces places;
  // An unset HOME gives an empty text, so the fallbacks below become "/Desktop" and
  // "/.local/share".
  std::string home = WithoutTrailingSlash(Env("HOME"));
  if (auto out = runner.Run({"xdg-user-dir", "DESKTOP"})) {
    std::string dir = *out;
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
    // Line breaks at the end of the helper's output are removed, and only an absolute path is
    // taken: "/home/a/Desktop\n" gives "/home/a/Desktop".
    if (!dir.empty() && dir.front() == '/') places.desktopDir = WithoutTrailingSlash(dir);
  }
  if (places.desktopDir.empty()) places.desktopDir = home + "/Desktop";
  // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules ask.
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty() || data.front() != '/') data = home + "/.local/share";
  places.applicationsDir = WithoutTrailingSlash(data) + "/applications";
  return places;
}

std::string QuoteExecArgument(std::string_view arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

// This runs after the quoting, so the backslashes added there are doubled: a"b is quoted to "a\"b"
// and then stored as "a\\"b".
std::string EscapeEntryValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The %f field code passes a single file to the program.
std::string OpenWithExec(std::string_view program) { return QuoteExecArgument(program) + " %f"; }

std::string ShortcutEntryText(const ProgramIdentity& program) {
  std::string text = "[Desktop Entry]\nVersion=1.0\nType=Application\n";
  text += std::string("Name=") + kShortcutName + "\n";
  // The shortcut's Exec has no field code, so the shortcut starts the program without a file.
  text += "Exec=" + EscapeEntryValue(QuoteExecArgument(program.program)) + "\n";
  if (!program.icon.empty()) text += "Icon=" + EscapeEntryValue(program.icon) + "\n";
  text += "Path=" + EscapeEntryValue(program.programDir) + "\n";
  text += "Terminal=false\n";
  return text;
}

std::string OpenWithEntryText(const ProgramIdentity& program) {
  std::string text = "[Desktop Entry]\nVersion=1.0\nType=Application\n";
  text += std::string("Name=") + kOpenWithName + "\n";
  text += "Exec=" + EscapeEntryValue(OpenWithExec(program.program)) + "\n";
  if (!program.icon.empty()) text += "Icon=" + EscapeEntryValue(program.icon) + "\n";
  text += "MimeType=text/plain;\n";
  // Offered for text files, not listed once more among the applications.
  text += "NoDisplay=true\n";
  text += "Terminal=false\n";
  return text;
}

// Returns the value of the first `key` in the [Desktop Entry] group, with spaces around '='
// dropped, so "Exec = x" gives "x". It returns an empty text when the key is absent.
std::string DesktopEntryValue(std::string_view entryText, std::string_view key) {
  // The text is UTF-8: split at bytes, not at GB18030 characters.
  bool inGroup = false;
  size_t begin = 0;
  while (begin < entryText.size()) {
    size_t end = entryText.find('\n', begin);
    if (end == std::string_view::npos) end = entryText.size();
    std::string line(entryText.substr(begin, end - begin));
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header ends the search until a later [Desktop Entry] header.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != key) continue;
    size_t start = eq + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    return line.substr(start);
  }
  return std::string();
}

bool ContextMenuEntryInstalled(std::string_view applicationsDir, std::string_view program) {
  // A missing or unreadable file counts as not installed.
  auto bytes = ReadFileBytes(std::string(applicationsDir) + "/" + kOpenWithFileName);
  if (!bytes) return false;
  // The file is UTF-8; the comparison is made there, where lower-casing ASCII letters leaves
  // every other character alone.
  std::string exec = DesktopEntryValue(*bytes, "Exec");
  // The expected value is built exactly as OpenWithEntryText writes it, then turned into UTF-8 to
  // match the bytes in the file.
  std::string expected = GbToUtf8(EscapeEntryValue(OpenWithExec(program)));
  // An empty or missing Exec never matches.
  return !exec.empty() && AsciiLower(exec) == AsciiLower(expected);
}

}  // namespace vm
