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
//
// Novels have hundreds of thousands of headings, so items live in fixed blocks that never move
// (adding never copies what is there) and their texts in one arena of large blocks: a text
// stays where it is until the tree is cleared or cut back past its item. Past the first
// megabyte of each, blocks come from memory that may be backed by huge pages. An owner that
// keeps the novel's text unchanged for as long as the items live can let the tree keep the
// texts that lie inside it (most headings, as matched) as views instead of copies.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/huge_page_blocks.h"

namespace vm {

inline constexpr int kNoParent = -1;
inline constexpr int kRootImage = 3;  // "正文", "序" and the volume headings
inline constexpr int kItemImage = 2;  // chapters and size pages
// The position of an item whose page does not start in the novel text ("正文", the "序" root).
inline constexpr int64_t kNoPosition = 0;

// One item, as read from the tree: `text` points into the tree.
struct ChapterTreeItem {
  std::string_view text;
  int parent = kNoParent;
  // 1-based byte position in the novel text where the item's page starts: a heading's own
  // match, a size page's first byte; kNoPosition for the roots "正文" and "序".
  int64_t position = kNoPosition;
  int image = kItemImage;
  int selectedImage = kItemImage;
};

class ChapterTree {
 public:
  ChapterTree() = default;
  ChapterTree(const ChapterTree&) = delete;
  ChapterTree& operator=(const ChapterTree&) = delete;

  void Clear();
  // From now on, an added text that lies inside `text` is kept as a view into it, not copied;
  // other texts are copied as before. The caller keeps `text` unchanged until the tree is
  // cleared, cut back past those items or destroyed. An empty view ends it.
  void KeepTextsIn(std::string_view text) { borrowed_ = text; }
  // Drops the items from `index` (0..Count()) on; observers see it as a clear.
  void RemoveFrom(int index);

  // Both return the new item's index and copy the text. AddChild expects a valid parent index.
  int AddRoot(std::string_view text, int64_t position = kNoPosition, int image = kRootImage,
              int selectedImage = kRootImage);
  int AddChild(int parent, std::string_view text, int64_t position = kNoPosition, int image = kItemImage,
               int selectedImage = kItemImage);

  int Count() const { return count_; }
  // Changes at every Clear, so an observer can tell a rebuilt tree from a grown one.
  uint64_t ClearCount() const { return clearCount_; }
  // `index` must be in 0..Count()-1. The text is valid until the tree is cleared or cut back
  // past the item.
  ChapterTreeItem Item(int index) const {
    const Record& r = At(index);
    return ChapterTreeItem{std::string_view(r.text, r.length), r.parent, r.position, r.image, r.selectedImage};
  }
  std::string_view Text(int index) const {
    const Record& r = At(index);
    return std::string_view(r.text, r.length);
  }
  int Parent(int index) const { return At(index).parent; }
  int64_t Position(int index) const { return At(index).position; }

 private:
  struct Record {
    const char* text;
    uint32_t length;
    int32_t parent;
    int64_t position;
    int16_t image;
    int16_t selectedImage;
  };
  static constexpr int kRecordShift = 12;  // 4096 records a block
  static constexpr int kRecordsPerBlock = 1 << kRecordShift;
  static constexpr size_t kTextBlockSize = 256 * 1024;

  const Record& At(int index) const {
    return records_[static_cast<size_t>(index) >> kRecordShift][static_cast<size_t>(index) & (kRecordsPerBlock - 1)];
  }
  int Add(int parent, std::string_view text, int64_t position, int image, int selectedImage);
  const char* StoreText(std::string_view text);

  // Every record block allocated since the last Clear, also those a RemoveFrom emptied: they
  // are filled again before a new one is taken.
  std::vector<Record*> records_;
  HugePageBlocks recordBlocks_{sizeof(Record) << kRecordShift};
  HugePageBlocks textBlocks_{kTextBlockSize};
  std::vector<std::unique_ptr<char[]>> longTexts_;  // texts too long for a text block
  char* textBlock_ = nullptr;                       // the text block being filled
  size_t textUsed_ = kTextBlockSize;                // in textBlock_; full when there is none
  std::string_view borrowed_;                       // texts inside it are not copied
  int count_ = 0;
  uint64_t clearCount_ = 0;
};

}  // namespace vm
