#include "pagination/heading_suggestion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/settings_keys.h"
#include "pagination/expression_matcher.h"
#include "pagination/expression_template.h"
#include "pagination/table_of_contents.h"

namespace vm {

namespace {

// The numbers the default X definition takes: those bytes only, at most ten of them.
constexpr std::string_view kDefaultDigitChars = "0123456789|零○一二三四五六七八九十百千两";
// Everything the detector reads as a number.
constexpr const char* kWideDigits = "([0-9|０１２３４５６７８９零○〇一二三四五六七八九十百千万两]{1,24})";
constexpr const char* kArabicDigits = "([0-9]{1,6})";

enum Unit : int { kZhang, kHui, kJie, kJi, kBu, kPian, kJuan, kBareJuan, kChapter, kChapterUpper, kUnitCount };
constexpr std::array<const char*, kUnitCount> kUnitChars = {"章", "回", "节", "集", "部", "篇", "卷", "卷", "", ""};
constexpr bool IsVolumeUnit(int u) { return u == kJi || u == kBu || u == kJuan || u == kBareJuan; }

struct Heading {
  int unit;
  int64_t number;
  size_t position;     // of the line start
  bool blankAfter;     // ASCII or full-width blank after the unit
  bool defaultDigits;  // the default X definition takes its number
};

bool Starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A Chinese or Arabic number at the start of `s`; its byte length in `used` (0: none).
int64_t ParseNumber(std::string_view s, size_t& used, bool& defaultDigits) {
  used = 0;
  defaultDigits = true;
  // Arabic, half- or full-width.
  int64_t value = 0;
  while (used < s.size()) {
    char c = s[used];
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      used += 1;
    } else if (used + 1 < s.size() && static_cast<unsigned char>(c) == 0xA3 &&
               static_cast<unsigned char>(s[used + 1]) >= 0xB0 && static_cast<unsigned char>(s[used + 1]) <= 0xB9) {
      value = value * 10 + (static_cast<unsigned char>(s[used + 1]) - 0xB0);
      used += 2;
      defaultDigits = false;
    } else {
      break;
    }
    if (value > 100000000) break;
  }
  if (used > 0) {
    if (used > 10) defaultDigits = false;
    return value;
  }
  // Chinese numerals.
  static const std::array<std::pair<std::string_view, int>, 14> kDigits = {{{"零", 0},
                                                                            {"○", 0},
                                                                            {"〇", 0},
                                                                            {"一", 1},
                                                                            {"二", 2},
                                                                            {"两", 2},
                                                                            {"三", 3},
                                                                            {"四", 4},
                                                                            {"五", 5},
                                                                            {"六", 6},
                                                                            {"七", 7},
                                                                            {"八", 8},
                                                                            {"九", 9},
                                                                            {"十", -10}}};
  static const std::array<std::pair<std::string_view, int>, 3> kUnits = {{{"百", 100}, {"千", 1000}, {"万", 10000}}};
  int64_t total = 0, section = 0, digit = -1;
  bool any = false;
  while (used + 1 < s.size()) {
    std::string_view ch = s.substr(used, 2);
    bool matched = false;
    for (const auto& [text, v] : kDigits) {
      if (ch != text) continue;
      matched = true;
      if (v == -10) {
        section += (digit < 0 ? 1 : digit) * 10;
        digit = -1;
      } else {
        // "一二三" written digit by digit ("一○二") reads as positional digits.
        digit = digit > 0 && v >= 0 ? digit * 10 + v : v;
      }
      if (text == "〇") defaultDigits = false;
    }
    if (!matched) {
      for (const auto& [text, v] : kUnits) {
        if (ch != text) continue;
        matched = true;
        if (v == 10000) {
          total = (total + section + std::max<int64_t>(digit, 0)) * 10000;
          section = 0;
          defaultDigits = false;
        } else {
          section += (digit < 0 ? 1 : digit) * v;
        }
        digit = -1;
      }
    }
    if (!matched) break;
    any = true;
    used += 2;
  }
  if (!any) return -1;
  if (used > 10) defaultDigits = false;
  return total + section + std::max<int64_t>(digit, 0);
}

// Leading blanks of a line: ASCII blanks, tabs and full-width blanks.
size_t SkipBlanks(std::string_view line) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (Starts(line.substr(i), "　")) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

bool BlankAt(std::string_view s) { return Starts(s, " ") || Starts(s, "　"); }

// The heading a line begins with, if any.
bool ReadHeading(std::string_view line, Heading& h) {
  line.remove_prefix(SkipBlanks(line));
  size_t used = 0;
  if (Starts(line, "第")) {
    std::string_view rest = line.substr(2);
    int64_t n = ParseNumber(rest, used, h.defaultDigits);
    if (used == 0) return false;
    rest.remove_prefix(used);
    for (int u = kZhang; u <= kJuan; ++u) {
      if (!Starts(rest, kUnitChars[static_cast<size_t>(u)])) continue;
      h.unit = u;
      h.number = n;
      h.blankAfter = BlankAt(rest.substr(2));
      return true;
    }
    return false;
  }
  if (Starts(line, "卷")) {
    int64_t n = ParseNumber(line.substr(2), used, h.defaultDigits);
    if (used == 0) return false;
    h.unit = kBareJuan;
    h.number = n;
    h.blankAfter = BlankAt(line.substr(2 + used));
    return true;
  }
  for (int u : {kChapter, kChapterUpper}) {
    std::string_view word = u == kChapter ? "Chapter " : "CHAPTER ";
    if (!Starts(line, word)) continue;
    int64_t n = ParseNumber(line.substr(word.size()), used, h.defaultDigits);
    if (used == 0 || line.substr(word.size(), used).find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    h.unit = u;
    h.number = n;
    h.blankAfter = BlankAt(line.substr(word.size() + used));
    return true;
  }
  return false;
}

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

struct FormScore {
  int count = 0;
  double score = 0;
};

// Lines of a form, how regularly its numbers go up (a restart at 1 counts as regular: books
// number chapters within each volume), and how evenly they are spread over the text.
FormScore ScoreForm(const std::vector<const Heading*>& hs, size_t textSize) {
  FormScore s;
  s.count = static_cast<int>(hs.size());
  if (hs.size() < 2) return s;
  int regular = 0;
  size_t largestGap = hs.front()->position;
  for (size_t i = 1; i < hs.size(); ++i) {
    int64_t prev = hs[i - 1]->number, cur = hs[i]->number;
    if (cur == prev + 1 || (cur <= 1 && prev >= 1)) ++regular;
    largestGap = std::max(largestGap, hs[i]->position - hs[i - 1]->position);
  }
  largestGap = std::max(largestGap, textSize - hs.back()->position);
  double regularity = static_cast<double>(regular) / static_cast<double>(hs.size() - 1);
  // One gap holding most of the text means the form only touches a part of the book.
  double spread = 1.0 - 0.5 * static_cast<double>(largestGap) / static_cast<double>(std::max<size_t>(textSize, 1));
  s.score = static_cast<double>(s.count) * (0.2 + regularity) * spread;
  return s;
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
      t = std::string("第X") + kUnitChars[static_cast<size_t>(unit)];
      break;
  }
  return t + (blank ? " *" : "*");
}

std::string ExpressionOf(int unit, const std::vector<const Heading*>& hs) {
  size_t blanks = 0;
  bool defaults = true;
  for (const Heading* h : hs) {
    blanks += h->blankAfter;
    defaults = defaults && h->defaultDigits;
  }
  const bool blank = blanks * 10 >= hs.size() * 9;
  const char* digits = unit == kChapter || unit == kChapterUpper ? kArabicDigits
                       : defaults                                ? keys::kDefaultDigits
                                                                 : kWideDigits;
  return TemplateToExpression(TemplateOf(unit, blank), digits);
}

std::string GroupedNumber(int n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// What the one pass over the lines finds.
struct LineScan {
  std::vector<Heading> headings;
  std::vector<size_t> otherHeadings;  // line starts of 序章, 楔子, 番外, 尾声 lines
};

LineScan ScanLines(std::string_view text) {
  LineScan scan;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (SkipBlanks(line) < line.size() && line.size() <= 200) {
      Heading h{};
      if (ReadHeading(line, h)) {
        h.position = start;
        scan.headings.push_back(h);
      } else if (IsOtherHeading(line)) {
        scan.otherHeadings.push_back(start);
      }
    }
    start = end + 1;
  }
  return scan;
}

using HeadingsByUnit = std::array<std::vector<const Heading*>, kUnitCount>;

// The forms that may serve as pages (a volume unit too, when it stands alone), best first.
std::vector<int> RankedPageForms(const HeadingsByUnit& byUnit, size_t textSize) {
  std::vector<std::pair<double, int>> ranked;
  for (int u = 0; u < kUnitCount; ++u) {
    const FormScore s = ScoreForm(byUnit[static_cast<size_t>(u)], textSize);
    if (s.count >= 2 && s.score >= 1.0) ranked.emplace_back(s.score, u);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> forms;
  for (const auto& r : ranked) forms.push_back(r.second);
  return forms;
}

// Where the matches of `expression` begin, from byte `from` on: what the splitting will take.
std::vector<size_t> MatchStarts(std::string_view expression, std::string_view text, size_t from = 0) {
  std::vector<size_t> starts;
  CompiledExpression(expression).ForEachMatch(text, [&](const TextMatch& m) {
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
  const int64_t n = ParseNumber(match, used, defaults);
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

// The best scoring volume form whose matches behave as volumes around the page headings.
VolumeForm CheckedVolumeForm(std::string_view text, const HeadingsByUnit& byUnit, int page,
                             const std::string& pageExpression, const std::vector<size_t>& pageStarts) {
  VolumeForm best;
  double bestScore = 0;
  for (int u = 0; u < kUnitCount; ++u) {
    const auto& vs = byUnit[static_cast<size_t>(u)];
    if (u == page || !IsVolumeUnit(u) || vs.size() < 2 || vs.size() >= byUnit[static_cast<size_t>(page)].size())
      continue;
    const double score = ScoreForm(vs, text.size()).score;
    if (score <= bestScore) continue;
    VolumeForm form{u, ExpressionOf(u, vs), {}};
    const std::optional<TableOfContents> contents = FindTableOfContents(text, pageExpression, form.expression);
    const size_t from = contents ? contents->end : 0;
    form.starts = MatchStarts(form.expression, text, from);
    if (!BehaveAsVolumes(text, form.starts, pageStarts, from)) continue;
    best = std::move(form);
    bestScore = score;
  }
  return best;
}

}  // namespace

HeadingSuggestion SuggestHeadings(std::string_view text) {
  const LineScan scan = ScanLines(text);
  HeadingsByUnit byUnit;
  for (const Heading& h : scan.headings) byUnit[static_cast<size_t>(h.unit)].push_back(&h);

  HeadingSuggestion out;
  out.method = keys::kMethodBySize;
  // The page form: the best scoring one whose expression finds headings in the text.
  int page = -1;
  std::string pageExpression;
  std::vector<size_t> pageStarts;
  for (int u : RankedPageForms(byUnit, text.size())) {
    std::string expression = ExpressionOf(u, byUnit[static_cast<size_t>(u)]);
    std::vector<size_t> starts = MatchStarts(expression, text);
    if (starts.size() < 2) continue;
    page = u;
    pageExpression = std::move(expression);
    pageStarts = std::move(starts);
    break;
  }
  if (page < 0) return out;

  const VolumeForm volume = CheckedVolumeForm(text, byUnit, page, pageExpression, pageStarts);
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
  const bool others =
      std::any_of(scan.otherHeadings.begin(), scan.otherHeadings.end(), [&](size_t at) { return at >= othersFrom; });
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
  out.chapters = static_cast<int>(
      others
          ? chapters.size()
          : static_cast<size_t>(pageStarts.end() - std::lower_bound(pageStarts.begin(), pageStarts.end(), bodyFrom)));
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
  std::string line = "找到 " + GroupedNumber(s.chapters) + " 个章节标题";
  if (s.volumes > 0) line += "，" + GroupedNumber(s.volumes) + " 个分卷";
  if (s.contentsLines > 0) line += "，开头有 " + GroupedNumber(s.contentsLines) + " 章的目录";
  return line;
}

}  // namespace vm
