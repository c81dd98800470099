// The chapter check: what the numbers of a novel's headings say about the text. Scraped and
// pirated novels often miss chapters, repeat them, mix their order or hold a chapter that is
// only a stub; the check reads the number of every heading (as the heading suggestion reads
// it) and reports
//   missing   numbers skipped in a run of headings ("缺第57章", "缺第57章至第59章"),
//   repeated  a number standing more than once ("第120章 出现2次"),
//   order     a heading out of the order of the others ("第9章排在第3章与第4章之间"),
//   short     a chapter under a tenth of the median length of the chapters.
// Headings are compared within their parent item and their form (第X章 apart from 第X节), in
// the order of the text; a heading numbered 0 or 1 after a higher number starts a new run, as
// books that number their chapters within each part do. The order is that of the longest run
// of numbers going up: what does not belong to it is out of order, and a gap inside it is
// missing unless the number stands elsewhere. Headings without a number (序章, 番外, size
// pages, "目录") take no part. GB18030 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pagination/chapter_tree.h"

namespace vm {

enum class ChapterFindingKind { Missing, Repeated, Order, Short };

struct ChapterFinding {
  ChapterFindingKind kind = ChapterFindingKind::Missing;
  int item = -1;  // the heading at the finding's place: the one after a gap, the second of a repeat
  // Missing: the numbers missing in this gap; repeated: how often the number stands; else 1.
  int64_t count = 1;
  std::string detail;  // one line, GB18030
};

// One numbered heading of a split, in the order of the text.
struct CheckedHeading {
  int item = -1;
  int group = kNoParent;  // headings are compared with the others of their group (the parent item)
  int unit = 0;           // HeadingUnit
  bool chapter = false;   // its length is compared (volume roots are not)
  int64_t number = 0;
  int64_t length = 0;  // bytes of its page
};

// Findings ordered by their item, then by kind.
std::vector<ChapterFinding> CheckHeadings(const std::vector<CheckedHeading>& headings);

// The headings of a tree built from a novel text of `textSize` bytes: every item whose text
// reads as a numbered heading; a page runs to the next item's position (the last to the end).
std::vector<CheckedHeading> TreeHeadings(const ChapterTree& tree, size_t textSize);

inline std::vector<ChapterFinding> CheckChapterTree(const ChapterTree& tree, size_t textSize) {
  return CheckHeadings(TreeHeadings(tree, textSize));
}

struct ChapterCheckCounts {
  int64_t missing = 0;  // chapters
  int64_t repeated = 0;
  int64_t order = 0;
  int64_t shortChapters = 0;
  bool Any() const { return missing + repeated + order + shortChapters > 0; }
};

ChapterCheckCounts CountFindings(const std::vector<ChapterFinding>& findings);

// "章节检查：缺3章，重复1章" (the kinds found, in this order: 缺, 重复, 乱序, 过短); empty when
// nothing was found.
std::string ChapterCheckSummary(const ChapterCheckCounts& counts);

// "missing", "repeated", "order", "short": the names velmoratxt-cli check prints.
std::string_view FindingKindName(ChapterFindingKind kind);
// "缺章", "重复", "乱序", "过短": the names the window shows (GB18030).
std::string_view FindingKindLabel(ChapterFindingKind kind);

}  // namespace vm
