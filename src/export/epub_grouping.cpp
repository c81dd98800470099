/*
 * Puts the chapter tree into reading order and groups its chapters into documents, with one thread
 * writing the grouping and others reading it. ReadingOrder flattens the tree depth-first, builds
 * each node's depth and chooses where an entry without a page leads. The export's thread calls
 * Place for each chapter and then Placed with the count of nodes done; that count is published
 * through the atomic `placed_`. List threads call WaitFor before reading DocumentOf, and Release
 * wakes them all once the export's thread stops placing nodes.
 */
#include "export/epub_grouping.h"

#include <utility>

#include "pagination/chapter_splitting.h"

namespace vm {
namespace {

// The threads waiting for nodes are woken once per so many placed nodes.
constexpr size_t kNotifyStep = 1024;

}  // namespace

// Item 0 is the only item treated as having no page of its own.
bool HasPage(int item) { return item >= 1; }

bool FirstPageOpensWithItemZero(const ChapterTree& tree) {
  // True only when item 0 is a root whose heading lies inside the text before item 1, at position
  // 1 or later.
  return tree.Count() > 1 && tree.Parent(0) < 0 && tree.Position(0) >= 1 && tree.Position(0) < tree.Position(1);
}

std::vector<NavNode> ReadingOrder(const ChapterTree& tree, bool itemZeroOpensFirstPage) {
  const int count = tree.Count();
  std::vector<int> firstChild(count, -1), lastChild(count, -1), nextSibling(count, -1);
  std::vector<int> roots;
  // Children are linked in the order the items come, so siblings keep that order. A parent that is
  // out of range or the item itself makes the item a root, so no such link can loop.
  for (int i = 0; i < count; ++i) {
    const int parent = tree.Parent(i);
    if (parent < 0 || parent >= count || parent == i) {
      roots.push_back(i);
    } else if (lastChild[parent] < 0) {
      firstChild[parent] = lastChild[parent] = i;
    } else {
      nextSibling[lastChild[parent]] = i;
      lastChild[parent] = i;
    }
  }
  std::vector<NavNode> order;
  order.reserve(static_cast<size_t>(count));
  std::vector<std::pair<int, int>> stack;  // item, depth
  // Roots and, below, children are pushed in reverse so the first pops first, giving a preorder
  // walk without recursion.
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, 0);
  std::vector<int> children;
  while (!stack.empty()) {
    auto [item, depth] = stack.back();
    stack.pop_back();
    // Only item 0, as a root main-text item with no position, counts as "正文": it gets depth -1,
    // and its children keep its depth instead of going one deeper.
    const bool mainText =
        tree.Parent(item) < 0 && tree.Text(item) == kMainTextItem && tree.Position(item) == kNoPosition && item == 0;
    order.push_back(NavNode{item, mainText ? -1 : depth, item, static_cast<uint32_t>(order.size())});
    const int childDepth = mainText ? depth : depth + 1;
    children.clear();
    for (int c = firstChild[item]; c >= 0; c = nextSibling[c]) children.push_back(c);
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, childDepth);
  }
  // Only item 0 gets past HasPage. It leads to the first paged node among its descendants, which
  // are the nodes after it that are deeper than it. Example: 序 at node 0 (depth 0) with item 1 at
  // node 1 (depth 1) gives targetItem 1 and targetNode 1. The target becomes 0 when item 0's
  // heading opens that page. Without such a descendant, targetItem stays -1 and there is no entry.
  for (size_t k = 0; k < order.size(); ++k) {
    NavNode& n = order[k];
    if (HasPage(n.item)) continue;
    n.targetItem = -1;
    if (n.depth < 0) continue;
    for (size_t j = k + 1; j < order.size() && order[j].depth > n.depth; ++j) {
      if (HasPage(order[j].item)) {
        n.targetItem = n.item == 0 && itemZeroOpensFirstPage ? 0 : order[j].item;
        n.targetNode = static_cast<uint32_t>(j);
        break;
      }
    }
  }
  return order;
}

bool DocumentGrouping::Place(int item, size_t textBytes, int alsoItem) {
  // Example: 150 KB already in the document plus a 60 KB chapter makes 210 KB, which is past 200
  // KB, so a new document starts. A chapter larger than the limit fills a new document by itself,
  // and the next chapter starts another.
  const bool starts = documents_ == 0 || documentBytes_ + textBytes > kDocumentTextBytes;
  if (starts) {
    ++documents_;
    documentBytes_ = 0;
  }
  documentBytes_ += textBytes;
  documentOf_[static_cast<size_t>(item)] = documents_;
  // The heading the chapter opens with gets the same document, so entries that lead to it resolve
  // there.
  if (alsoItem >= 0) documentOf_[static_cast<size_t>(alsoItem)] = documents_;
  return starts;
}

void DocumentGrouping::Placed(size_t nodesDone) {
  placed_.store(nodesDone, std::memory_order_release);
  // Waiters are woken only every kNotifyStep nodes. A waiter for a node in between sleeps until
  // the next step or Release.
  if (nodesDone - lastNotified_ < kNotifyStep) return;
  lastNotified_ = nodesDone;
  { std::lock_guard<std::mutex> lock(mutex_); }
  // The mutex was taken and dropped just above, so a waiter that checked `placed_` under the lock
  // is already asleep and cannot miss this wake-up.
  changed_.notify_all();
}

void DocumentGrouping::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

bool DocumentGrouping::WaitFor(size_t node) {
  // Fast path: the node is already placed, so no lock is needed.
  if (placed_.load(std::memory_order_acquire) > node) return true;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return released_ || placed_.load(std::memory_order_acquire) > node; });
  // After waking, false means Release came before the node was placed.
  return placed_.load(std::memory_order_acquire) > node;
}

}  // namespace vm
