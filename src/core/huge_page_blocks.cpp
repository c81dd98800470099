#include "core/huge_page_blocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace vm {

namespace {

constexpr size_t kRegionSize = size_t{2} << 20;
// Blocks come from the heap up to this many bytes: a region is resident whole once touched,
// which would make a small structure cost two megabytes.
constexpr size_t kHeapFirst = size_t{1} << 20;

// A region aligned to its size (huge pages need it): twice the size is mapped and the
// unaligned ends are given back.
char* MapRegion() {
  void* mapped = ::mmap(nullptr, 2 * kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* base = static_cast<char*>(mapped);
  const uintptr_t at = reinterpret_cast<uintptr_t>(base);
  char* region = base + ((kRegionSize - at % kRegionSize) % kRegionSize);
  if (region > base) ::munmap(base, static_cast<size_t>(region - base));
  char* const tail = region + kRegionSize;
  if (tail < base + 2 * kRegionSize) ::munmap(tail, static_cast<size_t>(base + 2 * kRegionSize - tail));
  ::madvise(region, kRegionSize, MADV_HUGEPAGE);
  return region;
}

}  // namespace

void HugePageBlocks::HeapDeleter::operator()(char* p) const { std::free(p); }

char* HugePageBlocks::Allocate() {
  if (!regions_.empty() && kRegionSize - regionUsed_ >= blockSize_) {
    char* block = regions_.back() + regionUsed_;
    regionUsed_ += blockSize_;
    return block;
  }
  if (heapBlocks_.size() * blockSize_ >= kHeapFirst) {
    if (char* region = MapRegion()) {
      regions_.push_back(region);
      regionUsed_ = blockSize_;
      return region;
    }
  }
  void* block = std::aligned_alloc(64, blockSize_);
  if (!block) throw std::bad_alloc();
  heapBlocks_.emplace_back(static_cast<char*>(block));
  return static_cast<char*>(block);
}

void HugePageBlocks::Clear() {
  for (char* region : regions_) ::munmap(region, kRegionSize);
  regions_.clear();
  regionUsed_ = 0;
  heapBlocks_.clear();
}

}  // namespace vm
