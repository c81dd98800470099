/*
 * Gives a read-only view of a whole file. Regular files are mapped into memory; anything else, or
 * a file whose mapping fails, is read into a string instead. The move operations hand the mapping
 * over, so only one object ever unmaps it. Release undoes a mapping before the object is destroyed
 * or overwritten.
 */
#include "core/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "core/encoding.h"
#include "core/file_system.h"

namespace vm {

std::optional<MappedFile> MappedFile::Open(std::string_view path) {
  if (path.empty()) return std::nullopt;
  int fd = ::open(GbToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A file of zero bytes gives an empty object without mapping, because mmap refuses a length of
  // zero.
  if (regular && st.st_size == 0) {
    ::close(fd);
    return MappedFile();
  }
  if (regular) {
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (p != MAP_FAILED) {
      MappedFile file;
      file.map_ = p;
      file.size_ = static_cast<size_t>(st.st_size);
      return file;
    }
  } else {
    ::close(fd);
  }
  // Reached for non-regular files and failed mappings. The bytes are then read again by path.
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return std::nullopt;
  MappedFile file;
  file.copy_ = std::move(*bytes);
  return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : map_(std::exchange(other.map_, nullptr)), size_(std::exchange(other.size_, 0)), copy_(std::move(other.copy_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    map_ = std::exchange(other.map_, nullptr);
    size_ = std::exchange(other.size_, 0);
    copy_ = std::move(other.copy_);
  }
  return *this;
}

MappedFile::~MappedFile() { Release(); }

void MappedFile::Release() {
  if (map_) ::munmap(map_, size_);
  map_ = nullptr;
  size_ = 0;
}

}  // namespace vm
