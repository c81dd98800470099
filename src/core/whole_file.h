// The bytes of a whole file by GB18030 path, read once into memory for scanning. Large files
// are read into memory backed by huge pages where the system offers them: touching tens of
// megabytes of freshly mapped small pages costs more than reading the file itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

// Reads exactly `size` bytes from the start of the open file `fd` into `dest`; false on an
// error or when the file turned out shorter or longer than that.
bool ReadExactly(int fd, char* dest, size_t size);

class WholeFile {
 public:
  // Nothing when the file cannot be opened or read.
  static std::optional<WholeFile> Read(std::string_view path);
  // The same from an open file (from its first byte, whatever its offset); `fd` stays open.
  // At most `maxBytes` of the file are read (the size the caller stat'd), so a file that
  // grows meanwhile cannot go past it.
  static std::optional<WholeFile> ReadOpen(int fd, size_t maxBytes = SIZE_MAX);

  WholeFile(WholeFile&& other) noexcept;
  WholeFile& operator=(WholeFile&& other) noexcept;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;
  ~WholeFile();

  // Valid while this object lives.
  std::string_view Bytes() const {
    return block_ ? std::string_view(static_cast<const char*>(block_), size_) : std::string_view(copy_);
  }

 private:
  WholeFile() = default;
  void Release();

  void* block_ = nullptr;  // anonymous mapping of blockSize_ bytes holding size_ bytes
  size_t blockSize_ = 0;
  size_t size_ = 0;
  std::string copy_;  // small and special files
};

}  // namespace vm
