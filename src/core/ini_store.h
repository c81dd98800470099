// INI files with the rules of the Windows private-profile functions, so that stored files
// stay readable by them: section and key names match without regard to ASCII letter case;
// a value is the text after the first "=", with surrounding blanks and one pair of
// enclosing quotes removed; a read returns at most 10239 bytes of value; a write creates the
// file and the section when missing and replaces the key's line in place, keeping every
// other line. Files hold GB18030 bytes with CR LF line ends. All texts are GB18030.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

inline constexpr size_t kMaxSettingValue = 10239;

// The value, or `defaultValue` when file, section or key is missing. An empty path,
// section or key reads the empty text whatever the default.
std::string ReadSetting(std::string_view path, std::string_view section, std::string_view key,
                        std::string_view defaultValue = {});

// Whether two section or key names are the same name: ASCII letters match whatever their case.
bool SameSettingName(std::string_view a, std::string_view b);

// Whether a text can be stored as a section, key or value: a CR or LF would end its line,
// so the value would read back cut short and the rest could pose as another key or section.
bool IsStorableSettingText(std::string_view text);

// Writes through a temporary file renamed over the old one: a failed write leaves the old
// file as it was. Returns success; a section, key or value holding a CR or LF is refused.
bool WriteSetting(std::string_view path, std::string_view section, std::string_view key, std::string_view value);

// Removes the key's line. Returns success (a missing key or file is no failure).
bool DeleteSetting(std::string_view path, std::string_view section, std::string_view key);

// Several keys of one section set (a value) or removed (no value) in one write of the file,
// so that a crash leaves either all of them or none. Returns success; refused as a whole
// when any text holds a CR or LF. Nothing is written when nothing changes.
struct SettingChange {
  std::string key;
  std::optional<std::string> value;
};
bool WriteSettings(std::string_view path, std::string_view section, const std::vector<SettingChange>& changes);

// Deferred writes, for values that change often and must not make the caller wait for the
// disk (the reading position at every page turn). WriteSettingLater checks the texts as
// WriteSetting does and returns at once; the value is written on a background thread about
// kDeferredSettingDelay after the last change of its file, with the same temporary file and
// rename as WriteSetting. Until then ReadSetting gives the waiting value, and WriteSetting and
// DeleteSetting of the same file write it first. FlushSettingWrites writes every waiting value
// on the calling thread (before the program ends, before a novel is opened) and returns false
// when one could not be written; that value keeps waiting and is tried again with the next
// change or flush (DeferredSettingWrites().FailedFiles() names its file). Paths are matched
// as given: write and read a file by the same path.
inline constexpr std::chrono::milliseconds kDeferredSettingDelay{400};
bool WriteSettingLater(std::string_view path, std::string_view section, std::string_view key, std::string_view value);
// Several keys of one section that belong together, deferred as one: the write that takes
// them takes all of them. Refused as a whole as WriteSettings refuses, and when a change
// removes its key (a removal is never deferred).
bool WriteSettingsLater(std::string_view path, std::string_view section, const std::vector<SettingChange>& changes);
bool FlushSettingWrites();
// The settings files whose last write failed (a read-only file, a full disk), written now or
// behind, in the order they first failed; a good write of a file takes it off the list.
std::vector<std::string> UnwritableSettingFiles();
class SettingsWriteBehind;
// The process-wide deferred writes behind the functions above.
SettingsWriteBehind& DeferredSettingWrites();

}  // namespace vm
