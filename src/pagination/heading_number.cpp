#include "pagination/heading_number.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vm {

namespace {

constexpr std::array<std::string_view, kHeadingUnitCount> kUnitChars = {"章", "回", "节", "集", "部",
                                                                        "篇", "卷", "卷", "",   ""};
constexpr std::string_view kWideBlank = "　";

bool Starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool BlankAt(std::string_view s) { return Starts(s, " ") || Starts(s, kWideBlank); }

}  // namespace

int64_t ParseHeadingNumber(std::string_view s, size_t& used, bool& defaultDigits) {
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
  // Chinese numerals: either digit by digit ("一○二四") or with place units ("一千零二十四",
  // "三万零五"). A run that is no well-formed number ("九九九…" past nine digits, "千千万万",
  // "二三百") is no number at all: read loosely it would give a heading a number it does not
  // carry, and the chapter check and the jump box would act on it.
  static const std::array<std::pair<std::string_view, int>, 13> kDigits = {{{"零", 0},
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
                                                                            {"九", 9}}};
  static const std::array<std::pair<std::string_view, int>, 4> kUnits = {
      {{"十", 10}, {"百", 100}, {"千", 1000}, {"万", 10000}}};
  constexpr int kMostPositionalDigits = 9;
  constexpr int kNoUnitYet = 100000;
  auto digitOf = [](std::string_view ch) {
    for (const auto& [text, v] : kDigits)
      if (ch == text) return v;
    return -1;
  };
  auto unitOf = [](std::string_view ch) {
    for (const auto& [text, v] : kUnits)
      if (ch == text) return v;
    return 0;
  };
  auto malformed = [&used]() -> int64_t {
    used = 0;
    return -1;
  };
  int64_t positional = 0, total = 0, section = 0;
  int digits = 0, digit = -1;
  int lastUnit = kNoUnitYet;  // units of a section must fall: "千千" or "百千" is no number
  bool units = false, tenThousands = false;
  while (used + 1 < s.size()) {
    const std::string_view ch = s.substr(used, 2);
    const int d = digitOf(ch);
    const int u = d < 0 ? unitOf(ch) : 0;
    if (d < 0 && u == 0) break;
    if (ch == "〇") defaultDigits = false;
    if (d >= 0) {
      positional = positional * 10 + d;
      ++digits;
      if (units) {
        // After a unit a digit stands alone ("一千零二十四"): two in a row, or a zero right
        // after a digit, make no number.
        if (digit >= 0) return malformed();
        if (d > 0) digit = d;
      } else {
        digit = d;
      }
    } else if (u == 10000) {
      if (tenThousands) return malformed();
      if (!units && digits > 1) return malformed();  // "二三万"
      const int64_t part = section + std::max(digit, 0);
      if (part == 0) return malformed();
      total = part * 10000;
      section = 0;
      digit = -1;
      lastUnit = kNoUnitYet;
      tenThousands = true;
      units = true;
      defaultDigits = false;
    } else {
      if (u >= lastUnit) return malformed();
      if (!units && digits > 1) return malformed();  // "二三百"
      // Only a section's first unit may stand without its digit ("十二", "千五"); "十" after a
      // unit is read as "一十" too ("一百十"). A bare "百" inside a section is no number.
      if (digit < 0 && lastUnit != kNoUnitYet && u != 10) return malformed();
      section += static_cast<int64_t>(digit < 0 ? 1 : digit) * u;
      digit = -1;
      lastUnit = u;
      units = true;
    }
    used += 2;
  }
  if (used == 0) return -1;
  if (used > 10) defaultDigits = false;
  if (!units) return digits > kMostPositionalDigits ? malformed() : positional;
  return total + section + std::max(digit, 0);
}

std::string_view HeadingUnitChar(int unit) {
  return unit >= 0 && unit < kHeadingUnitCount ? kUnitChars[static_cast<size_t>(unit)] : std::string_view();
}

bool IsVolumeHeadingUnit(int u) { return u == kUnitJi || u == kUnitBu || u == kUnitJuan || u == kUnitBareJuan; }

bool ReadHeadingNumber(std::string_view line, HeadingNumber& h) {
  const size_t blanks = SkipHeadingBlanks(line);
  line.remove_prefix(blanks);
  size_t used = 0;
  if (Starts(line, "第")) {
    std::string_view rest = line.substr(2);
    int64_t n = ParseHeadingNumber(rest, used, h.defaultDigits);
    if (used == 0) return false;
    rest.remove_prefix(used);
    for (int u = kUnitZhang; u <= kUnitJuan; ++u) {
      if (!Starts(rest, kUnitChars[static_cast<size_t>(u)])) continue;
      h.unit = u;
      h.number = n;
      h.end = blanks + 2 + used + 2;
      h.blankAfter = BlankAt(rest.substr(2));
      return true;
    }
    return false;
  }
  if (Starts(line, "卷")) {
    int64_t n = ParseHeadingNumber(line.substr(2), used, h.defaultDigits);
    if (used == 0) return false;
    h.unit = kUnitBareJuan;
    h.number = n;
    h.end = blanks + 2 + used;
    h.blankAfter = BlankAt(line.substr(2 + used));
    return true;
  }
  for (int u : {kUnitChapter, kUnitChapterUpper}) {
    std::string_view word = u == kUnitChapter ? "Chapter " : "CHAPTER ";
    if (!Starts(line, word)) continue;
    int64_t n = ParseHeadingNumber(line.substr(word.size()), used, h.defaultDigits);
    if (used == 0 || line.substr(word.size(), used).find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    h.unit = u;
    h.number = n;
    h.end = blanks + word.size() + used;
    h.blankAfter = BlankAt(line.substr(word.size() + used));
    return true;
  }
  return false;
}

}  // namespace vm
