// Reading the number of a heading line: "第1024章", "第一千零二十四回", "第１０２４节",
// "卷三", "Chapter 12". The heading suggestion scores the forms of a novel by these numbers,
// the chapter check compares them, and the jump box reads what the reader types with them.
// GB18030 texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vm {

// The forms a numbered heading takes: 第 + number + 章回节集部篇卷, 卷 + number, "Chapter N"
// and "CHAPTER N".
enum HeadingUnit : int {
  kUnitZhang,
  kUnitHui,
  kUnitJie,
  kUnitJi,
  kUnitBu,
  kUnitPian,
  kUnitJuan,
  kUnitBareJuan,
  kUnitChapter,
  kUnitChapterUpper,
  kHeadingUnitCount
};

// The unit's character after the number of a "第X" form ("章"), empty for the other forms.
std::string_view HeadingUnitChar(int unit);
// Units that usually name volumes rather than chapters: 集, 部, 卷 and bare 卷.
bool IsVolumeHeadingUnit(int unit);

// A number at the start of `s`: half- or full-width digits, or Chinese numerals (一千零二十四,
// 一○二四, 两百, 三万); its byte length in `used` (0: none, and -1 is returned).
// `defaultDigits`: the default X definition takes it (only its characters, at most ten bytes).
int64_t ParseHeadingNumber(std::string_view s, size_t& used, bool& defaultDigits);

// Leading blanks of a line: ASCII blanks, tabs and full-width blanks; their byte length.
// Inline: the heading suggestion calls it for every line of a novel.
inline size_t SkipHeadingBlanks(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (i + 1 < line.size() && line[i] == '\xA1' && line[i + 1] == '\xA1') {  // "　"
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

struct HeadingNumber {
  int unit = kUnitZhang;
  int64_t number = 0;
  size_t end = 0;             // bytes of `line` read: blanks, the number and the unit
  bool blankAfter = false;    // an ASCII or full-width blank follows the unit
  bool defaultDigits = true;  // the default X definition takes its number
};

// The numbered heading `line` begins with (after leading blanks), if any.
bool ReadHeadingNumber(std::string_view line, HeadingNumber& heading);

}  // namespace vm
