/*
 * Each item's record sits in a fixed block, found by splitting its index into a block number and a
 * slot, and its text is stored by StoreText in one of three ways: as a view into the borrowed
 * novel text, in a long-text allocation of its own, or in the current arena block. Clear frees all
 * of these, while RemoveFrom only lowers the count.
 */
#include "pagination/chapter_tree.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace vm {

void ChapterTree::Clear() {
  records_.clear();
  recordBlocks_.Clear();
  textBlocks_.Clear();
  longTexts_.clear();
  textBlock_ = nullptr;
  // Marking the missing block as full makes the next short text take a fresh block.
  textUsed_ = kTextBlockSize;
  count_ = 0;
  ++clearCount_;
}

void ChapterTree::RemoveFrom(int index) {
  // The texts of the dropped items stay in the arena until the next Clear: cutting back only
  // follows a failed search, which is rare and short.
  count_ = index;
  ++clearCount_;
}

const char* ChapterTree::StoreText(std::string_view text) {
  if (text.empty()) return "";
  const auto at = reinterpret_cast<uintptr_t>(text.data());
  const auto from = reinterpret_cast<uintptr_t>(borrowed_.data());
  // The text counts as borrowed only when all of it lies inside borrowed_, and the differences are
  // compared so that no sum can overflow.
  if (at >= from && at - from <= borrowed_.size() && text.size() <= borrowed_.size() - (at - from)) return text.data();
  // Texts over 64 KiB (a quarter of a block) are copied on their own.
  if (text.size() > kTextBlockSize / 4) {
    // A long text gets a block of its own.
    auto block = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    longTexts_.push_back(std::move(block));
    return longTexts_.back().get();
  }
  // A text that does not fit leaves the rest of the old block unused.
  if (kTextBlockSize - textUsed_ < text.size()) {
    textBlock_ = textBlocks_.Allocate();
    textUsed_ = 0;
  }
  char* stored = textBlock_ + textUsed_;
  std::memcpy(stored, text.data(), text.size());
  textUsed_ += text.size();
  return stored;
}

int ChapterTree::Add(int parent, std::string_view text, int64_t position, int image, int selectedImage) {
  // Example: count_ 5000 gives block 1, slot 904.
  const size_t block = static_cast<size_t>(count_) >> kRecordShift;
  const size_t slot = static_cast<size_t>(count_) & (kRecordsPerBlock - 1);
  // A new block is taken only past every allocated one, so blocks emptied by RemoveFrom are
  // refilled first.
  if (block == records_.size()) records_.push_back(reinterpret_cast<Record*>(recordBlocks_.Allocate()));
  new (&records_[block][slot])
      Record{StoreText(text), static_cast<uint32_t>(text.size()), parent,
             position,        static_cast<int16_t>(image),        static_cast<int16_t>(selectedImage)};
  return count_++;
}

int ChapterTree::AddRoot(std::string_view text, int64_t position, int image, int selectedImage) {
  return Add(kNoParent, text, position, image, selectedImage);
}

int ChapterTree::AddChild(int parent, std::string_view text, int64_t position, int image, int selectedImage) {
  return Add(parent, text, position, image, selectedImage);
}

}  // namespace vm
