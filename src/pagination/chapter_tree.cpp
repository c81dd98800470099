#include "pagination/chapter_tree.h"

#include <cstring>

namespace vm {

void ChapterTree::Clear() {
  records_.clear();
  texts_.clear();
  textUsed_ = kTextBlockSize;
  count_ = 0;
  ++clearCount_;
}

void ChapterTree::RemoveFrom(int index) {
  // The texts of the dropped items stay in the arena until the next Clear: cutting back only
  // follows a failed search, which is rare and short.
  count_ = index;
  records_.resize((static_cast<size_t>(count_) + kRecordsPerBlock - 1) >> kRecordShift);
  ++clearCount_;
}

const char* ChapterTree::StoreText(std::string_view text) {
  if (text.empty()) return "";
  if (text.size() > kTextBlockSize / 4) {
    // A long text gets a block of its own, placed before the block being filled.
    auto block = std::make_unique<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    const char* stored = block.get();
    texts_.insert(texts_.empty() ? texts_.end() : texts_.end() - 1, std::move(block));
    return stored;
  }
  if (kTextBlockSize - textUsed_ < text.size()) {
    texts_.push_back(std::make_unique_for_overwrite<char[]>(kTextBlockSize));
    textUsed_ = 0;
  }
  char* stored = texts_.back().get() + textUsed_;
  std::memcpy(stored, text.data(), text.size());
  textUsed_ += text.size();
  return stored;
}

int ChapterTree::Add(int parent, std::string_view text, int64_t position, int image, int selectedImage) {
  const size_t slot = static_cast<size_t>(count_) & (kRecordsPerBlock - 1);
  if (slot == 0) records_.push_back(std::make_unique_for_overwrite<Record[]>(kRecordsPerBlock));
  records_.back()[slot] = Record{StoreText(text), static_cast<uint32_t>(text.size()), parent, position,
                                 static_cast<int16_t>(image), static_cast<int16_t>(selectedImage)};
  return count_++;
}

int ChapterTree::AddRoot(std::string_view text, int64_t position, int image, int selectedImage) {
  return Add(kNoParent, text, position, image, selectedImage);
}

int ChapterTree::AddChild(int parent, std::string_view text, int64_t position, int image, int selectedImage) {
  return Add(parent, text, position, image, selectedImage);
}

}  // namespace vm
