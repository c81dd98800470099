// Read-only view of a whole file by GB18030 path, mapped into memory instead of copied, for
// the tens of megabytes of a novel that is only scanned. Files that cannot be mapped (pipes,
// special files) are read into memory instead; either way Bytes() stays valid while the
// object lives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm {

class MappedFile {
 public:
  // Nothing when the file cannot be opened or read.
  static std::optional<MappedFile> Open(std::string_view path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::string_view Bytes() const { return map_ ? std::string_view(static_cast<const char*>(map_), size_) : copy_; }

 private:
  MappedFile() = default;
  void Release();

  void* map_ = nullptr;
  size_t size_ = 0;
  std::string copy_;
};

}  // namespace vm
