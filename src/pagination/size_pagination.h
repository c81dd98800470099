// Cutting a GB18030 text into pages of a nominal byte size, each page extended to the end of
// its line (CR LF). Used for novels paginated by size, the preface of a novel with volumes,
// and the SubPages of an oversized page. Pages follow each other without gap or overlap and
// together hold every byte of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"

namespace vm {

// How a long loop of a load ended: it built what it should (possibly nothing, when no
// heading was found or the page store could not be created), found no heading, or was
// superseded by another load (the EventPump said so) and stopped at once.
enum class LoadOutcome { Built, NoHeading, Cancelled };

// The last byte (1-based) of the page that starts at byte `start` (1 <= start <= length):
// the rest of the text when fewer than pageSize + 1 bytes remain; otherwise the LF of the
// first CR LF whose CR lies at or after start + pageSize, searched with the character walk of
// TextFind started at that byte; the rest of the text when there is no such CR LF. A
// negative page size counts as 0 (one line per page).
size_t PageBoundary(std::string_view text, int pageSize, size_t start);

// Title of size page n: "第n节".
std::string SizePageTitle(int n);

// Resets the store, then per page n = 1, 2, ...: adds the item "第n节" under `parent`, its
// position the page's first byte in the novel (`text` begins at byte `offset` + 1 of the
// novel), appends the record (Title "第n节", the page, Index 0) and lets events run. When the
// store cannot be created nothing is added. Record n and item n hold the same page when
// `parent` is item 0 and the tree held only it.
LoadOutcome PaginateBySize(std::string_view text, int pageSize, int parent, ChapterTree& tree, PageStore& store,
                           EventPump& pump, int64_t offset = 0);

// How many pieces SplitSubPages cuts `pageText` into, without storing anything.
int CountPieces(std::string_view pageText, int pageSize);

// Cuts `pageText` into SubPages appended with Titles "1", "2", ... and Index `itemIndex`,
// without emptying the store (opening it when closed). Returns the number of pieces cut,
// counted also when the store could not take them.
int SplitSubPages(std::string_view pageText, int pageSize, int32_t itemIndex, PageStore& store, EventPump& pump);

}  // namespace vm
