// The settings dialog's page "书签": the bookmarks of the open novel as a list that can be
// looked at, thinned out or cleared; OK makes the list the novel's bookmarks, Cancel keeps
// them as they were. GB18030 texts.
#pragma once

#include <string>
#include <vector>

#include "core/ports.h"
#include "view/bookmarks.h"

namespace vm {

inline constexpr const char* kBadBookmarkMessage = "错误的书签内容！";

struct BookmarksPageState {
  bool enabled = false;  // false while no novel is open: the controls are disabled
  std::vector<std::string> list;
  int selected = -1;
  std::string volume;   // "编辑框_书签_卷名": the parent item of the selected bookmark's item
  std::string chapter;  // "编辑框_书签_节名": the selected bookmark's title
};

// Filled each time the page is shown; `menuEnabled` is the state of the menu "书签(&M)".
BookmarksPageState FillBookmarksPage(const Bookmarks& bookmarks, bool menuEnabled);

// A list item selected: shows its volume and title, or reports a label it cannot read.
void SelectBookmark(BookmarksPageState& page, int index, const Bookmarks& bookmarks, UserPrompt& prompt);

// "删除选中书签" (nothing when no item is selected) and "清空书签".
void DeleteSelectedBookmark(BookmarksPageState& page);
void ClearBookmarkList(BookmarksPageState& page);

// OK on this page. A disabled page (no novel open) stores nothing, so it can never wipe the
// bookmarks of a novel that is still being opened.
// False when the novel's settings file could not be written.
bool ConfirmBookmarksPage(const BookmarksPageState& page, Bookmarks& bookmarks);

}  // namespace vm
