// The book's reading order and its chapters grouped into documents: e-readers open a spine of
// a few hundred documents quickly, one of a document per chapter slowly or not at all.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "pagination/chapter_tree.h"

namespace vm {

// Chapters are gathered into one document until the next would take its text past this many
// bytes of the novel; a chapter larger than that stands alone, whole.
inline constexpr size_t kDocumentTextBytes = 200 * 1024;

// One node of the book's navigation: a tree item in reading order.
struct NavNode {
  int item;
  int depth;            // -1: the root "正文", which makes no entry and adds no level
  int targetItem;       // the item whose heading the entry opens; -1: no entry
  uint32_t targetNode;  // where the page of targetItem stands in the reading order
};

// The first page runs from the novel's first byte: what stands before its heading is read
// before it. When item 0 is a heading found in that text (a first volume), the book opens
// that part with item 0's heading, and item 0's entry leads there.
bool FirstPageOpensWithItemZero(const ChapterTree& tree);

// The tree in reading order (children after their parent, in the order they were added). An
// entry without a page of its own (a root "序") leads to the first page among its
// descendants, or to item 0's heading when `itemZeroOpensFirstPage`; without any it makes no
// entry.
std::vector<NavNode> ReadingOrder(const ChapterTree& tree, bool itemZeroOpensFirstPage = false);
bool HasPage(int item);

// Which document each chapter goes into, decided by the export's thread as it cuts the pages
// and read by the threads that make the navigation lists meanwhile: they wait for a node
// until the export's thread has placed it.
class DocumentGrouping {
 public:
  explicit DocumentGrouping(int items) : documentOf_(static_cast<size_t>(items > 0 ? items : 0), 0) {}

  // The export's thread. Places the chapter `item` of `textBytes`; true when it starts a new
  // document. Then says that the nodes before `nodesDone` are placed.
  // `alsoItem` (>= 0) is an item whose heading the chapter's text opens with.
  bool Place(int item, size_t textBytes, int alsoItem = -1);
  void Placed(size_t nodesDone);
  // Every node counts as placed: the export ended or gave up; no waiter is left waiting.
  void Release();

  // The list threads. False when the export gave up before placing the node.
  bool WaitFor(size_t node);
  // 1-based; 0 for an item without a page. Valid for the nodes WaitFor said were placed.
  int DocumentOf(int item) const { return documentOf_[static_cast<size_t>(item)]; }
  int Documents() const { return documents_; }

 private:
  std::vector<int> documentOf_;
  int documents_ = 0;
  size_t documentBytes_ = 0;
  std::atomic<size_t> placed_{0};
  std::atomic<bool> released_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t lastNotified_ = 0;
};

}  // namespace vm
