#include "pagination/chapter_check.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "pagination/heading_number.h"

namespace vm {

namespace {

// A heading's number as its form writes it, with Arabic digits: "第57章", "卷3", "Chapter 9".
std::string Label(int unit, int64_t number) {
  const std::string n = std::to_string(number);
  switch (unit) {
    case kUnitBareJuan:
      return "卷" + n;
    case kUnitChapter:
      return "Chapter " + n;
    case kUnitChapterUpper:
      return "CHAPTER " + n;
    default:
      return "第" + n + std::string(HeadingUnitChar(unit));
  }
}

// A number 0 or 1 after a higher one begins the numbering again (a new part of the book).
bool StartsAgain(int64_t number, int64_t previous) { return number <= 1 && previous >= 2; }

// Indexes (into `numbers`) of a longest strictly increasing subsequence, in order.
std::vector<size_t> LongestRise(const std::vector<int64_t>& numbers) {
  std::vector<size_t> tails;  // tails[k]: index of the smallest last number of a rise of length k + 1
  std::vector<size_t> before(numbers.size(), SIZE_MAX);
  for (size_t i = 0; i < numbers.size(); ++i) {
    const auto at =
        std::lower_bound(tails.begin(), tails.end(), numbers[i], [&](size_t t, int64_t n) { return numbers[t] < n; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<size_t> rise;
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) rise.push_back(i);
  std::reverse(rise.begin(), rise.end());
  return rise;
}

// A number this far past the one before it is no end of a gap: a run of n headings misses
// at most a few times n chapters, while a misread numeral or a stray line ("第1528152章")
// would report a million missing.
bool TooFarPast(int64_t number, int64_t before, size_t headingsInRun) {
  return number - before - 1 > 2 * static_cast<int64_t>(headingsInRun);
}

// "第9章排在第3章与第4章之间": a heading out of order between its neighbours in the text (either
// may be absent).
std::string OrderDetail(int unit, int64_t number, const int64_t* before, const int64_t* after) {
  std::string detail = Label(unit, number) + "排在";
  if (before) detail += Label(unit, *before) + (after ? "与" : "之后");
  if (after) detail += Label(unit, *after) + (before ? "之间" : "之前");
  return detail;
}

// One run of headings of one group: indexes into the headings, in the order of the text.
void CheckRun(const std::vector<CheckedHeading>& headings, const std::vector<size_t>& run,
              std::vector<ChapterFinding>& out) {
  // Most books come with their numbers going up: nothing is repeated, and what is missing
  // lies between neighbours.
  bool rising = true;
  for (size_t i = 1; i < run.size() && rising; ++i) rising = headings[run[i]].number > headings[run[i - 1]].number;
  if (rising) {
    size_t last = 0;  // the heading before, less those too far past it
    for (size_t i = 1; i < run.size(); ++i) {
      const int64_t from = headings[run[last]].number;
      const CheckedHeading& after = headings[run[i]];
      if (TooFarPast(after.number, from, run.size())) {
        const int64_t* next = i + 1 < run.size() ? &headings[run[i + 1]].number : nullptr;
        out.push_back({ChapterFindingKind::Order, after.item, 1,
                       OrderDetail(after.unit, after.number, &headings[run[i - 1]].number, next)});
        continue;
      }
      last = i;
      if (after.number - from < 2) continue;
      std::string detail = "缺" + Label(after.unit, from + 1);
      if (after.number - 1 > from + 1) detail += "至" + Label(after.unit, after.number - 1);
      out.push_back({ChapterFindingKind::Missing, after.item, after.number - from - 1, std::move(detail)});
    }
    return;
  }
  // The run's places by number, in the order of the text among equals: most books come in
  // order already, and need no sort.
  std::vector<std::pair<int64_t, uint32_t>> byNumber(run.size());
  for (size_t i = 0; i < run.size(); ++i) byNumber[i] = {headings[run[i]].number, static_cast<uint32_t>(i)};
  if (!std::is_sorted(byNumber.begin(), byNumber.end())) std::sort(byNumber.begin(), byNumber.end());

  // The first heading of every number; later ones are repeats.
  std::vector<bool> repeat(run.size(), false);
  std::vector<int64_t> present;  // every number once, ascending
  present.reserve(run.size());
  for (size_t i = 0; i < byNumber.size();) {
    size_t end = i + 1;
    while (end < byNumber.size() && byNumber[end].first == byNumber[i].first) repeat[byNumber[end++].second] = true;
    present.push_back(byNumber[i].first);
    if (end - i >= 2) {
      const CheckedHeading& h = headings[run[byNumber[i + 1].second]];
      const auto count = static_cast<int64_t>(end - i);
      out.push_back({ChapterFindingKind::Repeated, h.item, count,
                     Label(h.unit, h.number) + " 出现" + std::to_string(count) + "次"});
    }
    i = end;
  }
  std::vector<uint32_t> firsts;  // run places of the first headings of their numbers
  std::vector<int64_t> numbers;  // and their numbers
  firsts.reserve(present.size());
  numbers.reserve(present.size());
  for (size_t i = 0; i < run.size(); ++i) {
    if (repeat[i]) continue;
    firsts.push_back(static_cast<uint32_t>(i));
    numbers.push_back(headings[run[i]].number);
  }
  auto first = [&](size_t i) -> const CheckedHeading& { return headings[run[firsts[i]]]; };

  // Numbers that all go up are their own longest rise.
  std::vector<size_t> rise;
  if (std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<int64_t>()) == numbers.end()) {
    rise.resize(numbers.size());
    for (size_t i = 0; i < rise.size(); ++i) rise[i] = i;
  } else {
    rise = LongestRise(numbers);
  }
  // A number too far past the one before it in the rise stands out of order instead.
  size_t keptCount = 0;
  for (size_t r : rise)
    if (keptCount == 0 || !TooFarPast(numbers[r], numbers[rise[keptCount - 1]], firsts.size())) rise[keptCount++] = r;
  rise.resize(keptCount);
  std::vector<bool> inOrder(firsts.size(), false);
  for (size_t r : rise) inOrder[r] = true;
  for (size_t i = 0; i < firsts.size(); ++i) {
    if (inOrder[i]) continue;
    const CheckedHeading& h = first(i);
    out.push_back({ChapterFindingKind::Order, h.item, 1,
                   OrderDetail(h.unit, h.number, i > 0 ? &numbers[i - 1] : nullptr,
                               i + 1 < firsts.size() ? &numbers[i + 1] : nullptr)});
  }

  // Gaps between neighbours of the rise, less the numbers that stand elsewhere in the run.
  for (size_t k = 1; k < rise.size(); ++k) {
    const int64_t from = numbers[rise[k - 1]];
    const int64_t to = numbers[rise[k]];
    if (to - from < 2) continue;
    const CheckedHeading& after = first(rise[k]);
    int64_t next = from + 1;  // the first number not yet looked at
    auto p = std::upper_bound(present.begin(), present.end(), from);
    while (next < to) {
      const int64_t stop = p != present.end() && *p < to ? *p : to;  // the next number present
      if (stop > next) {
        const int64_t last = stop - 1;
        std::string detail = "缺" + Label(after.unit, next);
        if (last > next) detail += "至" + Label(after.unit, last);
        out.push_back({ChapterFindingKind::Missing, after.item, last - next + 1, std::move(detail)});
      }
      next = stop + 1;
      if (p != present.end() && *p < to) ++p;
    }
  }
}

}  // namespace

std::vector<ChapterFinding> CheckHeadings(const std::vector<CheckedHeading>& headings) {
  std::vector<ChapterFinding> out;
  // Runs by group and form, each cut where the numbering begins again.
  std::map<std::pair<int, int>, std::vector<std::vector<size_t>>> runs;
  std::pair<int, int> lastKey{kNoParent - 1, -1};
  std::vector<std::vector<size_t>>* last = nullptr;
  for (size_t i = 0; i < headings.size(); ++i) {
    const std::pair<int, int> key{headings[i].group, headings[i].unit};
    if (!last || key != lastKey) last = &runs[key], lastKey = key;
    auto& groupRuns = *last;
    if (groupRuns.empty() || StartsAgain(headings[i].number, headings[groupRuns.back().back()].number))
      groupRuns.emplace_back();
    groupRuns.back().push_back(i);
  }
  for (const auto& [group, groupRuns] : runs)
    for (const auto& run : groupRuns) CheckRun(headings, run, out);

  std::vector<int64_t> lengths;
  lengths.reserve(headings.size());
  for (const CheckedHeading& h : headings)
    if (h.chapter) lengths.push_back(h.length);
  if (!lengths.empty()) {
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    const int64_t median = *middle;
    for (const CheckedHeading& h : headings) {
      if (!h.chapter || h.length * 10 >= median) continue;
      out.push_back({ChapterFindingKind::Short, h.item, 1,
                     Label(h.unit, h.number) + "只有" + std::to_string(h.length) + "字节，中位数为" +
                         std::to_string(median) + "字节"});
    }
  }

  std::stable_sort(out.begin(), out.end(), [](const ChapterFinding& a, const ChapterFinding& b) {
    return a.item != b.item ? a.item < b.item : a.kind < b.kind;
  });
  return out;
}

std::vector<CheckedHeading> TreeHeadings(const ChapterTree& tree, size_t textSize) {
  std::vector<CheckedHeading> headings;
  headings.reserve(static_cast<size_t>(tree.Count()));
  // A page runs to the next item with a position; the last heading's to the end of the text.
  bool open = false;
  for (int i = 0; i < tree.Count(); ++i) {
    const ChapterTreeItem item = tree.Item(i);
    if (item.position == kNoPosition) continue;
    if (open) headings.back().length = item.position - headings.back().length;
    HeadingNumber number;
    open = ReadHeadingNumber(item.text, number);
    // The length holds the page's start until its end is known.
    if (open) headings.push_back({i, item.parent, number.unit, item.parent != kNoParent, number.number, item.position});
  }
  if (open) headings.back().length = static_cast<int64_t>(textSize) + 1 - headings.back().length;
  return headings;
}

ChapterCheckCounts CountFindings(const std::vector<ChapterFinding>& findings) {
  ChapterCheckCounts counts;
  for (const ChapterFinding& f : findings) {
    switch (f.kind) {
      case ChapterFindingKind::Missing:
        counts.missing += f.count;
        break;
      case ChapterFindingKind::Repeated:
        ++counts.repeated;
        break;
      case ChapterFindingKind::Order:
        ++counts.order;
        break;
      case ChapterFindingKind::Short:
        ++counts.shortChapters;
        break;
    }
  }
  return counts;
}

std::string ChapterCheckSummary(const ChapterCheckCounts& counts) {
  if (!counts.Any()) return {};
  std::string parts;
  auto add = [&](int64_t n, const char* before, const char* after) {
    if (n == 0) return;
    if (!parts.empty()) parts += "，";
    parts += before + std::to_string(n) + after;
  };
  add(counts.missing, "缺", "章");
  add(counts.repeated, "重复", "章");
  add(counts.order, "乱序", "章");
  add(counts.shortChapters, "过短", "章");
  return "章节检查：" + parts;
}

namespace {

// Each kind's word in `velmoratxt-cli check` and its label in the window.
struct KindWords {
  ChapterFindingKind kind;
  std::string_view name, label;
};
constexpr KindWords kKindWords[] = {
    {ChapterFindingKind::Missing, "missing", "缺章"},
    {ChapterFindingKind::Repeated, "repeated", "重复"},
    {ChapterFindingKind::Order, "order", "乱序"},
    {ChapterFindingKind::Short, "short", "过短"},
};

const KindWords* WordsOf(ChapterFindingKind kind) {
  for (const KindWords& words : kKindWords)
    if (words.kind == kind) return &words;
  return nullptr;
}

}  // namespace

std::string_view FindingKindName(ChapterFindingKind kind) {
  const KindWords* words = WordsOf(kind);
  return words ? words->name : std::string_view();
}

std::string_view FindingKindLabel(ChapterFindingKind kind) {
  const KindWords* words = WordsOf(kind);
  return words ? words->label : std::string_view();
}

}  // namespace vm
