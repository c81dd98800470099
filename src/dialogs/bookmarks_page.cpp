/*
 * Works on a copy of the bookmark labels in BookmarksPageState. SelectBookmark reads a label back
 * into its volume and title. DeleteSelectedBookmark and ClearBookmarkList change only the copy,
 * and ConfirmBookmarksPage hands that copy to Bookmarks.
 */
#include "dialogs/bookmarks_page.h"

namespace vm {

BookmarksPageState FillBookmarksPage(const Bookmarks& bookmarks, bool menuEnabled) {
  BookmarksPageState page;
  page.enabled = menuEnabled;
  // A disabled page keeps an empty list.
  if (menuEnabled) page.list = bookmarks.ListedLabels();
  return page;
}

void SelectBookmark(BookmarksPageState& page, int index, const Bookmarks& bookmarks, UserPrompt& prompt) {
  // The fields are cleared before the range check, so an index of -1 or past the end leaves the
  // page with no selection.
  page.selected = -1;
  page.volume.clear();
  page.chapter.clear();
  if (index < 0 || index >= static_cast<int>(page.list.size())) return;
  page.selected = index;
  BookmarkTarget target;
  if (!ParseBookmarkLabel(page.list[static_cast<size_t>(index)], target)) {
    prompt.Ask(kBadBookmarkMessage, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  page.volume = bookmarks.ItemText(bookmarks.ParentOf(target.index));
  page.chapter = target.title;
}

void DeleteSelectedBookmark(BookmarksPageState& page) {
  if (page.selected < 0 || page.selected >= static_cast<int>(page.list.size())) return;
  page.list.erase(page.list.begin() + page.selected);
  page.selected = -1;
  page.volume.clear();
  page.chapter.clear();
}

void ClearBookmarkList(BookmarksPageState& page) {
  page.list.clear();
  page.selected = -1;
  page.volume.clear();
  page.chapter.clear();
}

bool ConfirmBookmarksPage(const BookmarksPageState& page, Bookmarks& bookmarks) {
  // Short-circuit: a disabled page returns true without calling ReplaceAll.
  return !page.enabled || bookmarks.ReplaceAll(page.list);
}

}  // namespace vm
