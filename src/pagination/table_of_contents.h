// A table of contents at the start of a novel: a run of heading lines near the start with no
// body text between them (blank lines allowed), whose headings reappear later, line for line
// and in the same order. Heading lines are the lines where a match of the page or the volume
// expression begins (after the line's leading blanks), exactly as the splitting finds them,
// so the table found here is the table the splitting passes over.
//
// The run may end with the book's own first headings (a volume heading, the first chapter
// heading) when the text follows them directly: the table is the part of the run whose
// lines reappear after it. GB18030 texts with CR LF line ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vm {

struct TableOfContents {
  size_t start = 0;  // 0-based byte offset of the table's first line
  size_t end = 0;    // where the line after the table begins
  int lines = 0;     // heading lines of the table
  int chapters = 0;  // of them, lines of the page expression
};

// The table of contents of `text`, if it has one; an empty volume expression finds volumes
// nowhere. Only the start of the text is matched, however long the table.
std::optional<TableOfContents> FindTableOfContents(std::string_view text, std::string_view pageExpression,
                                                   std::string_view volumeExpression);

// The name of the one tree item that holds the whole table.
inline constexpr const char* kContentsItem = "目录";

}  // namespace vm
