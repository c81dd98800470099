// Finding a text in the whole novel: where a search starts from the selected ChapterTree item,
// the scans themselves, and which item's page holds a hit. No window is involved; the
// command that shows and marks the hit lives in view/content_find.h.
//
// Texts are GB18030 bytes; positions are 1-based byte positions in the novel text, 64-bit,
// -1 meaning "not found". A hit begins only where a character of the walk begins, exactly
// as TextFind and TextFindLast find it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pagination/chapter_tree.h"

namespace vm {

// What the FindDialog asks for and what the last whole-book find found.
struct FindRequest {
  bool wholeBook = false;      // "全文查找" (otherwise "当前页")
  std::string text;            // emptied when the dialog opens; empty: nothing to find
  int64_t position = -1;       // the last whole-book hit, -1 when none
  bool caseSensitive = false;  // "区分大小写"
  bool upward = false;         // "向上" (otherwise "向下")
};

// The first occurrence at or after `start` (the walk begins there), as TextFind; -1 when none
// or when `sought` is empty. Without `caseSensitive`, ASCII letters compare without regard
// to case.
int64_t FindForward(std::string_view text, std::string_view sought, int64_t start, bool caseSensitive);

// The last occurrence lying wholly before position `before` (the walk begins at the first
// byte), as TextFindLast; -1 when none or when `sought` is empty.
int64_t FindBackward(std::string_view text, std::string_view sought, int64_t before, bool caseSensitive);

// Where a whole-book search from the selected item `selected` (-1: none) starts. Downward:
// at the page of item s-1, or of s itself when s is below 2 (the first byte for an item
// without a position). Upward: before the page of item s+1, or of s when s is the last item
// (after the end of the text for an item without a position), so the page on display is
// searched first, from its end backwards.
int64_t FindStart(const ChapterTree& tree, int selected, bool upward);

// The item whose page holds position `position`: the last item, in tree order, whose
// position is at or before it; -1 when none (a hit before the first heading).
int ItemHolding(const ChapterTree& tree, int64_t position);

struct BookHit {
  int64_t position = -1;  // -1: nothing found
  int item = -1;          // the item to select; -1: the selection stays
};

// One whole-book search: from the selected item's starting point, or, when `after` is a
// position, from just past that earlier hit in the same direction.
BookHit FindInNovel(std::string_view novelText, const ChapterTree& tree, int selected, std::string_view sought,
                    bool upward, bool caseSensitive, int64_t after = -1);

// The SubPage (from 1) of a page that shows byte `offset` (0-based in `pageText`), and where
// that SubPage starts in `pageText`, when showing the page cuts it into SubPages; number 0
// (start 0) when it does not.
struct SubPagePlace {
  int number = 0;
  size_t start = 0;
};
SubPagePlace SubPageHolding(std::string_view pageText, int64_t offset);

// How many occurrences of `sought` (ASCII letters without regard to case unless
// `caseSensitive`) begin in `text` before byte `end` (0-based): the number of marks in front
// of a hit.
int OccurrencesBefore(std::string_view text, std::string_view sought, int64_t end, bool caseSensitive = false);

}  // namespace vm
