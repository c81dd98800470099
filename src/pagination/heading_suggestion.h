// Which headings a novel uses, found in one pass over its text when it is met for the first
// time, and the pagination settings that fit them: the method and the page and volume
// expressions the FirstOpenDialog preselects and `velmoratxt-cli suggest` prints.
//
// A heading is a line (after leading blanks) that begins with 第 + number + one of
// 章回节集部篇卷, with 卷 + number, or with "Chapter N" / "CHAPTER N"; numbers in Chinese
// numerals or in half- or full-width digits. Each form is scored by how many lines it
// matches, how regularly its numbers go up, and how evenly it is spread over the text.
// What is offered is checked against the text with the very expressions offered, as the
// splitting will match them (bytes, not numbers): the page form's expression must find
// headings, and a volume form is offered only when its matches behave as volumes (at least
// two, their numbers going up, each followed by chapter headings, no chapter before the
// first); otherwise "直接分页", and "按字数分" when no chapter form finds anything. A table
// of contents at the start (FindTableOfContents with the offered expressions) is reported and
// offered to be kept as one item; the counts leave it out. GB18030 texts.
#pragma once

#include <string>
#include <string_view>

#include "pagination/chapter_check.h"
#include "pagination/tree_builder.h"

namespace vm {

struct HeadingSuggestion {
  std::string method;            // "直接分页", "支持分卷" or "按字数分"
  std::string pageExpression;    // empty for "按字数分"
  std::string volumeExpression;  // empty unless "支持分卷"
  int chapters = 0;              // chapter items the split makes, the table of contents left out
  int volumes = 0;               // volume items the split makes ("支持分卷")
  int contentsLines = 0;         // chapters listed in a table of contents at the start, 0: none
  bool skipContents = false;     // there is such a table: keep it as one item
  ChapterCheckCounts check;      // the chapter check of the split these settings make
};

HeadingSuggestion SuggestHeadings(std::string_view text);

// The settings the FirstOpenDialog preselects for a suggestion: its method, its expressions
// where it gives them (`programWide`'s otherwise), the program-wide page size and the table of
// contents box.
NovelSettings SuggestedSettings(const HeadingSuggestion& suggestion, NovelSettings programWide);

// What the FirstOpenDialog shows: "找到 1 203 个章节标题，12 个分卷",
// "找到 80 个章节标题，开头有 40 章的目录", "没有找到章节标题，建议按字数分页"; when the chapter
// check finds something, a second line after "\n": "章节检查：缺3章，重复1章".
std::string SuggestionSummary(const HeadingSuggestion& suggestion);

}  // namespace vm
