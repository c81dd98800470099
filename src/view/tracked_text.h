// A text that remembers where each of its bytes came from, so that a page laid out for the
// view (headings removed, paragraphs trimmed and indented, junk phrases deleted) can be
// mapped back onto the novel text byte for byte. GB18030 bytes, scanned by the same
// character walk as core/text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

inline constexpr int32_t kInsertedByte = -1;

struct TrackedText {
  std::string text;
  // For each byte of `text`, its 0-based offset in the source text, or kInsertedByte for a
  // byte the program added (an indent, a line break, the SubPage bar).
  std::vector<int32_t> origin;
};

// Every byte of `text` as its own source.
TrackedText TrackFrom(std::string_view text);

// Bytes the program adds.
void AppendInserted(TrackedText& t, std::string_view bytes);
// Bytes `from` [begin, begin + count) of another tracked text, with their sources.
void AppendTracked(TrackedText& t, const TrackedText& from, size_t begin, size_t count);

// TextReplace over a tracked text: the same occurrences (character starts, non-overlapping,
// ASCII letters folded when not case-sensitive). A replacement as long as what it replaces
// keeps the sources byte for byte; any other counts as inserted.
TrackedText TrackedReplace(const TrackedText& t, std::string_view oldText, std::string_view newText,
                           bool caseSensitive = true);

}  // namespace vm
