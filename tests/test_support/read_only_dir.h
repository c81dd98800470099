// A directory with a few files in it that this process cannot write into afterwards, also
// when the tests run as root (where file modes do not bind): there it is a small file system
// mounted read-only.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm::test {

class ReadOnlyDir {
 public:
  // `files`: name (GB18030) -> bytes, written before the directory turns read-only.
  explicit ReadOnlyDir(const std::map<std::string, std::string>& files) {
    path_ = parent_.path() + "/ro";
    ::mkdir(path_.c_str(), 0755);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (::geteuid() == 0 && !mounted_) return;
    for (const auto& [name, bytes] : files) WriteFileAtomically(path_ + "/" + name, bytes);
    if (mounted_) {
      ok_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
    } else {
      ok_ = ::chmod(path_.c_str(), 0555) == 0;
    }
  }
  ~ReadOnlyDir() {
    if (mounted_) ::umount(path_.c_str());
    ::chmod(path_.c_str(), 0755);
  }
  ReadOnlyDir(const ReadOnlyDir&) = delete;
  ReadOnlyDir& operator=(const ReadOnlyDir&) = delete;
  // False when such a directory cannot be made here (root without the right to mount).
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  TempDir parent_;
  std::string path_;
  bool mounted_ = false;
  bool ok_ = false;
};

}  // namespace vm::test
