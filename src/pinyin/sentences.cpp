/*
 * Walks the text once, cutting at each run of line ends and after each run of sentence enders with
 * the closers that follow it. Every cut piece goes to the `keep` lambda, which trims blanks at
 * both ends and appends a span only when something is left. Other characters are stepped over by
 * the length MarkupCharLength returns, so the ender and closer tables are only tried where that
 * walk lands.
 */
#include "pinyin/sentences.h"

#include "core/text.h"

namespace vm {
namespace {

constexpr std::string_view kEnders[] = {"。", "！", "？", "…", "!", "?"};
constexpr std::string_view kClosers[] = {"”", "’", "」", "』", "）", "》", "\"", "'", ")"};
constexpr std::string_view kBlanks[] = {" ", "\t", "　"};

// The length of `text` at `i` when it starts with one of `words`, else 0.
template <size_t N>
size_t MatchAt(std::string_view text, size_t i, const std::string_view (&words)[N]) {
  // The first word in array order that matches wins. substr clamps at the text's end, so a word
  // that would run past it simply fails to match.
  for (std::string_view w : words)
    if (text.substr(i, w.size()) == w) return w.size();
  return 0;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::vector<SentenceSpan> SplitSentences(std::string_view text) {
  std::vector<SentenceSpan> sentences;
  size_t start = 0;
  // Keeps [from, to) without its blanks when anything else is left.
  auto keep = [&](size_t from, size_t to) {
    for (size_t n; from < to && (n = MatchAt(text, from, kBlanks)) > 0;) from += n;
    for (bool trimmed = true; trimmed && to > from;) {
      trimmed = false;
      for (std::string_view blank : kBlanks) {
        if (to - from >= blank.size() && text.substr(to - blank.size(), blank.size()) == blank &&
            IsWalkCharStart(text, from, to - blank.size())) {
          to -= blank.size();
          trimmed = true;
          break;
        }
      }
    }
    if (from < to) sentences.push_back({from, to});
  };
  size_t i = 0;
  while (i < text.size()) {
    // A line end closes the piece before it and belongs to no sentence. A run of CR and LF is
    // consumed whole, so "a\r\n\r\nb" gives two spans and no empty one.
    if (IsLineEnd(text[i])) {
      keep(start, i);
      while (i < text.size() && IsLineEnd(text[i])) ++i;
      start = i;
      continue;
    }
    if (const size_t n = MatchAt(text, i, kEnders); n > 0) {
      i += n;
      // Enders and closers may follow in any mix: in "好！？”」下" the cut falls after 」, so 下 starts
      // the next sentence.
      for (size_t more;
           i < text.size() && ((more = MatchAt(text, i, kEnders)) > 0 || (more = MatchAt(text, i, kClosers)) > 0);)
        i += more;
      keep(start, i);
      start = i;
      continue;
    }
    i += MarkupCharLength(text, i);
  }
  // Whatever follows the last cut is a sentence too, even without an ender.
  keep(start, text.size());
  return sentences;
}

}  // namespace vm
