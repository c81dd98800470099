/*
 * Keeps ten bookmark slots in step with the open novel's settings file and its menu. Refresh
 * rebuilds the slots from the file. Add, ReplaceAll and FollowText change the slots and gather
 * every changed key into one list that a single WriteSettings call stores, with Stage keeping each
 * label beside its place. A broken label chosen in Follow is cleared in memory only. After a
 * change, Show hands the whole array to the menu view. When the file holds no label or the list is
 * emptied, SetEmptyState leaves slot 1 as the placeholder item.
 */
#include "view/bookmarks.h"

#include <algorithm>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "view/reading_place.h"

namespace vm {

namespace {

std::string SlotKey(int slot) { return NumberedKey(keys::kBookmarkKeyPrefix, slot); }
std::string PlaceKey(int slot) { return NumberedKey(keys::kBookmarkPlaceKeyPrefix, slot); }

}  // namespace

std::string ZeroPad(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) >= width) return digits;
  return std::string(static_cast<size_t>(width) - digits.size(), '0') + digits;
}

std::string BookmarkLabel(int index, std::string_view title) {
  return ZeroPad(index, kBookmarkIndexWidth) + kBookmarkSeparator + std::string(title);
}

bool ParseBookmarkLabel(std::string_view label, BookmarkTarget& target) {
  std::vector<std::string> parts = TextSplit(label, kBookmarkSeparator);
  // A title that itself contains the separator splits into more than two parts, so that label is
  // refused.
  if (parts.size() != 2) return false;
  target.index = TextToInteger(parts[0]);
  target.title = parts[1];
  return true;
}

std::string BookmarkNotSavedMessage(std::string_view settingsPath) {
  return "书签无法保存，小说的设置文件不能写入：\r\n" + std::string(settingsPath);
}

std::string BrokenBookmarkMessage(std::string_view label) { return "书签“" + std::string(label) + "”错误！"; }

Bookmarks::Bookmarks(const std::string& novelSettingsPath, const ChapterTree& tree, BookmarkTree& current,
                     BookmarkMenuView& menu, UserPrompt& prompt)
    : settingsPath_(novelSettingsPath), tree_(tree), current_(current), menu_(menu), prompt_(prompt) {
  SetEmptyState();
}

std::string Bookmarks::ItemText(int index) const {
  if (index < 0 || index >= tree_.Count()) return {};
  return std::string(tree_.Text(index));
}

int Bookmarks::ParentOf(int index) const {
  if (index < 0 || index >= tree_.Count()) return kNoParent;
  return tree_.Item(index).parent;
}

void Bookmarks::SetEmptyState() {
  for (BookmarkSlot& slot : slots_) slot = BookmarkSlot{};
  slots_[0] = BookmarkSlot{kNoBookmarkCaption, true, false};
}

void Bookmarks::Stage(int slot, const BookmarkSlot& content, std::vector<SettingChange>& changes) {
  // The label and its place go together: a place left from another label would send the
  // reader elsewhere.
  changes.push_back({SlotKey(slot), content.caption});
  changes.push_back(
      {PlaceKey(slot), content.place > 0 ? std::optional<std::string>(NumberToText(content.place)) : std::nullopt});
}

void Bookmarks::Show() { menu_.ShowBookmarkSlots(slots_); }

void Bookmarks::Refresh() {
  int counted = 0;
  for (BookmarkSlot& slot : slots_) slot = BookmarkSlot{};
  if (FileExists(settingsPath_)) {
    for (int k = 1; k <= kBookmarkSlotCount; ++k) {
      BookmarkSlot& slot = slots_[static_cast<size_t>(k - 1)];
      // Slot k is visible and enabled exactly when its trimmed label is non-empty; its place is
      // kept only then, and only when it is positive.
      slot.caption = TextTrim(ReadSetting(settingsPath_, keys::kBookmarkSection, SlotKey(k)));
      slot.visible = slot.enabled = !slot.caption.empty();
      const int32_t place = TextToInteger(ReadSetting(settingsPath_, keys::kBookmarkSection, PlaceKey(k)));
      slot.place = slot.visible && place > 0 ? place : 0;
      if (slot.visible) ++counted;
    }
  }
  if (counted == 0) SetEmptyState();
  Show();
}

void Bookmarks::Add() {
  int index = current_.CurrentItem();
  // Without a current item there is nothing to mark; a label "000-1 ※ " could never be followed.
  if (index < 0 || index >= tree_.Count()) return;
  std::string label = BookmarkLabel(index, ItemText(index));
  const int64_t place = current_.CurrentPlace();
  BookmarkSlot& first = slots_[0];
  // Writing the label into a placeholder or disabled slot 1 first makes the search below find it
  // in slot 1, so nothing shifts and slot 1 is simply overwritten.
  if (!first.enabled || first.caption == kNoBookmarkCaption) {
    first.enabled = true;
    first.caption = label;
  }
  // The slots move in one write of the section: a crash leaves the old set or the new one.
  std::vector<SettingChange> changes;
  int found = 0;
  for (int k = 1; k <= kBookmarkSlotCount && found == 0; ++k)
    if (TextEquals(slots_[static_cast<size_t>(k - 1)].caption, label)) found = k;
  if (found > 0) {
    // Example: the label sits in slot 4, so slots 3, 2 and 1 move down to 4, 3 and 2, overwriting
    // the old copy, and slot 1 receives the label below; no label appears twice.
    for (int j = found; j >= 2; --j) {
      BookmarkSlot& to = slots_[static_cast<size_t>(j - 1)];
      const BookmarkSlot& from = slots_[static_cast<size_t>(j - 2)];
      to.caption = from.caption;
      to.place = from.place;
      Stage(j, to, changes);
    }
  } else {
    // For a new label, each visible slot from slot 9 back to slot 1 moves one down, so slot 10's
    // label is dropped; working from the bottom moves each label before it is overwritten.
    for (int s = kBookmarkSlotCount - 1; s >= 1; --s) {
      const BookmarkSlot& from = slots_[static_cast<size_t>(s - 1)];
      if (!from.visible) continue;
      BookmarkSlot& to = slots_[static_cast<size_t>(s)];
      to.visible = to.enabled = true;
      to.caption = from.caption;
      to.place = from.place;
      Stage(s + 1, to, changes);
    }
    first.visible = true;
  }
  first.caption = label;
  first.place = place;
  Stage(1, first, changes);
  // A failed write is reported, yet the slots in memory keep the new order, and the menu shows
  // that order until the next Refresh.
  if (!WriteSettings(settingsPath_, keys::kBookmarkSection, changes))
    prompt_.Ask(BookmarkNotSavedMessage(settingsPath_), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  // The new bookmark is always listed, also when slot 1 had been hidden by a label that no
  // longer matched; and a slot whose caption became empty is not shown as a blank item.
  first.visible = first.enabled = true;
  for (BookmarkSlot& slot : slots_)
    if (slot.caption.empty()) slot.visible = slot.enabled = false;
  Show();
}

void Bookmarks::Follow(int slot) {
  if (slot < 1 || slot > kBookmarkSlotCount) return;
  BookmarkSlot& chosen = slots_[static_cast<size_t>(slot - 1)];
  BookmarkTarget target;
  if (!ParseBookmarkLabel(chosen.caption, target)) return;
  // The place is tried first; when no page holds it, the label's index is used, but only while
  // that item's text still equals the title.
  if (chosen.place > 0 && current_.GoToPlace(chosen.place)) return;
  if (ItemText(target.index) == target.title) {
    current_.GoToItem(target.index);
    return;
  }
  prompt_.Ask(BrokenBookmarkMessage(chosen.caption), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  // The cleared slot is hidden with an empty caption; nothing is written, so the next Refresh
  // shows the label again.
  chosen = BookmarkSlot{};
  Show();
}

void Bookmarks::FollowText(size_t novelLength) {
  std::vector<SettingChange> changes;
  for (int k = 1; k <= kBookmarkSlotCount; ++k) {
    BookmarkSlot& slot = slots_[static_cast<size_t>(k - 1)];
    if (!slot.visible || slot.place <= 0) continue;
    const int item = ItemHoldingPlace(tree_, slot.place, novelLength);
    if (item < 1) continue;
    std::string label = BookmarkLabel(item, ItemText(item));
    // Unchanged labels stage nothing, so a new split that moves no bookmark neither writes the
    // file nor redraws the menu.
    if (label == slot.caption) continue;
    slot.caption = std::move(label);
    Stage(k, slot, changes);
  }
  if (changes.empty()) return;
  WriteSettings(settingsPath_, keys::kBookmarkSection, changes);
  Show();
}

bool Bookmarks::ReplaceAll(const std::vector<std::string>& labels) {
  // One write of the whole section: removing every key first and writing the labels back
  // one by one would lose them all to a crash in between. Each label keeps its place.
  const BookmarkSlots before = slots_;
  // Looks places up in the copy taken before the loop overwrites slots_. A label listed twice
  // takes the place of the first match, and a new label gets 0, which means the label alone.
  auto placeOf = [&](const std::string& label) -> int64_t {
    for (const BookmarkSlot& slot : before)
      if (slot.caption == label) return slot.place;
    return 0;
  };
  std::vector<SettingChange> changes;
  size_t n = std::min(labels.size(), static_cast<size_t>(kBookmarkSlotCount));
  for (int k = 1; k <= kBookmarkSlotCount; ++k) {
    const size_t j = static_cast<size_t>(k - 1);
    if (j < n) {
      slots_[j] = BookmarkSlot{labels[j], true, true, placeOf(labels[j])};
      Stage(k, slots_[j], changes);
    } else {
      slots_[j] = BookmarkSlot{};
      // Slots past the list stage both keys without a value, so the labels beyond the new set are
      // cleared in the same write.
      changes.push_back({SlotKey(k), std::nullopt});
      changes.push_back({PlaceKey(k), std::nullopt});
    }
  }
  const bool saved = WriteSettings(settingsPath_, keys::kBookmarkSection, changes);
  if (n == 0) SetEmptyState();
  Show();
  return saved;
}

std::vector<std::string> Bookmarks::ListedLabels() const {
  std::vector<std::string> labels;
  for (const BookmarkSlot& slot : slots_)
    if (slot.visible && slot.enabled) labels.push_back(slot.caption);
  return labels;
}

}  // namespace vm
