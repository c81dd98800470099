#include "view/reading_place.h"

#include <algorithm>

#include "core/text.h"
#include "view/page_renderer.h"

namespace vm {

namespace {

constexpr std::string_view kMarkupSpace = "@空格@";

bool IsFourByteChar(std::string_view s, size_t i) {
  return i + 3 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x30 &&
         static_cast<unsigned char>(s[i + 1]) <= 0x39;
}

// Walks the characters of a built text as the view counts them: `visit(byte, offset)` for
// each, until it answers false; returns the offset after the last one visited.
template <typename Visit>
int WalkViewCharacters(std::string_view builtText, size_t end, Visit visit) {
  int offset = 0;
  size_t i = 0;
  while (i < end) {
    const auto b = static_cast<unsigned char>(builtText[i]);
    if (b == '\r' || b == '\n') {  // a line break is an element, no text
      ++i;
      continue;
    }
    size_t width = 1;
    int units = 1;
    if (builtText.substr(i, kMarkupSpace.size()) == kMarkupSpace) {
      width = kMarkupSpace.size();  // shown as one space
    } else if (IsLeadByte(b)) {
      if (IsFourByteChar(builtText, i)) {
        width = 4;
        units = b >= 0x90 ? 2 : 1;  // beyond the BMP: a surrogate pair
      } else {
        width = 2;
      }
    }
    if (!visit(i, offset)) return offset;
    offset += units;
    i += width;
  }
  return offset;
}

}  // namespace

int TextOffsetAtByte(std::string_view builtText, size_t byte) {
  int found = -1;
  const int after = WalkViewCharacters(builtText, builtText.size(), [&](size_t i, int offset) {
    if (i < byte) return true;
    found = offset;
    return false;
  });
  return found >= 0 ? found : after;
}

size_t ByteAtTextOffset(std::string_view builtText, int offset) {
  size_t found = builtText.size();
  WalkViewCharacters(builtText, builtText.size(), [&](size_t i, int at) {
    if (at < offset) return true;
    found = i;
    return false;
  });
  return found;
}

PagePlaces::PagePlaces(std::string_view builtText, const std::vector<int32_t>& origin, int64_t base) : base_(base) {
  // The bar after the text is the program's own; a place never lies in it.
  const size_t end = std::min({SubPageBarStart(builtText), builtText.size(), origin.size()});
  WalkViewCharacters(builtText, end, [&](size_t i, int offset) {
    chars_.push_back({offset, origin[i]});
    return true;
  });
}

int64_t PagePlaces::NovelPositionAt(int offset) const {
  if (offset <= 0 || chars_.empty()) return base_;
  auto it =
      std::upper_bound(chars_.begin(), chars_.end(), offset, [](int value, const Char& c) { return value < c.offset; });
  if (it != chars_.begin()) --it;
  for (auto at = it; at != chars_.end(); ++at)
    if (at->source >= 0) return base_ + at->source;
  for (auto at = it; at != chars_.begin();) {
    --at;
    if (at->source >= 0) return base_ + at->source;
  }
  return base_;
}

int PagePlaces::TextOffsetOf(int64_t position) const {
  const int64_t source = position - base_;
  bool before = false;  // a character of the novel was passed
  int last = 0;
  for (const Char& c : chars_) {
    if (c.source < 0) continue;
    // The first character shown stands for the top of the page, title included.
    if (c.source >= source) return before ? c.offset : 0;
    before = true;
    last = c.offset;
  }
  return last;
}

int ItemHoldingPlace(const ChapterTree& tree, int64_t position, size_t novelLength) {
  const int count = tree.Count();
  if (count < 2 || position < 1 || position > static_cast<int64_t>(novelLength)) return -1;
  int found = 1;
  for (int i = 1; i < count; ++i) {
    const int64_t start = tree.Item(i).position;
    if (start >= 1 && start <= position) found = i;
  }
  return found;
}

}  // namespace vm
