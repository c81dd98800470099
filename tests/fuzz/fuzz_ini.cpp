// The INI store: a value written reads back by the profile rules, every other key keeps its
// value, a text with a line break is refused without a change, and no temporary file stays.
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "fuzz/fuzz_target.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A name the file format can hold as itself: a line of it cannot be read as another kind.
bool PlainName(const std::string& s) {
  return !s.empty() && Trimmed(s) == s && s.find_first_of("=[];\r\n") == std::string::npos;
}

// What a read gives for a stored value.
std::string AsRead(const std::string& value) {
  std::string v = Trimmed(value);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.size() > vm::kMaxSettingValue) v.resize(vm::kMaxSettingValue);
  return v;
}

// The (section, key) pairs a file names, as the store reads them.
std::vector<std::pair<std::string, std::string>> NamedKeys(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> keys;
  std::string section;
  bool inSection = false;
  size_t pos = 0;
  while (pos < bytes.size() && keys.size() < 64) {
    size_t nl = bytes.find('\n', pos);
    std::string line =
        Trimmed(std::string_view(bytes).substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    pos = nl == std::string::npos ? bytes.size() : nl + 1;
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      section = Trimmed(close == std::string::npos ? line.substr(1) : line.substr(1, close - 1));
      inSection = true;
    } else if (inSection && !line.empty() && line[0] != ';' && line.find('=') != std::string::npos) {
      std::string key = Trimmed(line.substr(0, line.find('=')));
      if (!section.empty() && !key.empty()) keys.emplace_back(section, key);
    }
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  const std::string old = in.Text(2048);
  const std::string section = in.Text(16);
  const std::string key = in.Text(16);
  const std::string value = in.Rest();
  const std::string file = vm::fuzz::ScratchDirectory() + "/Config.ini";

  ::chmod(file.c_str(), 0644);
  FUZZ_CHECK(vm::WriteFileAtomically(file, old));
  std::map<std::pair<std::string, std::string>, std::string> before;
  for (const auto& [s, k] : NamedKeys(old)) before[{s, k}] = vm::ReadSetting(file, s, k, "\x01");

  const bool readOnly = mode & 2;
  if (readOnly) ::chmod(file.c_str(), 0444);
  const bool deleting = mode & 1;
  const bool ok = deleting ? vm::DeleteSetting(file, section, key) : vm::WriteSetting(file, section, key, value);
  const bool storable = vm::IsStorableSettingText(section) && vm::IsStorableSettingText(key) &&
                        (deleting || vm::IsStorableSettingText(value));
  const bool named = !section.empty() && !key.empty();

  if (!storable && !deleting) FUZZ_CHECK(!ok);
  if (readOnly && !deleting) FUZZ_CHECK(!ok);
  if (!readOnly && storable && named && !deleting) FUZZ_CHECK(ok);
  if (!ok) FUZZ_CHECK(vm::ReadFileBytes(file).value_or("<gone>") == old);
  if (ok && !deleting && PlainName(section) && PlainName(key))
    FUZZ_CHECK(vm::ReadSetting(file, section, key) == AsRead(value));
  if (ok && PlainName(section) && PlainName(key)) {
    for (const auto& [name, was] : before) {
      if (Lower(name.first) == Lower(section) && Lower(name.second) == Lower(key)) continue;
      FUZZ_CHECK(vm::ReadSetting(file, name.first, name.second, "\x01") == was);
    }
  }
  FUZZ_CHECK(vm::ListFiles(vm::fuzz::ScratchDirectory()).size() == 1);
  return 0;
}
