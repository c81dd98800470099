/*
 * Thin wrappers that hand a SettingKey's section and key to the INI store's read, write,
 * background-write and delete calls. The key's table default is used unless the caller passes
 * another.
 */
#include "core/settings_keys.h"

#include "core/ini_store.h"
#include "core/text.h"

namespace vm {

std::string ReadKey(std::string_view file, const SettingKey& k) {
  return ReadSetting(file, k.section, k.key, k.defaultValue);
}

std::string ReadKey(std::string_view file, const SettingKey& k, std::string_view defaultValue) {
  return ReadSetting(file, k.section, k.key, defaultValue);
}

bool WriteKey(std::string_view file, const SettingKey& k, std::string_view value) {
  return WriteSetting(file, k.section, k.key, value);
}

bool WriteKeyLater(std::string_view file, const SettingKey& k, std::string_view value) {
  return WriteSettingLater(file, k.section, k.key, value);
}

bool DeleteKey(std::string_view file, const SettingKey& k) { return DeleteSetting(file, k.section, k.key); }

// No range check: n outside a list's slot count still gives a key.
std::string NumberedKey(const char* prefix, int n) { return std::string(prefix) + NumberToText(n); }

}  // namespace vm
