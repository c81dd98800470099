#include "pagination/heading_suggestion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/settings_keys.h"
#include "pagination/expression_matcher.h"
#include "pagination/expression_template.h"
#include "pagination/heading_number.h"
#include "pagination/table_of_contents.h"

namespace vm {

namespace {

// The numbers the default X definition takes: those bytes only, at most ten of them.
constexpr std::string_view kDefaultDigitChars = "0123456789|零○一二三四五六七八九十百千两";
// Everything the detector reads as a number.
constexpr const char* kWideDigits = "([0-9|０１２３４５６７８９零○〇一二三四五六七八九十百千万两]{1,24})";
constexpr const char* kArabicDigits = "([0-9]{1,6})";

enum Unit : int {
  kZhang = kUnitZhang,
  kJuan = kUnitJuan,
  kBareJuan = kUnitBareJuan,
  kChapter = kUnitChapter,
  kChapterUpper = kUnitChapterUpper,
  kUnitCount = kHeadingUnitCount
};

struct Heading : HeadingNumber {
  size_t position = 0;  // of the line start
};

bool Starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

size_t SkipBlanks(std::string_view line) { return SkipHeadingBlanks(line); }

bool BlankAt(std::string_view s) { return Starts(s, " ") || Starts(s, "　"); }

bool ReadHeading(std::string_view line, Heading& h) { return ReadHeadingNumber(line, h); }

// 序章, 楔子, 番外 and 尾声 stand as lines of their own among the numbered headings: the word at
// a line start (after at most eight bytes of blanks), then the line's end, a blank or a colon
// before a title; 番外 may carry a number ("番外一", "番外2") or "篇".
constexpr std::array<std::string_view, 4> kOtherHeadingWords = {"序章", "楔子", "番外", "尾声"};
constexpr size_t kOtherHeadingBlanks = 8;
// The same lines as an alternative of the page expression. "\K" leaves the blanks out of the
// match, so the item reads like the line; the rest follows the templates' "(.*?)".
constexpr const char* kOtherHeadingExpression =
    "^[ |　]{0,8}\\K(?:序章|楔子|番外[0-9一二三四五六七八九十篇]{0,8}|尾声)(?=[ |　]|：|:|$)(.*?)";

bool IsOtherHeading(std::string_view line) {
  const size_t blanks = SkipBlanks(line);
  if (blanks > kOtherHeadingBlanks || line.substr(0, blanks).find('\t') != std::string_view::npos) return false;
  line.remove_prefix(blanks);
  for (std::string_view word : kOtherHeadingWords) {
    if (!Starts(line, word)) continue;
    std::string_view rest = line.substr(word.size());
    if (word == "番外") {
      static constexpr std::string_view kNumberChars = "一二三四五六七八九十篇";
      size_t used = 0;
      while (used < 8 && !rest.empty()) {
        if (rest[0] >= '0' && rest[0] <= '9') {
          rest.remove_prefix(1), ++used;
          continue;
        }
        bool numeral = false;
        for (size_t k = 0; k + 1 < kNumberChars.size() && !numeral; k += 2)
          numeral = rest.size() >= 2 && used + 2 <= 8 && rest.substr(0, 2) == kNumberChars.substr(k, 2);
        if (!numeral) break;
        rest.remove_prefix(2), used += 2;
      }
    }
    return rest.empty() || BlankAt(rest) || Starts(rest, "：") || Starts(rest, ":");
  }
  return false;
}

// The page expression that also takes those lines, where they stand: the numbered form's
// line end becomes "$" (the one "\n" an expression may hold ends the whole), so that the
// dialog's template view gives back the same expression.
std::string WithOtherHeadings(std::string pageExpression) {
  constexpr std::string_view kLineEnd = "\\n";
  if (pageExpression.size() >= kLineEnd.size() &&
      std::string_view(pageExpression).substr(pageExpression.size() - kLineEnd.size()) == kLineEnd)
    pageExpression.resize(pageExpression.size() - kLineEnd.size());
  return pageExpression + "$|" + kOtherHeadingExpression + std::string(kLineEnd);
}

// What the line scan keeps of a form's headings, in the order of the text: enough to score
// the form and to choose its expression without holding its headings.
struct FormLines {
  int count = 0;
  int regular = 0;  // headings whose number follows the previous one's
  int64_t lastNumber = 0;
  size_t lastPosition = 0;
  size_t largestGap = 0;      // the text before the first heading, then the gaps between headings
  size_t blanks = 0;          // headings with a blank after the unit
  bool defaultDigits = true;  // the default X definition takes every number

  void Add(const Heading& h) {
    if (count == 0) {
      largestGap = h.position;
    } else {
      // A restart at 1 counts as regular: books number chapters within each volume.
      if (h.number == lastNumber + 1 || (h.number <= 1 && lastNumber >= 1)) ++regular;
      largestGap = std::max(largestGap, h.position - lastPosition);
    }
    lastNumber = h.number;
    lastPosition = h.position;
    blanks += h.blankAfter;
    defaultDigits = defaultDigits && h.defaultDigits;
    ++count;
  }
};

// Lines of a form, how regularly its numbers go up, and how evenly they are spread over the
// text.
double ScoreForm(const FormLines& form, size_t textSize) {
  if (form.count < 2) return 0;
  const size_t largestGap = std::max(form.largestGap, textSize - form.lastPosition);
  const double regularity = static_cast<double>(form.regular) / static_cast<double>(form.count - 1);
  // One gap holding most of the text means the form only touches a part of the book.
  const double spread =
      1.0 - 0.5 * static_cast<double>(largestGap) / static_cast<double>(std::max<size_t>(textSize, 1));
  return static_cast<double>(form.count) * (0.2 + regularity) * spread;
}

std::string TemplateOf(int unit, bool blank) {
  std::string t;
  switch (unit) {
    case kBareJuan:
      t = "卷X";
      break;
    case kChapter:
      t = "Chapter X";
      break;
    case kChapterUpper:
      t = "CHAPTER X";
      break;
    default:
      t = "第X" + std::string(HeadingUnitChar(unit));
      break;
  }
  return t + (blank ? " *" : "*");
}

std::string ExpressionOf(int unit, const FormLines& form) {
  const bool blank = form.blanks * 10 >= static_cast<size_t>(form.count) * 9;
  const char* digits = unit == kChapter || unit == kChapterUpper ? kArabicDigits
                       : form.defaultDigits                      ? keys::kDefaultDigits
                                                                 : kWideDigits;
  return TemplateToExpression(TemplateOf(unit, blank), digits);
}

// Whether a line whose text begins with this byte can be a heading of any kind: most lines
// are passed over on their first byte.
bool MayBeginHeading(char first) {
  static constexpr std::array<std::string_view, 4> kFirstWords = {"第", "卷", "Chapter ", "CHAPTER "};
  for (std::string_view word : kFirstWords)
    if (first == word[0]) return true;
  for (std::string_view word : kOtherHeadingWords)
    if (first == word[0]) return true;
  return false;
}

// What the one pass over the lines finds.
struct LineScan {
  std::array<FormLines, kUnitCount> forms;
  bool otherHeadings = false;   // lines of 序章, 楔子, 番外 or 尾声
  size_t lastOtherHeading = 0;  // the line start of the last of them
};

LineScan ScanLines(std::string_view text) {
  LineScan scan;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t blanks = line.size() <= 200 ? SkipBlanks(line) : line.size();
    if (blanks < line.size() && MayBeginHeading(line[blanks])) {
      Heading h{};
      if (ReadHeading(line, h)) {
        h.position = start;
        scan.forms[static_cast<size_t>(h.unit)].Add(h);
      } else if (IsOtherHeading(line)) {
        scan.otherHeadings = true;
        scan.lastOtherHeading = start;
      }
    }
    start = end + 1;
  }
  return scan;
}

using Forms = std::array<FormLines, kUnitCount>;

// The forms that may serve as pages (a volume unit too, when it stands alone), best first.
std::vector<int> RankedPageForms(const Forms& forms, size_t textSize) {
  std::vector<std::pair<double, int>> ranked;
  for (int u = 0; u < kUnitCount; ++u) {
    const FormLines& form = forms[static_cast<size_t>(u)];
    const double score = ScoreForm(form, textSize);
    if (form.count >= 2 && score >= 1.0) ranked.emplace_back(score, u);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> units;
  for (const auto& r : ranked) units.push_back(r.second);
  return units;
}

// Where the matches of `expression` begin, from byte `from` on: what the splitting will take.
// `expected`: how many the line scan saw, so that they are held without growing.
std::vector<size_t> MatchStarts(std::string_view expression, std::string_view text, size_t from = 0,
                                size_t expected = 0) {
  std::vector<size_t> starts;
  starts.reserve(expected + expected / 16);
  CompileHeadingExpression(expression).ForEachMatch(text, [&](const TextMatch& m) {
    if (m.start >= from) starts.push_back(m.start);
    return true;
  });
  return starts;
}

// The number a volume match reads (after its blanks and a leading 第 or 卷); -1: none.
int64_t VolumeNumber(std::string_view match) {
  match.remove_prefix(SkipBlanks(match));
  if (Starts(match, "第") || Starts(match, "卷")) match.remove_prefix(2);
  size_t used = 0;
  bool defaults = true;
  const int64_t n = ParseHeadingNumber(match, used, defaults);
  return used == 0 ? -1 : n;
}

// Matches of a volume expression behave as volumes: at least two, their numbers going up,
// each followed by chapter headings before the next, and no chapter (from `from` on) before
// the first, so that the split succeeds with every chapter inside a volume.
bool BehaveAsVolumes(std::string_view text, const std::vector<size_t>& volumes, const std::vector<size_t>& chapters,
                     size_t from) {
  if (volumes.size() < 2) return false;
  int64_t previous = -1;
  for (size_t v : volumes) {
    const int64_t n = VolumeNumber(text.substr(v, 64));
    if (n < 0 || n <= previous) return false;
    previous = n;
  }
  const auto firstChapter = std::lower_bound(chapters.begin(), chapters.end(), from);
  if (firstChapter == chapters.end() || *firstChapter < volumes.front()) return false;
  for (size_t i = 0; i < volumes.size(); ++i) {
    const size_t end = i + 1 < volumes.size() ? volumes[i + 1] : text.size();
    const auto chapter = std::lower_bound(chapters.begin(), chapters.end(), volumes[i]);
    if (chapter == chapters.end() || *chapter >= end) return false;
  }
  return true;
}

struct VolumeForm {
  int unit = -1;
  std::string expression;
  std::vector<size_t> starts;  // after the table of contents
};

// The best scoring volume form whose matches behave as volumes around the page headings (the
// first in the order of the units among equals). The forms are tried best first, so the
// text is matched only until one behaves.
VolumeForm CheckedVolumeForm(std::string_view text, const Forms& forms, int page, const std::string& pageExpression,
                             const std::vector<size_t>& pageStarts) {
  std::vector<std::pair<double, int>> candidates;
  for (int u = 0; u < kUnitCount; ++u) {
    const FormLines& form = forms[static_cast<size_t>(u)];
    if (u == page || !IsVolumeHeadingUnit(u) || form.count < 2 || form.count >= forms[static_cast<size_t>(page)].count)
      continue;
    const double score = ScoreForm(form, text.size());
    if (score > 0) candidates.emplace_back(score, u);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [score, u] : candidates) {
    VolumeForm form{u, ExpressionOf(u, forms[static_cast<size_t>(u)]), {}};
    const std::optional<TableOfContents> contents = FindTableOfContents(text, pageExpression, form.expression);
    const size_t from = contents ? contents->end : 0;
    form.starts = MatchStarts(form.expression, text, from);
    if (BehaveAsVolumes(text, form.starts, pageStarts, from)) return form;
  }
  return {};
}

// The chapter check of the split the suggestion makes: the chapters from the body on, inside
// their volumes; a chapter's page runs to the next chapter or volume heading.
ChapterCheckCounts CheckSuggestedSplit(std::string_view text, const std::vector<size_t>& volumes,
                                       std::vector<size_t>::const_iterator chapter,
                                       std::vector<size_t>::const_iterator chapterEnd) {
  // Enough of a line for its blanks and number.
  constexpr size_t kHeadingBytes = 160;
  std::vector<CheckedHeading> headings;
  headings.reserve(static_cast<size_t>(chapterEnd - chapter) + volumes.size());
  auto volume = volumes.begin();
  int group = 0;  // the volume the chapters stand in ("正文" without volumes)
  int item = 0;   // the items as the split numbers them, "正文" first
  while (chapter != chapterEnd || volume != volumes.end()) {
    const bool isVolume = volume != volumes.end() && (chapter == chapterEnd || *volume <= *chapter);
    const size_t start = isVolume ? *volume++ : *chapter++;
    size_t end = text.size();
    if (chapter != chapterEnd) end = std::min(end, *chapter);
    if (volume != volumes.end()) end = std::min(end, *volume);
    ++item;
    if (isVolume) group = item;
    HeadingNumber number;
    if (!ReadHeadingNumber(text.substr(start, kHeadingBytes), number)) continue;
    headings.push_back(
        {item, isVolume ? kNoParent : group, number.unit, !isVolume, number.number, static_cast<int64_t>(end - start)});
  }
  return CountFindings(CheckHeadings(headings));
}

}  // namespace

HeadingSuggestion SuggestHeadings(std::string_view text) {
  const LineScan scan = ScanLines(text);

  HeadingSuggestion out;
  out.method = keys::kMethodBySize;
  // The page form: the best scoring one whose expression finds headings in the text.
  int page = -1;
  std::string pageExpression;
  std::vector<size_t> pageStarts;
  for (int u : RankedPageForms(scan.forms, text.size())) {
    std::string expression = ExpressionOf(u, scan.forms[static_cast<size_t>(u)]);
    std::vector<size_t> starts = MatchStarts(expression, text, 0, scan.forms[static_cast<size_t>(u)].count);
    if (starts.size() < 2) continue;
    page = u;
    pageExpression = std::move(expression);
    pageStarts = std::move(starts);
    break;
  }
  if (page < 0) return out;

  const VolumeForm volume = CheckedVolumeForm(text, scan.forms, page, pageExpression, pageStarts);
  if (volume.unit >= 0) {
    out.method = keys::kMethodVolumes;
    out.volumeExpression = volume.expression;
    out.volumes = static_cast<int>(volume.starts.size());
  } else {
    out.method = keys::kMethodChapters;
  }
  // They are neither numbered nor scored; they only become chapters where they stand, which
  // with volumes is after the first volume heading (the text before it is cut by size).
  const size_t othersFrom = volume.unit >= 0 ? volume.starts.front() : 0;
  const bool others = scan.otherHeadings && scan.lastOtherHeading >= othersFrom;
  out.pageExpression = others ? WithOtherHeadings(pageExpression) : pageExpression;

  // The table of contents exactly as the split with these settings finds it.
  const std::optional<TableOfContents> contents = FindTableOfContents(
      text, out.pageExpression, volume.unit >= 0 ? out.volumeExpression : keys::kDefaultVolumeExpression);
  if (contents) {
    out.skipContents = true;
    out.contentsLines = contents->chapters;
  }
  const size_t bodyFrom = volume.unit >= 0 ? volume.starts.front() : contents ? contents->end : 0;
  const std::vector<size_t> chapters = others ? MatchStarts(out.pageExpression, text, bodyFrom) : std::vector<size_t>();
  const auto bodyChapters =
      others ? chapters.begin() : std::lower_bound(pageStarts.begin(), pageStarts.end(), bodyFrom);
  const auto chaptersEnd = others ? chapters.end() : pageStarts.end();
  out.chapters = static_cast<int>(chaptersEnd - bodyChapters);
  out.check = CheckSuggestedSplit(text, volume.starts, bodyChapters, chaptersEnd);
  return out;
}

NovelSettings SuggestedSettings(const HeadingSuggestion& suggestion, NovelSettings programWide) {
  programWide.method = suggestion.method;
  if (!suggestion.pageExpression.empty()) programWide.pageExpression = suggestion.pageExpression;
  if (!suggestion.volumeExpression.empty()) programWide.volumeExpression = suggestion.volumeExpression;
  programWide.skipContents = suggestion.skipContents;
  return programWide;
}

std::string SuggestionSummary(const HeadingSuggestion& s) {
  if (s.method == keys::kMethodBySize) return "没有找到章节标题，建议按字数分页";
  std::string line = "找到 " + std::to_string(s.chapters) + " 个章节标题";
  if (s.volumes > 0) line += "，" + std::to_string(s.volumes) + " 个分卷";
  if (s.contentsLines > 0) line += "，开头有 " + std::to_string(s.contentsLines) + " 章的目录";
  if (s.check.Any()) line += "\n" + ChapterCheckSummary(s.check);
  return line;
}

}  // namespace vm
