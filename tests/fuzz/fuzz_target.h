// The interface of a fuzz target: one function that takes an input and checks the properties
// of the code under test on it. It is the libFuzzer interface, so the same targets run under
// our driver (fuzz_driver.cpp) and under any engine that speaks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vm::fuzz {

// A property that does not hold is a finding: the target says which and aborts, and the
// driver keeps the input.
#define FUZZ_CHECK(condition)                                                                   \
  do {                                                                                          \
    if (!(condition)) {                                                                         \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                             \
    }                                                                                           \
  } while (0)

// A folder for the files a target writes, removed at exit. In memory (/dev/shm) where there
// is such a folder, since settings writes wait for the disk.
inline const std::string& ScratchDirectory() {
  static const struct Folder {
    std::string path;
    Folder() {
      std::error_code ec;
      std::string root = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
      std::string tmpl = root + "/velmora-fuzz-XXXXXX";
      if (const char* made = ::mkdtemp(tmpl.data())) path = made;
    }
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } folder;
  return folder.path;
}

// Reads an input as a few parts: a byte or a number to choose with, then texts cut at a
// separator byte, so that one mutation can change any part.
class InputParts {
 public:
  InputParts(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  uint8_t Byte() {
    if (rest_.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  // The text up to the next 0xFF byte (or to the end), at most `limit` bytes of it.
  std::string Text(size_t limit = std::string::npos) {
    size_t end = rest_.find('\xFF');
    std::string_view part = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return std::string(part.substr(0, limit));
  }
  std::string Rest() {
    std::string all(rest_);
    rest_ = {};
    return all;
  }

 private:
  std::string_view rest_;
};

}  // namespace vm::fuzz
