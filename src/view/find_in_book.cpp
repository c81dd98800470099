#include "view/find_in_book.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "pagination/size_pagination.h"
#include "view/page_navigation.h"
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

namespace {

struct PageSpan {
  int item;
  int64_t first;  // 1-based novel position of the page's first byte
};

std::vector<PageSpan> PagesInTextOrder(const FindScope& scope) {
  std::vector<PageSpan> pages;
  for (int i = 1; i < scope.tree.Count(); ++i)
    if (const int64_t first = PageStartOf(scope, i); first >= 1) pages.push_back({i, first});
  std::stable_sort(pages.begin(), pages.end(), [](const PageSpan& a, const PageSpan& b) { return a.first < b.first; });
  return pages;
}

// Whether the shown text can differ from the page's own bytes around a hit: blanks and line
// breaks are laid out anew, a removed junk phrase joins what stood around it, the novel's
// marker bytes are shown as "?".
bool ShowingMayJoin(const FindScope& scope, std::string_view sought) {
  if (!scope.junkPhrases.empty()) return true;
  for (size_t i = 0; i < sought.size(); ++i) {
    const char c = sought[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '?' || sought.substr(i, 2) == "　") return true;
    if (IsLeadByte(static_cast<unsigned char>(c))) ++i;
  }
  return false;
}

// A quick look at the page's own bytes (converted as shown) before it is laid out: most pages
// hold no hit, and laying every page out would make a find through a long novel slow.
bool PageMayHold(const FindScope& scope, std::string_view raw, std::string_view sought, bool caseSensitive,
                 bool mayJoin) {
  if (mayJoin || FindForward(raw, sought, 1, caseSensitive) > 0) return true;
  return scope.conversion != ConversionMode::Unchanged &&
         FindForward(ConvertForDisplay(raw, scope.conversion), sought, 1, caseSensitive) > 0;
}

// Calls `onHit(position)` for each hit in the shown page in order, with the novel position
// of its first shown byte; stops when onHit returns false.
template <typename OnHit>
void ForEachShownHit(const TrackedText& shown, int64_t textStart, std::string_view sought, bool caseSensitive,
                     OnHit onHit) {
  const int64_t n = static_cast<int64_t>(sought.size());
  for (int64_t at = FindForward(shown.text, sought, 1, caseSensitive); at > 0;
       at = FindForward(shown.text, sought, at + n, caseSensitive)) {
    for (int64_t j = at - 1; j < at - 1 + n; ++j) {
      if (shown.origin[static_cast<size_t>(j)] == kInsertedByte) continue;
      if (!onHit(textStart + shown.origin[static_cast<size_t>(j)])) return;
      break;
    }
  }
}

}  // namespace

int64_t PageStartOf(const FindScope& scope, int item) {
  const PageSource source = PageSourceOf(scope.tree, item, scope.novelText.size(), scope.method);
  if (source.kind == PageSource::Kind::Text) return source.first >= 1 ? source.first : -1;
  if (source.kind == PageSource::Kind::Store)
    return scope.tree.Item(item).position >= 1 ? scope.tree.Item(item).position : -1;
  return -1;
}

BookHit FindFromPlace(const FindScope& scope, std::string_view sought, int64_t place, bool upward, bool caseSensitive,
                      bool pastPlace) {
  BookHit hit;
  if (sought.empty()) return hit;
  const std::vector<PageSpan> pages = PagesInTextOrder(scope);
  // The page holding the place: the last one that starts at or before it.
  const auto after = std::upper_bound(pages.begin(), pages.end(), place,
                                      [](int64_t value, const PageSpan& page) { return value < page.first; });
  const ptrdiff_t holding = std::max<ptrdiff_t>(after - pages.begin() - 1, 0);
  const bool mayJoin = ShowingMayJoin(scope, sought);
  auto search = [&](const PageSpan& page) {
    const PageCut cut = CutPage(scope.tree, page.item, scope.novelText, scope.method, scope.store);
    if (cut.status != PageCut::Status::Ok || cut.textStart < 1 ||
        !PageMayHold(scope, cut.text, sought, caseSensitive, mayJoin))
      return false;
    const TrackedText shown = ShownPageText(cut.text, scope.tree.Text(page.item), scope.junkPhrases, scope.conversion);
    ForEachShownHit(shown, cut.textStart, sought, caseSensitive, [&](int64_t position) {
      if (upward) {
        if (position >= place) return false;
        hit = BookHit{position, page.item};
        return true;
      }
      if (position < place || (pastPlace && position == place)) return true;
      hit = BookHit{position, page.item};
      return false;
    });
    return hit.position >= 1;
  };
  if (upward) {
    for (ptrdiff_t p = std::min<ptrdiff_t>(holding, static_cast<ptrdiff_t>(pages.size()) - 1); p >= 0; --p)
      if (search(pages[static_cast<size_t>(p)])) break;
  } else {
    for (size_t p = static_cast<size_t>(holding); p < pages.size(); ++p)
      if (search(pages[p])) break;
  }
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
