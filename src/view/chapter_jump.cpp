/*
 * Turns the text typed into the jump box into a list of tree items, reading it first as a heading
 * number and then as words. Build reads every tree item once. It records each item's heading
 * number and unit and whether the item has a parent. It also records where the item's text starts
 * in one block of folded texts, each ending in '\n'. Find compares the typed number with the
 * stored numbers and otherwise scans that block, mapping each hit back to its item. Build must run
 * before Find.
 */
#include "view/chapter_jump.h"

#include <algorithm>

#include "core/text.h"
#include "pagination/heading_number.h"
#include "view/chinese_conversion.h"

namespace vm {

namespace {

// Leading blanks go through SkipHeadingBlanks; at the end, ASCII spaces and tabs are stripped
// before two-byte ideographic spaces.
std::string_view TrimBlanks(std::string_view s) {
  s.remove_prefix(SkipHeadingBlanks(s));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (s.size() >= 2 && s.substr(s.size() - 2) == "　") s.remove_suffix(2);
  return s;
}

}  // namespace

// Tries three readings, each of which must use up the whole trimmed text: a bare number (unit
// stays -1), a full heading form that also gives the unit, and "第" followed by a bare number.
// "12abc" fails all three.
bool ReadJumpNumber(std::string_view typed, int64_t& number, int& unit) {
  typed = TrimBlanks(typed);
  if (typed.empty()) return false;
  size_t used = 0;
  bool defaults = true;
  unit = -1;
  number = ParseHeadingNumber(typed, used, defaults);
  if (used > 0 && used == typed.size()) return true;
  HeadingNumber heading;
  if (ReadHeadingNumber(typed, heading) && heading.end == typed.size()) {
    number = heading.number;
    unit = heading.unit;
    return true;
  }
  const std::string_view di = "第";
  if (typed.substr(0, di.size()) == di) {
    number = ParseHeadingNumber(typed.substr(di.size()), used, defaults);
    return used > 0 && di.size() + used == typed.size();
  }
  return false;
}

// Converts to simplified, then folds ASCII bytes one by one; a byte of 0x80 or above is taken with
// the next byte as one character, so a trail byte is never folded as ASCII. The byte length stays,
// which keeps starts_ valid for folded_.
std::string FoldForJump(std::string_view text) {
  std::string out = ToSimplified(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      out[i] = FoldAscii(out[i]);
      continue;
    }
    // A lead byte with no trail byte ends the walk and stays as it is.
    if (i + 1 >= out.size()) break;
    // Full-width Ａ..Ｚ to ａ..ｚ.
    const auto trail = static_cast<unsigned char>(out[i + 1]);
    if (c == 0xA3 && trail >= 0xC1 && trail <= 0xDA) out[i + 1] = static_cast<char>(trail + 0x20);
    ++i;
  }
  return out;
}

// A number and unit of -1 mean the item's text carries no heading number.
void ChapterJumpIndex::Build(const ChapterTree& tree) {
  count_ = tree.Count();
  clearCount_ = tree.ClearCount();
  starts_.assign(static_cast<size_t>(count_), 0);
  numbers_.assign(static_cast<size_t>(count_), -1);
  units_.assign(static_cast<size_t>(count_), -1);
  chapters_.assign(static_cast<size_t>(count_), false);
  std::string texts;
  for (int i = 0; i < count_; ++i) {
    const ChapterTreeItem item = tree.Item(i);
    // Offsets rise with i, which the upper_bound in Find relies on.
    starts_[static_cast<size_t>(i)] = static_cast<uint32_t>(texts.size());
    texts += item.text;
    texts += '\n';
    HeadingNumber heading;
    if (ReadHeadingNumber(item.text, heading)) {
      numbers_[static_cast<size_t>(i)] = heading.number;
      units_[static_cast<size_t>(i)] = static_cast<int8_t>(heading.unit);
    }
    chapters_[static_cast<size_t>(i)] = item.parent != kNoParent;
  }
  // One conversion for the whole block; a line break keeps each text's characters apart.
  folded_ = FoldForJump(texts);
  built_ = true;
}

// Among headings of the typed unit, or items with a parent when no unit was typed, finds the
// highest number. It says nothing when there is none or the typed number is not above it: typed
// 200 with a highest of 312 gives an empty status.
std::string ChapterJumpIndex::PastTheLast(int64_t number, int unit) const {
  int64_t last = -1;
  int lastUnit = unit;
  for (size_t i = 0; i < numbers_.size(); ++i) {
    if (numbers_[i] < 0 || (unit >= 0 ? units_[i] != unit : !chapters_[i]) || numbers_[i] <= last) continue;
    last = numbers_[i];
    lastUnit = units_[i];
  }
  if (last < 0 || number <= last) return {};
  // A unit outside 0..kUnitJuan is named "章".
  const std::string name(lastUnit >= 0 && lastUnit <= kUnitJuan ? HeadingUnitChar(lastUnit) : "章");
  // Two short lines: the box is as narrow as the tree.
  return "没有第" + std::to_string(number) + name + "\n最后一" + name + "是第" + std::to_string(last) + name;
}

ChapterJumpResult ChapterJumpIndex::Find(std::string_view typed) const {
  ChapterJumpResult result;
  int64_t number = 0;
  int unit = -1;
  if (ReadJumpNumber(typed, number, unit)) {
    for (int i = 0; i < count_; ++i) {
      const auto at = static_cast<size_t>(i);
      // With no typed unit, a heading of any unit matches.
      if (numbers_[at] != number || (unit >= 0 && units_[at] != unit)) continue;
      result.items.push_back(i);
      // With a unit typed, the first match is chosen; without one, the first item that has a
      // parent.
      if (result.chosen < 0 && (unit >= 0 || chapters_[at])) result.chosen = i;
    }
    if (!result.items.empty()) {
      // Only parentless items matched, such as a volume, so the first of them is chosen.
      if (result.chosen < 0) result.chosen = result.items.front();
      result.byNumber = true;
      return result;
    }
    // The number still falls through to the word search, keeping this status.
    result.status = PastTheLast(number, unit);
  }

  const std::string sought = FoldForJump(TrimBlanks(typed));
  // An empty text lists every item with nothing chosen; a text holding '\n' could only match
  // across two items, so it lists nothing.
  if (sought.empty() || sought.find('\n') != std::string::npos) {
    if (sought.empty()) {
      result.items.resize(static_cast<size_t>(count_));
      for (int i = 0; i < count_; ++i) result.items[static_cast<size_t>(i)] = i;
    }
    return result;
  }
  for (size_t hit = FindAtCharStart(folded_, sought, 0); hit != std::string::npos;) {
    // The first start past the hit, minus one, is the item holding it: starts {0,5,12} and hit 7
    // give item 1.
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), static_cast<uint32_t>(hit));
    const int item = static_cast<int>(next - starts_.begin()) - 1;
    result.items.push_back(item);
    // The next item's text starts a new walk: a hit there is looked for from its start.
    if (next == starts_.end()) break;
    hit = FindAtCharStart(folded_, sought, *next);
  }
  if (!result.items.empty()) result.chosen = result.items.front();
  return result;
}

}  // namespace vm
