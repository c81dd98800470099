/*
 * Cuts a text into pages that end at the first CR LF past a nominal size, with byte positions
 * counted from 1. PageBoundary gives a page's last byte, and each loop below starts the next page
 * one byte after it. PaginateBySize stores the pages as numbered records with a tree item each,
 * CountPieces only counts them, and SplitSubPages appends them as SubPages of one item.
 */
#include "pagination/size_pagination.h"

#include "core/text.h"

namespace vm {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

size_t PageBoundary(std::string_view text, int pageSize, size_t start) {
  const size_t len = text.size();
  // A negative size becomes 0, so each page ends at the first line end from its start.
  const size_t a = pageSize < 0 ? 0 : static_cast<size_t>(pageSize);
  if (start < 1) start = 1;
  // With 100 bytes, a size of 80 and start 30, 30 + 80 exceeds 100, so bytes 30..100 form the last
  // page.
  if (start > len || start + a > len) return len;
  // TextFind(text, CRLF, start + a): the walk begins at that very byte.
  size_t cr = FindAtCharStart(text, kLineBreak, start + a - 1);
  if (cr == std::string_view::npos) return len;
  // With start 1, size 10 and a CR at 0-based index 12, the LF is at index 13, so 14 is returned
  // and the page covers bytes 1..14.
  return cr + 2;  // 1-based position of the LF
}

std::string SizePageTitle(int n) { return "第" + NumberToText(n) + "节"; }

LoadOutcome PaginateBySize(std::string_view text, int pageSize, int parent, ChapterTree& tree, PageStore& store,
                           EventPump& pump, int64_t offset) {
  // When the store cannot be reset, nothing is added to the tree and the outcome is still Built.
  if (!store.ResetPageStore()) return LoadOutcome::Built;
  int n = 0;
  for (size_t c = 1; c <= text.size();) {
    size_t last = PageBoundary(text, pageSize, c);
    ++n;
    std::string title = SizePageTitle(n);
    store.AppendPageRecord(title, text.substr(c - 1, last - c + 1), 0);
    tree.AddChild(parent, std::move(title), offset + static_cast<int64_t>(c));
    // On cancellation the record and the item of page n are already in place; no later page is
    // made.
    if (!pump.LetEventsRun()) return LoadOutcome::Cancelled;
    c = last + 1;
  }
  return LoadOutcome::Built;
}

int CountPieces(std::string_view pageText, int pageSize) {
  int i = 0;
  // This is the same walk as SplitSubPages, so both give the same count for the same text and
  // size.
  for (size_t c = 1; c <= pageText.size(); c = PageBoundary(pageText, pageSize, c) + 1) ++i;
  return i;
}

int SplitSubPages(std::string_view pageText, int pageSize, int32_t itemIndex, PageStore& store, EventPump& pump) {
  store.EnsurePageStoreOpen();
  int i = 0;
  for (size_t c = 1; c <= pageText.size();) {
    size_t last = PageBoundary(pageText, pageSize, c);
    ++i;
    store.AppendPageRecord(NumberToText(i), pageText.substr(c - 1, last - c + 1), itemIndex);
    // The piece appended just before the stop is still counted.
    if (!pump.LetEventsRun()) break;
    c = last + 1;
  }
  return i;
}

}  // namespace vm
