#include "session/recent_files.h"

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

namespace {

std::string RecentKey(int slot) { return NumberedKey(keys::kRecentKeyPrefix, slot); }

void WriteRecent(std::string_view configFile, int slot, std::string_view path) {
  WriteSetting(configFile, keys::kRecentSection, RecentKey(slot), path);
}

}  // namespace

void LoadRecentList(RecentSlots& slots, std::string_view configFile) {
  for (int i = 1; i <= kRecentSlotCount; ++i) {
    MenuSlot& slot = slots[i - 1];
    slot.caption = TextTrimEnd(ReadSetting(configFile, keys::kRecentSection, RecentKey(i)));
    slot.visible = FileExists(slot.caption);
  }
}

bool PushRecent(RecentSlots& slots, std::string_view configFile, std::string_view path) {
  if (!IsStorableSettingText(path)) return false;
  int found = 0;
  for (int j = 1; j <= kRecentSlotCount && !found; ++j)
    if (slots[j - 1].caption == path) found = j;

  if (found) {
    // The visibility moves with the caption, so an entry hidden because its file was
    // missing never surfaces as an empty or stale visible item, and no listed novel
    // disappears behind a hidden slot.
    for (int k = found; k >= 2; --k) {
      slots[k - 1] = slots[k - 2];
      WriteRecent(configFile, k, slots[k - 1].caption);
    }
  } else {
    for (int k = kRecentSlotCount; k >= 2; --k) {
      if (!slots[k - 2].visible) continue;
      slots[k - 1].visible = true;
      slots[k - 1].caption = slots[k - 2].caption;
      WriteRecent(configFile, k, slots[k - 1].caption);
    }
  }
  // The novel being opened exists, so its entry is always listed.
  slots[0].visible = true;
  slots[0].caption = std::string(path);
  WriteRecent(configFile, 1, path);
  return true;
}

void ClearRecentList(RecentSlots& slots, std::string_view configFile) {
  for (int i = 1; i <= kRecentSlotCount; ++i) {
    slots[i - 1] = MenuSlot{};
    DeleteSetting(configFile, keys::kRecentSection, RecentKey(i));
  }
}

std::string UnlistableRecentFileMessage(std::string_view path) {
  return "文件路径中含有换行符，无法记入最近打开的文件列表：\r\n" + std::string(path);
}

std::string MissingRecentFileMessage(std::string_view path) {
  return "找不到 " + std::string(path) + " 请确定文件是否存在！";
}

}  // namespace vm
