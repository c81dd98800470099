// Finding a text in the whole novel: the scans themselves, the search over what the pages show
// from the reader's place, and which item's page and SubPage show a hit. No window is involved; the
// command that shows and marks the hit lives in view/content_find.h.
//
// Texts are GB18030 bytes; positions are 1-based byte positions in the novel text, 64-bit,
// -1 meaning "not found". A hit begins only where a character of the walk begins, exactly
// as TextFind and TextFindLast find it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/chinese_conversion.h"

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

// The novel as the find sees it: what each page shows, read through the same cut and the
// same layout, junk filter and conversion as the page view.
struct FindScope {
  std::string_view novelText;
  const ChapterTree& tree;
  std::string_view method;  // the novel's "分页方式"
  PageStore& store;         // the pages of "按字数分" and under "序"
  ConversionMode conversion = ConversionMode::Unchanged;
  std::vector<std::string> junkPhrases;  // none while the filter is off
};

// The 1-based novel position of the first byte of `item`'s page (the first byte of the novel
// for item 1), or -1 when the item has no page.
int64_t PageStartOf(const FindScope& scope, int item);

struct BookHit {
  int64_t position = -1;  // 1-based novel position of the hit's first shown byte; -1: nothing found
  int item = -1;          // the item whose page shows it
};

// One whole-book search over the text as the pages show it (each page's title, then its text
// laid out, filtered and converted). Downward: the first hit at or after the novel position
// `place` (after it when `pastPlace`: a find going on from its last hit); upward: the last
// hit before it. A hit is placed at the novel byte behind its first shown byte.
BookHit FindFromPlace(const FindScope& scope, std::string_view sought, int64_t place, bool upward, bool caseSensitive,
                      bool pastPlace = false);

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
