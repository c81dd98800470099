// Jumping to a chapter ("跳转到章节…", Ctrl+G): what the box over the tree shows for what the
// reader types into it.
//   * A number ("1024", "一千零二十四", "１０２４", "第1024章", "第1024"): the items whose
//     heading carries that number, read as the heading suggestion reads it; with a unit
//     ("第3卷") only headings of that form. The first of them that is a chapter is chosen.
//     When no heading carries it, the number is looked for as words.
//   * Words: the items whose text holds them, letters in either case (ASCII and full-width),
//     simplified and traditional characters alike (both sides converted to simplified
//     character by character); the first is chosen.
// The index is built once per split (the folded texts of all items in one block) so that each
// keystroke is one scan of that block. GB18030 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pagination/chapter_tree.h"

namespace vm {

struct ChapterJumpResult {
  std::vector<int> items;  // in the order of the tree
  int chosen = -1;         // what Enter shows; -1: nothing matches
  bool byNumber = false;   // the items carry the typed number
  // What the box says under the typed text: a number past the last heading's
  // ("没有第600章\n最后一章是第312章", two lines); empty otherwise. GB18030.
  std::string status;
};

// The number a jump box text stands for: a number alone or a heading's "第N" with or without
// its unit (blanks around it allowed). `unit` is -1 when none was typed.
bool ReadJumpNumber(std::string_view typed, int64_t& number, int& unit);

// The text folded for the comparison: simplified characters, letters in lower case; the byte
// length stays.
std::string FoldForJump(std::string_view text);

class ChapterJumpIndex {
 public:
  // Reads the items of `tree` (texts, heading numbers); the tree may change afterwards, the
  // index then answers for the items it read (see Fits).
  void Build(const ChapterTree& tree);
  // Built from this tree as it is now: same split, same number of items.
  bool Fits(const ChapterTree& tree) const {
    return built_ && clearCount_ == tree.ClearCount() && count_ == tree.Count();
  }
  ChapterJumpResult Find(std::string_view typed) const;
  int Count() const { return count_; }

 private:
  // The status for a number no heading carries: said when it lies past the highest number of
  // the headings it was looked for among (chapters, or the typed unit's headings).
  std::string PastTheLast(int64_t number, int unit) const;

  std::string folded_;            // every item's folded text followed by '\n'
  std::vector<uint32_t> starts_;  // of each item's text in folded_
  std::vector<int64_t> numbers_;  // heading number, -1: none
  std::vector<int8_t> units_;
  std::vector<bool> chapters_;  // the item is a child (not a root such as a volume)
  uint64_t clearCount_ = 0;
  int count_ = 0;
  bool built_ = false;
};

}  // namespace vm
