/*
 * Edits INI texts in memory and stores them through atomic rewrites of the whole file. Locate
 * finds a section's header, its first matching key line and where a new key belongs; WithSetting
 * and WithoutSetting rebuild the text from those lines, and the *Now functions read, edit and
 * write back. The public functions check their texts and hand the work to the process-wide
 * SettingsWriteBehind, while Recorded keeps, under a mutex, the files whose last immediate write
 * failed.
 */
#include "core/ini_store.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "core/file_system.h"
#include "core/settings_write_behind.h"

namespace vm {

namespace {

// Splits on LF and drops one CR before it, so "a\r\nb\n" gives {"a", "b"}: a final line end adds
// no empty line, and empty data gives no lines.
std::vector<std::string> SplitLines(std::string_view data) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t nl = data.find('\n', pos);
    size_t end = nl == std::string_view::npos ? data.size() : nl;
    size_t textEnd = end;
    if (textEnd > pos && data[textEnd - 1] == '\r') --textEnd;
    lines.emplace_back(data.substr(pos, textEnd - pos));
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  // A header without "]" takes the rest of the line as its name; "[ Main ]x" gives "Main".
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
  return TrimBlanks(name);
}

// The key of a "key=value" line, or nothing. Comment lines (";") carry no key.
std::optional<std::string_view> KeyOf(std::string_view line) {
  std::string_view t = TrimBlanks(line);
  // A line without "=" has no key; the key is trimmed, so " Width = 3" has key "Width".
  if (t.empty() || t.front() == ';') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return TrimBlanks(t.substr(0, eq));
}

// The value is everything after the first "=", trimmed, with one pair of matching quotes removed:
// `x = "a b" ` gives `a b`, while `"a'` keeps both quotes.
std::string ValueOf(std::string_view line) {
  size_t eq = line.find('=');
  std::string_view v = TrimBlanks(line.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

struct Located {
  std::vector<std::string> lines;
  std::optional<size_t> section;  // index of the "[section]" line
  std::optional<size_t> key;      // index of the key's line
  size_t insertAt = 0;            // where a new key of the section goes
};

Located Locate(std::string_view data, std::string_view section, std::string_view key) {
  Located loc;
  loc.lines = SplitLines(data);
  for (size_t i = 0; i < loc.lines.size(); ++i) {
    auto s = SectionOf(loc.lines[i]);
    if (!s) continue;
    // Only the first header with the name counts; a later section of the same name is never
    // searched.
    if (!loc.section) {
      if (SameSettingName(*s, section)) loc.section = i;
    } else {
      break;
    }
  }
  if (!loc.section) return loc;
  size_t lastContent = *loc.section;
  // The section runs to the next header. A new key goes after its last non-blank line (comments
  // count), so for "[A]", "x=1", "", "[B]" insertAt is 2, before the blank line.
  for (size_t i = *loc.section + 1; i < loc.lines.size(); ++i) {
    if (SectionOf(loc.lines[i])) break;
    if (!TrimBlanks(loc.lines[i]).empty()) lastContent = i;
    auto k = KeyOf(loc.lines[i]);
    if (k && !loc.key && SameSettingName(*k, key)) loc.key = i;
  }
  loc.insertAt = lastContent + 1;
  return loc;
}

// Every line, the last included, ends in CR LF, so any rewrite turns LF-only line ends into CR LF.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace

// Only the bytes 'A' to 'Z' are folded; any other byte must be equal, and names of different
// lengths never match.
bool SameSettingName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// An unreadable file gives the default; the cut to kMaxSettingValue applies to defaults and
// waiting values too.
std::string ReadSetting(std::string_view path, std::string_view section, std::string_view key,
                        std::string_view defaultValue) {
  if (path.empty() || section.empty() || key.empty()) return {};
  std::string value(defaultValue);
  if (auto waiting = DeferredSettingWrites().PendingValue(path, section, key)) {
    // What the file will hold once the waiting value is written.
    value = ValueOf("=" + *waiting);
  } else if (auto data = ReadFileBytes(path)) {
    Located loc = Locate(*data, section, key);
    if (loc.key) value = ValueOf(loc.lines[*loc.key]);
  }
  if (value.size() > kMaxSettingValue) value.resize(kMaxSettingValue);
  return value;
}

bool IsStorableSettingText(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

namespace {

bool IsWritableSetting(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
  if (path.empty() || section.empty() || key.empty()) return false;
  return IsStorableSettingText(section) && IsStorableSettingText(key) && IsStorableSettingText(value);
}

// The file's text with the key set to `value`.
std::string WithSetting(std::string_view data, std::string_view section, std::string_view key, std::string_view value) {
  // An existing key line is replaced whole, so "X = 1" set to 2 becomes "X=2"; a found section
  // gets the line at insertAt; otherwise a new section and the line go at the end.
  Located loc = Locate(data, section, key);
  std::string line = std::string(key) + "=" + std::string(value);
  if (loc.key) {
    // Keep the key's spelling as it stands in the file.
    loc.lines[*loc.key] = std::string(*KeyOf(loc.lines[*loc.key])) + "=" + std::string(value);
  } else if (loc.section) {
    loc.lines.insert(loc.lines.begin() + static_cast<std::ptrdiff_t>(loc.insertAt), line);
  } else {
    loc.lines.push_back("[" + std::string(section) + "]");
    loc.lines.push_back(line);
  }
  return JoinLines(loc.lines);
}

// The file's text without the key's lines; nothing when there is no such line. A file edited
// by hand may hold a key twice in its section: reads take the first line, so every one goes,
// or the next would stand in for the deleted value.
std::optional<std::string> WithoutSetting(std::string_view data, std::string_view section, std::string_view key) {
  Located loc = Locate(data, section, key);
  if (!loc.key) return std::nullopt;
  // The scan stops at the next header; after an erase i stays put, as the following line moves
  // into its place.
  for (size_t i = *loc.key; i < loc.lines.size() && !SectionOf(loc.lines[i]);) {
    auto k = KeyOf(loc.lines[i]);
    if (k && SameSettingName(*k, key))
      loc.lines.erase(loc.lines.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  return JoinLines(loc.lines);
}

// A missing file starts from the empty text, so the new file holds only the section and the key.
bool WriteSettingNow(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
  auto data = ReadFileBytes(path);
  if (!data && FileExists(path)) return false;  // unreadable: never overwrite what we cannot keep
  return WriteFileAtomically(path, WithSetting(data ? *data : std::string(), section, key, value));
}

// A missing file, or one without the key, counts as done and is not written.
bool DeleteSettingNow(std::string_view path, std::string_view section, std::string_view key) {
  auto data = ReadFileBytes(path);
  if (!data) return !FileExists(path);
  std::optional<std::string> changed = WithoutSetting(*data, section, key);
  return !changed || WriteFileAtomically(path, *changed);
}

bool WriteSettingsNow(std::string_view path, std::string_view section, const std::vector<SettingChange>& changes) {
  auto data = ReadFileBytes(path);
  if (!data && FileExists(path)) return false;
  const std::string before = data ? *data : std::string();
  std::string text = before;
  // Changes apply in order, each on the text the previous one left, so a later change of the same
  // key wins.
  for (const SettingChange& change : changes) {
    if (change.value)
      text = WithSetting(text, section, change.key, *change.value);
    else if (std::optional<std::string> changed = WithoutSetting(text, section, change.key))
      text = std::move(*changed);
  }
  // Unchanged text skips the write; a missing file whose changes were all removals stays missing.
  if (data && text == before) return true;
  if (!data && text.empty()) return true;
  return WriteFileAtomically(path, text);
}

}  // namespace

namespace {

std::mutex failedMutex;
std::vector<std::string>& FailedNow() {
  static std::vector<std::string> failed;
  return failed;
}

// Records how a write of `path` ended, for UnwritableSettingFiles.
bool Recorded(std::string_view path, bool written) {
  std::lock_guard<std::mutex> lock(failedMutex);
  auto& failed = FailedNow();
  auto it = std::find(failed.begin(), failed.end(), path);
  if (written && it != failed.end()) failed.erase(it);
  if (!written && it == failed.end()) failed.emplace_back(path);
  return written;
}

}  // namespace

// Files whose deferred writes failed follow, each only when not already listed.
std::vector<std::string> UnwritableSettingFiles() {
  std::vector<std::string> files;
  {
    std::lock_guard<std::mutex> lock(failedMutex);
    files = FailedNow();
  }
  for (std::string& file : DeferredSettingWrites().FailedFiles())
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(std::move(file));
  return files;
}

SettingsWriteBehind& DeferredSettingWrites() {
  // Built on first call. One waiting key goes through WriteSettingNow, several through one
  // WriteSettingsNow; every change built holds a value.
  static SettingsWriteBehind deferred(
      [](const std::string& path, const std::string& section,
         const std::vector<SettingsWriteBehind::KeyValue>& values) {
        if (values.size() == 1) return WriteSettingNow(path, section, values[0].key, values[0].value);
        std::vector<SettingChange> changes;
        for (const auto& [key, value] : values) changes.push_back(SettingChange{key, value});
        return WriteSettingsNow(path, section, changes);
      },
      kDeferredSettingDelay);
  return deferred;
}

bool WriteSetting(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
  if (!IsWritableSetting(path, section, key, value)) return false;
  return Recorded(
      path, DeferredSettingWrites().WriteThrough(path, [&] { return WriteSettingNow(path, section, key, value); }));
}

bool WriteSettingLater(std::string_view path, std::string_view section, std::string_view key, std::string_view value) {
  if (!IsWritableSetting(path, section, key, value)) return false;
  // True means only queued: a later failure shows through FlushSettingWrites and FailedFiles.
  DeferredSettingWrites().Write(path, section, key, value);
  return true;
}

bool WriteSettingsLater(std::string_view path, std::string_view section, const std::vector<SettingChange>& changes) {
  std::vector<SettingsWriteBehind::KeyValue> waiting;
  for (const SettingChange& change : changes) {
    // Any removal or unstorable text refuses the batch before anything is queued.
    if (!change.value || !IsWritableSetting(path, section, change.key, *change.value)) return false;
    waiting.push_back({change.key, *change.value});
  }
  DeferredSettingWrites().Write(path, section, waiting);
  return true;
}

bool DeleteSetting(std::string_view path, std::string_view section, std::string_view key) {
  if (path.empty() || section.empty() || key.empty()) return false;
  return Recorded(path,
                  DeferredSettingWrites().WriteThrough(path, [&] { return DeleteSettingNow(path, section, key); }));
}

bool WriteSettings(std::string_view path, std::string_view section, const std::vector<SettingChange>& changes) {
  // Every change is checked before anything is written; a removal has no value to check.
  if (path.empty() || !IsStorableSettingText(section) || section.empty()) return false;
  for (const SettingChange& change : changes)
    if (change.key.empty() || !IsStorableSettingText(change.key) ||
        (change.value && !IsStorableSettingText(*change.value)))
      return false;
  return Recorded(path,
                  DeferredSettingWrites().WriteThrough(path, [&] { return WriteSettingsNow(path, section, changes); }));
}

bool FlushSettingWrites() { return DeferredSettingWrites().Flush(); }

}  // namespace vm
