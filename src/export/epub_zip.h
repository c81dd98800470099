// The package file of an exported book, written as it is made through minizip into a
// temporary beside the target that is renamed over it only when everything was written: a
// failed or cancelled export leaves no file under the target's name.
#pragma once

#include <minizip/zip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_system.h"

namespace vm {

// minizip writes through this into the temporary of an AtomicFileWriter. Writes are gathered
// in a buffer and written by position, so going back to fill in an entry's sizes costs no
// system call while the entry is still in the buffer.
struct BufferedZipFile {
  AtomicFileWriter* file = nullptr;
  std::string buffer;
  int64_t bufferStart = 0;
  int64_t position = 0;
  int64_t end = 0;
  bool failed = false;

  bool Flush();
  void Write(const char* data, size_t size);
};

// The package being written: one entry open at a time.
class ZipPackage {
 public:
  explicit ZipPackage(std::string_view target);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  bool ok() const { return zip_ != nullptr && !failed_ && file_.IsOpen() && !io_.failed; }
  int Error() const;

  // A whole entry: stored as it is (as "mimetype" must be) or deflated by minizip.
  bool Entry(const char* name, std::string_view bytes, bool stored = false);
  // An entry given already deflated, in pieces, with the size and CRC-32 of its plain bytes.
  bool BeginRaw(const char* name, bool stored = false);
  bool Write(std::string_view bytes);
  bool EndRaw(size_t plainSize, uint32_t crc);
  template <class Pieces>
  bool RawEntry(const char* name, const Pieces& pieces, bool stored, size_t plainSize, uint32_t crc) {
    if (!BeginRaw(name, stored)) return false;
    for (const std::string_view piece : pieces) Write(piece);
    return EndRaw(plainSize, crc);
  }
  // Closes the zip and renames the temporary over the target.
  bool Finish();

 private:
  bool Begin(const char* name, bool stored, bool raw);

  AtomicFileWriter file_;
  BufferedZipFile io_;
  zipFile zip_ = nullptr;
  zip_fileinfo info_{};
  bool failed_ = false;
};

// A generated document deflated as it grows: its maker appends to text() and calls Spill()
// now and then, End() at the end. The deflated stream goes to a sink as it comes, or is kept
// in pieces of one size (never moved, they leave no freed copies behind as a growing buffer
// would).
class DeflatedText {
 public:
  using Sink = std::function<bool(std::string_view)>;
  explicit DeflatedText(Sink sink = {});
  ~DeflatedText();
  DeflatedText(const DeflatedText&) = delete;
  DeflatedText& operator=(const DeflatedText&) = delete;

  std::string& text() { return text_; }
  void Spill();
  void End();

  // False when the compression or the sink failed.
  bool ok() const { return ok_; }
  const std::vector<std::string>& packed() const { return packed_; }
  void Release() { std::vector<std::string>().swap(packed_); }
  size_t plainSize() const { return plainSize_; }
  uint32_t crc() const { return crc_; }

 private:
  void Compress(int flush);
  void Keep(std::string_view bytes);

  Sink sink_;
  z_stream stream_{};
  bool ok_ = false;
  std::string text_, out_;
  std::vector<std::string> packed_;
  size_t plainSize_ = 0;
  uint32_t crc_ = 0;
};

}  // namespace vm
