// Memory blocks of one fixed size for structures that grow to tens of megabytes, such as the
// chapter tree of a novel with hundreds of thousands of headings. The first megabyte of blocks
// comes from the heap, so small structures stay small; later blocks are carved from 2 MiB
// regions that the kernel may back with huge pages. Touching fresh memory otherwise costs a page fault every
// 4 KiB, which on some machines costs more than filling the memory. Blocks are never freed one
// by one: Clear() (or the end of the object) frees them all.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace vm {

class HugePageBlocks {
 public:
  // `blockSize` is at most 2 MiB and a multiple of 64 (ideally a divisor of 2 MiB).
  explicit HugePageBlocks(size_t blockSize) : blockSize_(blockSize) {}
  ~HugePageBlocks() { Clear(); }
  HugePageBlocks(const HugePageBlocks&) = delete;
  HugePageBlocks& operator=(const HugePageBlocks&) = delete;

  // blockSize bytes, uninitialised, aligned to 64 bytes; valid until Clear(). Throws
  // std::bad_alloc only when the heap is exhausted too.
  char* Allocate();
  void Clear();

 private:
  struct HeapDeleter {
    void operator()(char* p) const;
  };

  size_t blockSize_;
  std::vector<std::unique_ptr<char, HeapDeleter>> heapBlocks_;
  std::vector<char*> regions_;
  size_t regionUsed_ = 0;  // in the last of regions_
};

}  // namespace vm
