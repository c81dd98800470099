// The bookmarks of the open novel: at most ten labels, most recent first, kept in section
// "书签" of its NovelSettingsFile (keys "书签1".."书签10") and shown in ten items of the menu
// "书签(&M)". The slots below are the working list; the menu mirrors them through
// BookmarkMenuView. All texts are GB18030.
//
// A label is the tree index of the item written with at least five digits, " ※ " and the
// item's text ("00012 ※ 第三章"). Reading takes any number of digits. Beside each label the
// exact place is kept ("书签位置1".."书签位置10": the byte position of the line at the top of
// the page when it was marked), so that following it lands on that line and a new split of
// the novel moves it to the item that holds its text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini_store.h"
#include "core/ports.h"
#include "pagination/chapter_tree.h"

namespace vm {

inline constexpr int kBookmarkSlotCount = 10;
inline constexpr const char* kBookmarkSeparator = " ※ ";
inline constexpr const char* kNoBookmarkCaption = "还没有书签";
inline constexpr int kBookmarkIndexWidth = 5;

struct BookmarkSlot {
  std::string caption;
  bool visible = false;
  bool enabled = false;
  int64_t place = 0;  // 1-based byte position in the novel text; 0: the label alone
};
// Slot 1 (index 0) is the item designed "还没有书签", slots 2..10 the items "mark1".."mark9".
using BookmarkSlots = std::array<BookmarkSlot, kBookmarkSlotCount>;

// The decimal text of `value` padded on the left with "0" to `width` characters; a longer
// text is kept whole (123456 stays "123456"), so every index can be written and found again.
// -1 gives "000-1".
std::string ZeroPad(int64_t value, int width);

// "00012 ※ 第三章".
std::string BookmarkLabel(int index, std::string_view title);

struct BookmarkTarget {
  int index = 0;
  std::string title;
};
// The label's index and title when it has exactly one separator and a title; otherwise
// nothing (an empty title after the separator counts as none).
bool ParseBookmarkLabel(std::string_view label, BookmarkTarget& target);

// The menu that shows the slots.
class BookmarkMenuView {
 public:
  virtual ~BookmarkMenuView() = default;
  virtual void ShowBookmarkSlots(const BookmarkSlots& slots) = 0;
};

// What following a bookmark needs of the chapter tree besides its model.
class BookmarkTree {
 public:
  virtual ~BookmarkTree() = default;
  // The current (selected) item's index, -1 when none.
  virtual int CurrentItem() = 0;
  // Makes item `index` the current one and shows its page.
  virtual void GoToItem(int index) = 0;
  // The reading place at the top of the page on display, 0 when none.
  virtual int64_t CurrentPlace() = 0;
  // Shows the page holding `place` with its line at the top; false when no page holds it.
  virtual bool GoToPlace(int64_t place) = 0;
};

class Bookmarks {
 public:
  // `novelSettingsPath` is read at every operation (it changes with the open novel); all
  // references must outlive the object.
  Bookmarks(const std::string& novelSettingsPath, const ChapterTree& tree, BookmarkTree& current,
            BookmarkMenuView& menu, UserPrompt& prompt);

  // Reloads the slots from the open novel's NovelSettingsFile (the opening calls it).
  void Refresh();
  // "添加(&N)": the current tree item, at the line at the top of its page, becomes the most
  // recent bookmark (nothing happens while no item is current). When the NovelSettingsFile
  // cannot be written, a message says so.
  void Add();
  // Slot k (1..10) chosen: goes to its place, or without one to its item; reports a label
  // that no longer matches the tree and hides the slot until the novel is opened again (the
  // file keeps the label).
  void Follow(int slot);
  // The bookmarks page's OK: the list becomes the whole set of bookmarks, in its order, in
  // one write of the file; each label keeps its place. False when it could not be written
  // (the file keeps its old set).
  bool ReplaceAll(const std::vector<std::string>& labels);
  // After the novel was split (again): every bookmark with a place names the item that holds
  // it now; changed labels are written with their places.
  void FollowText(size_t novelLength);

  const BookmarkSlots& Slots() const { return slots_; }
  // The labels of the visible, enabled slots in slot order.
  std::vector<std::string> ListedLabels() const;

  // Text of tree item `index`; empty for an index that names no item.
  std::string ItemText(int index) const;
  // Parent of tree item `index`; -1 for a top-level item or an index that names no item.
  int ParentOf(int index) const;

 private:
  void SetEmptyState();
  // The keys of slot `slot` (its label and its place, which go together) for one write.
  static void Stage(int slot, const BookmarkSlot& content, std::vector<SettingChange>& changes);
  void Show();

  const std::string& settingsPath_;
  const ChapterTree& tree_;
  BookmarkTree& current_;
  BookmarkMenuView& menu_;
  UserPrompt& prompt_;
  BookmarkSlots slots_;
};

// The message for bookmarks that could not be written into the novel's settings file.
std::string BookmarkNotSavedMessage(std::string_view settingsPath);
// The message of a label that no longer matches its item.
std::string BrokenBookmarkMessage(std::string_view label);

}  // namespace vm
