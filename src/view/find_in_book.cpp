#include "view/find_in_book.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "pagination/size_pagination.h"
#include "view/page_renderer.h"

namespace vm {
namespace {

// Folded copies are made a piece at a time, so a search near the start of a long novel
// never copies the whole of it.
constexpr size_t kChunk = size_t{1} << 16;

bool HasLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string Folded(std::string_view s) {
  std::string out(s);
  FoldAsciiInPlace(out);
  return out;
}

// Calls `onHit(q)` for each occurrence of `needle` in text[lo, hi) in order (q 0-based in
// `text`), comparing folded bytes when `fold`; stops when onHit returns false.
template <typename OnHit>
void ForEachCandidate(std::string_view text, std::string_view needle, size_t lo, size_t hi, bool fold,
                      std::string& buffer, OnHit onHit) {
  const char* hay = text.data() + lo;
  size_t size = hi - lo;
  if (fold) {
    buffer.assign(hay, size);
    FoldAsciiInPlace(buffer);
    hay = buffer.data();
  }
  for (size_t off = 0; off + needle.size() <= size;) {
    const void* hit = memmem(hay + off, size - off, needle.data(), needle.size());
    if (!hit) return;
    size_t at = static_cast<size_t>(static_cast<const char*>(hit) - hay);
    if (!onHit(lo + at)) return;
    off = at + 1;
  }
}

}  // namespace

int64_t FindForward(std::string_view text, std::string_view sought, int64_t start, bool caseSensitive) {
  const size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
  const size_t n = sought.size();
  if (n == 0 || from >= text.size() || n > text.size() - from) return -1;
  const bool fold = !caseSensitive && HasLetter(sought);
  if (!fold) {
    size_t q = FindAtCharStart(text, sought, from);
    return q == std::string_view::npos ? -1 : static_cast<int64_t>(q) + 1;
  }
  const std::string needle = Folded(sought);
  std::string buffer;
  size_t known = from;
  int64_t found = -1;
  for (size_t lo = from; found < 0 && lo + n <= text.size();) {
    const size_t hi = std::min(text.size(), lo + kChunk + n - 1);
    ForEachCandidate(text, needle, lo, hi, fold, buffer, [&](size_t q) {
      if (IsWalkCharStart(text, known, q)) {
        found = static_cast<int64_t>(q) + 1;
        return false;
      }
      known = q + 1;  // q is a second byte, so the next byte starts a character
      return true;
    });
    if (hi == text.size()) break;
    lo = hi - (n - 1);  // every hit lying wholly before hi has been seen
  }
  return found;
}

int64_t FindBackward(std::string_view text, std::string_view sought, int64_t before, bool caseSensitive) {
  const size_t n = sought.size();
  if (n == 0 || before <= 1) return -1;
  const size_t window = std::min(text.size(), static_cast<size_t>(before - 1));
  if (n > window) return -1;
  const bool fold = !caseSensitive && HasLetter(sought);
  const std::string needle = fold ? Folded(sought) : std::string(sought);
  std::string buffer;
  // Pieces from the end backwards; in each, the last hit at a character start wins.
  for (size_t hi = window; hi >= n;) {
    const size_t lo = hi > kChunk + n ? hi - kChunk - n : 0;
    int64_t last = -1;
    ForEachCandidate(text, needle, lo, hi, fold, buffer, [&](size_t q) {
      if (IsWalkCharStart(text, 0, q)) last = static_cast<int64_t>(q) + 1;
      return true;
    });
    if (last > 0) return last;
    if (lo == 0) break;
    hi = lo + n - 1;  // hits starting before lo end at most here
  }
  return -1;
}

int64_t FindStart(const ChapterTree& tree, int selected, bool upward) {
  const int count = tree.Count();
  if (count == 0) return upward ? INT64_MAX : 1;
  int a;
  if (upward)
    a = selected >= count - 1 ? selected : selected + 1;
  else
    a = selected < 2 ? selected : selected - 1;
  a = std::clamp(a, 0, count - 1);
  const int64_t position = tree.Item(a).position;
  if (position >= 1) return position;
  return upward ? INT64_MAX : 1;
}

int ItemHolding(const ChapterTree& tree, int64_t position) {
  int holder = -1;
  for (int i = 0; i < tree.Count(); ++i) {
    const int64_t p = tree.Item(i).position;
    if (p >= 1 && p <= position) holder = i;
  }
  return holder;
}

BookHit FindInNovel(std::string_view novelText, const ChapterTree& tree, int selected, std::string_view sought,
                    bool upward, bool caseSensitive, int64_t after) {
  BookHit hit;
  int64_t start;
  if (after >= 1)
    start = upward ? after : after + static_cast<int64_t>(sought.size());
  else
    start = FindStart(tree, selected, upward);
  hit.position = upward ? FindBackward(novelText, sought, start, caseSensitive)
                        : FindForward(novelText, sought, start, caseSensitive);
  if (hit.position > 0) hit.item = ItemHolding(tree, hit.position);
  return hit;
}

SubPagePlace SubPageHolding(std::string_view pageText, int64_t offset) {
  SubPagePlace place;
  if (pageText.size() <= kLongPageBytes || offset < 0) return place;
  int n = 0;
  for (size_t c = 1; c <= pageText.size();) {  // the cut of SplitSubPages
    size_t last = PageBoundary(pageText, kSubPageBytes, c);
    ++n;
    if (place.number == 0 && static_cast<size_t>(offset) < last) place = SubPagePlace{n, c - 1};
    c = last + 1;
  }
  return n > 1 ? place : SubPagePlace{};
}

int OccurrencesBefore(std::string_view text, std::string_view sought, int64_t end, bool caseSensitive) {
  int count = 0;
  const std::string_view head = text.substr(0, static_cast<size_t>(std::clamp<int64_t>(end, 0, text.size())));
  for (int64_t at = FindForward(head, sought, 1, caseSensitive); at > 0;
       at = FindForward(head, sought, at + static_cast<int64_t>(sought.size()), caseSensitive))
    ++count;
  return count;
}

}  // namespace vm
