// A temporary directory that removes itself, for tests that touch files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/ini_store.h"

namespace vm::test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  // Settings still waiting to be written are written first: a write into a removed folder
  // would fail and stay listed as failed for the rest of the process.
  ~TempDir() {
    FlushSettingWrites();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // An ASCII path, so it is the same in GB18030 and UTF-8.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vm::test
