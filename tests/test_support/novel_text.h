// Helpers that make novel texts for the tests.
#pragma once

#include <string>

namespace vm::test {

// A number in Chinese numerals as headings write it (1..999): 十二, 一百二十.
inline std::string ChineseNumber(int n) {
  const char* d[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  std::string s;
  if (n >= 100) s += std::string(d[n / 100]) + "百", n %= 100;
  if (n >= 10) s += (n / 10 == 1 && s.empty() ? std::string() : std::string(d[n / 10])) + "十", n %= 10;
  if (n > 0) s += d[n];
  return s;
}

// The CR LF text with every CR LF replaced by `lineEnd` ("\n" or "\r").
inline std::string WithLineEnds(const std::string& crLf, const std::string& lineEnd) {
  std::string out;
  for (size_t i = 0; i < crLf.size(); ++i) {
    if (crLf.compare(i, 2, "\r\n") == 0) {
      out += lineEnd;
      ++i;
    } else {
      out += crLf[i];
    }
  }
  return out;
}

}  // namespace vm::test
