// The ChapterTree as a model, free of any toolkit: items are addressed by their index in the
// order of adding (from 0), each with its GB18030 text (never holding a line break), its
// parent (-1 for a root item), where its page starts in the novel text and the indexes of its
// image and selected image in the tree's image list.
//
// Items are only ever added at the end (as the last child of their parent or the last root),
// all cleared at once, or dropped from some index on. A view mirrors the model by polling:
// when ClearCount() changed it drops its items, then it adds the items from the count it has
// mirrored up to Count(), in order, as often as it likes (for example in batches while a long
// load runs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

inline constexpr int kNoParent = -1;
inline constexpr int kRootImage = 3;  // "正文", "序" and the volume headings
inline constexpr int kItemImage = 2;  // chapters and size pages
// The position of an item whose page does not start in the novel text ("正文", the "序" root).
inline constexpr int64_t kNoPosition = 0;

struct ChapterTreeItem {
  std::string text;
  int parent = kNoParent;
  // 1-based byte position in the novel text where the item's page starts: a heading's own
  // match, a size page's first byte; kNoPosition for the roots "正文" and "序".
  int64_t position = kNoPosition;
  int image = kItemImage;
  int selectedImage = kItemImage;
};

class ChapterTree {
 public:
  void Clear();
  // Drops the items from `index` (0..Count()) on; observers see it as a clear.
  void RemoveFrom(int index);
  void Reserve(size_t count) { items_.reserve(count); }

  // Both return the new item's index. AddChild expects a valid parent index.
  int AddRoot(std::string text, int64_t position = kNoPosition, int image = kRootImage, int selectedImage = kRootImage);
  int AddChild(int parent, std::string text, int64_t position = kNoPosition, int image = kItemImage,
               int selectedImage = kItemImage);

  int Count() const { return static_cast<int>(items_.size()); }
  // Changes at every Clear, so an observer can tell a rebuilt tree from a grown one.
  uint64_t ClearCount() const { return clearCount_; }
  // `index` must be in 0..Count()-1.
  const ChapterTreeItem& Item(int index) const { return items_[static_cast<size_t>(index)]; }
  const std::vector<ChapterTreeItem>& Items() const { return items_; }

 private:
  std::vector<ChapterTreeItem> items_;
  uint64_t clearCount_ = 0;
};

}  // namespace vm
