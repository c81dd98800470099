#include "pagination/chapter_tree.h"

#include <utility>

namespace vm {

void ChapterTree::Clear() {
  items_.clear();
  ++clearCount_;
}

void ChapterTree::RemoveFrom(int index) {
  items_.resize(static_cast<size_t>(index));
  ++clearCount_;
}

int ChapterTree::AddRoot(std::string text, int64_t position, int image, int selectedImage) {
  items_.push_back(ChapterTreeItem{std::move(text), kNoParent, position, image, selectedImage});
  return Count() - 1;
}

int ChapterTree::AddChild(int parent, std::string text, int64_t position, int image, int selectedImage) {
  items_.push_back(ChapterTreeItem{std::move(text), parent, position, image, selectedImage});
  return Count() - 1;
}

}  // namespace vm
