/*
 * Builds byte-tracked text in which every appended byte also appends its source offset or
 * kInsertedByte, so text and origin grow together and keep the same length. TrackFrom starts a
 * text, and AppendInserted and AppendTracked extend one. TrackedReplace rebuilds a whole text from
 * those two appends.
 */
#include "view/tracked_text.h"

#include "core/text.h"

namespace vm {

TrackedText TrackFrom(std::string_view text) {
  TrackedText t;
  t.text = std::string(text);
  t.origin.resize(text.size());
  // A fresh text maps byte i to offset i: "abc" gives origin {0, 1, 2}.
  for (size_t i = 0; i < text.size(); ++i) t.origin[i] = static_cast<int32_t>(i);
  return t;
}

void AppendInserted(TrackedText& t, std::string_view bytes) {
  t.text += bytes;
  t.origin.insert(t.origin.end(), bytes.size(), kInsertedByte);
}

void AppendTracked(TrackedText& t, const TrackedText& from, size_t begin, size_t count) {
  t.text.append(from.text, begin, count);
  t.origin.insert(t.origin.end(), from.origin.begin() + static_cast<std::ptrdiff_t>(begin),
                  from.origin.begin() + static_cast<std::ptrdiff_t>(begin + count));
}

TrackedText TrackedReplace(const TrackedText& t, std::string_view oldText, std::string_view newText,
                           bool caseSensitive) {
  if (t.text.empty() || oldText.empty()) return t;
  std::string folded, foldedOld;
  std::string_view hay = t.text, needle = oldText;
  if (!caseSensitive) {
    // ASCII folding keeps every byte in place, so a match offset in the folded copy indexes t.text
    // and t.origin directly.
    folded = t.text;
    FoldAsciiInPlace(folded);
    foldedOld = std::string(oldText);
    FoldAsciiInPlace(foldedOld);
    hay = folded;
    needle = foldedOld;
  }
  TrackedText out;
  out.text.reserve(t.text.size());
  out.origin.reserve(t.text.size());
  size_t pos = 0;
  while (true) {
    size_t q = FindAtCharStart(hay, needle, pos);
    if (q == std::string_view::npos) break;
    AppendTracked(out, t, pos, q - pos);
    // With equal lengths each new byte inherits the origin of the byte it replaces: "ab" from
    // source 10 replaced by "cd" keeps origins {10, 11}.
    if (newText.size() == oldText.size()) {
      out.text += newText;
      out.origin.insert(out.origin.end(), t.origin.begin() + static_cast<std::ptrdiff_t>(q),
                        t.origin.begin() + static_cast<std::ptrdiff_t>(q + oldText.size()));
    } else {
      AppendInserted(out, newText);
    }
    // Searching resumes after the match, so occurrences never overlap.
    pos = q + oldText.size();
  }
  AppendTracked(out, t, pos, t.text.size() - pos);
  return out;
}

}  // namespace vm
