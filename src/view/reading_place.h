// The exact reading place: the byte position in the novel text of the first line visible at
// the top of the page. The page view speaks of places as text offsets inside the element
// "BookContent" (characters of its text as the engine counts them: UTF-16 units, line breaks
// none); PagePlaces maps between the two for the page on display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pagination/chapter_tree.h"

namespace vm {

class PagePlaces {
 public:
  PagePlaces() = default;
  // `builtText` as BuildPage made it, `origin` its sources, `base` the 1-based novel position
  // of the source's first byte.
  PagePlaces(std::string_view builtText, const std::vector<int32_t>& origin, int64_t base);

  // The novel position of the character at text offset `offset` (0: the top of the page, the
  // page's first byte). A character the program added (an indent) stands for the novel
  // character after it.
  int64_t NovelPositionAt(int offset) const;
  // The text offset of the first character at or after novel position `position`; 0 when it
  // lies before the first character shown, the last offset when after the last.
  int TextOffsetOf(int64_t position) const;

  int64_t base() const { return base_; }

 private:
  struct Char {
    int offset;      // text offset in the view
    int64_t source;  // 0-based offset in the page's source, -1 when the program added it
  };
  std::vector<Char> chars_;
  int64_t base_ = 0;
};

// The text offset (see above) of the character that begins at byte `byte` of a built page's
// text, or of the first one after it (the offset past the last character at its end).
int TextOffsetAtByte(std::string_view builtText, size_t byte);
// The first byte of the character at text offset `offset` of a built page's text (the
// text's length past its last character).
size_t ByteAtTextOffset(std::string_view builtText, int offset);

// The item whose page holds novel position `position` (1-based): the last item from 1 on
// whose page starts at or before it (item 1 when none does); -1 for an empty tree or a
// position outside 1..`novelLength`.
int ItemHoldingPlace(const ChapterTree& tree, int64_t position, size_t novelLength);

}  // namespace vm
