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
