/*
 * Reads a whole file into memory. Regular files of at least 4 MiB go into a private anonymous
 * mapping filled by pread; everything else, and any mapped read that fails, goes into a
 * std::string through ReadOpenFile. Read opens the file by path and delegates to ReadOpen. Bytes()
 * serves whichever of the two holds the data, and the move operations hand the mapping over so
 * that only one object unmaps it.
 */
#include "core/whole_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/encoding.h"
#include "core/file_system.h"

namespace vm {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargeFile = size_t{4} << 20;

}  // namespace

bool ReadExactly(int fd, char* dest, size_t size) {
  size_t got = 0;
  while (got < size) {
    // pread at absolute offsets reads from byte 0 whatever the descriptor's offset is, and leaves
    // that offset unchanged; EINTR retries the same read.
    ssize_t n = ::pread(fd, dest + got, size - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    // A zero-length read before `size` bytes arrive means the file is shorter than expected, which
    // fails.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  char extra;
  ssize_t n;
  // One more byte is probed at offset `size`: 0 means the file ends exactly there, 1 means it has
  // grown.
  do n = ::pread(fd, &extra, 1, static_cast<off_t>(size));
  while (n < 0 && errno == EINTR);
  return n == 0;
}

std::optional<WholeFile> WholeFile::Read(std::string_view path) {
  if (path.empty()) return std::nullopt;
  int fd = ::open(GbToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<WholeFile> file = ReadOpen(fd);
  ::close(fd);
  return file;
}

std::optional<WholeFile> WholeFile::ReadOpen(int fd, size_t maxBytes) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      std::min(static_cast<size_t>(st.st_size), maxBytes) >= kLargeFile) {
    const size_t size = std::min(static_cast<size_t>(st.st_size), maxBytes);
    // Example: 5 MiB rounds up to 6 MiB, three huge pages.
    const size_t blockSize = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* block = ::mmap(nullptr, blockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block != MAP_FAILED) {
      ::madvise(block, blockSize, MADV_HUGEPAGE);
      // On failure the block is unmapped and ReadOpenFile reads the file instead.
      if (ReadExactly(fd, static_cast<char*>(block), size)) {
        WholeFile file;
        file.block_ = block;
        file.blockSize_ = blockSize;
        file.size_ = size;
        return file;
      }
      ::munmap(block, blockSize);
    }
  }
  // Small files, special files, and files that changed size while being read.
  std::optional<std::string> bytes = ReadOpenFile(fd, maxBytes);
  if (!bytes) return std::nullopt;
  WholeFile file;
  file.copy_ = std::move(*bytes);
  return file;
}

// exchange leaves the source without a block, so its destructor unmaps nothing.
WholeFile::WholeFile(WholeFile&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      blockSize_(std::exchange(other.blockSize_, 0)),
      size_(std::exchange(other.size_, 0)),
      copy_(std::move(other.copy_)) {}

WholeFile& WholeFile::operator=(WholeFile&& other) noexcept {
  if (this != &other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
    blockSize_ = std::exchange(other.blockSize_, 0);
    size_ = std::exchange(other.size_, 0);
    copy_ = std::move(other.copy_);
  }
  return *this;
}

WholeFile::~WholeFile() { Release(); }

void WholeFile::Release() {
  if (block_) ::munmap(block_, blockSize_);
  block_ = nullptr;
  blockSize_ = size_ = 0;
}

}  // namespace vm
