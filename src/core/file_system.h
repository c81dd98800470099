// File access by GB18030 path. Paths inside the program are GB18030 texts built with "/";
// they are turned into UTF-8 only here, when handed to the OS.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// The whole file, or nothing when it cannot be read. Only regular files (or links to one)
// are read: a named pipe or a device gives nothing, and never blocks.
std::optional<std::string> ReadFileBytes(std::string_view path);
// The same from an open file, from its first byte up to the size it has when the read
// starts (at most `maxBytes`), whatever its offset.
std::optional<std::string> ReadOpenFile(int fd, size_t maxBytes = SIZE_MAX);
// False for a path that names something other than a regular file (a named pipe, a device,
// a directory); a missing file is no problem.
bool IsRegularFileOrMissing(std::string_view path);

// Writes through a temporary file in the same directory that is renamed over the target,
// so the old file stays whole when anything fails. Returns success. A symbolic link is
// written through to the file it names; a target the user made read-only is refused (false,
// the file stays). Temporaries left by an earlier write of the same target that was killed
// are removed; a file size limit (SIGXFSZ, ignored by every write) fails the write.
bool WriteFileAtomically(std::string_view path, std::string_view bytes);

// Why a file operation failed with `error` (an errno value), in the program's words: the
// common reasons (a full disk, no permission, a read-only file system, a missing folder, a
// device as target...) as the program says them, any other in the system's own words.
std::string FileErrorReason(int error);

// A file written piece by piece in place of `path`, with the guarantees of
// WriteFileAtomically: the bytes go to a locked temporary beside the target, which Commit
// renames over it; until then (and when anything fails) the target is untouched, and the
// destructor removes the temporary of a file that was not committed. Every failure keeps its
// errno in Error().
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string_view path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Writes at a byte offset of the temporary (a zip writer goes back to fill in sizes).
  bool WriteAt(int64_t offset, std::string_view bytes);
  // Flushes to disk and renames over the target; false (and the temporary removed) on failure.
  bool Commit();
  int Error() const { return error_; }

 private:
  bool Fail(int error);
  int fd_ = -1;
  int error_ = 0;
  mode_t mode_ = 0644;
  std::string temporary_, target_, directory_;
};

// The size in bytes of the file at `path` (links followed), or nothing when it cannot be told.
std::optional<int64_t> FileSize(std::string_view path);
// What tells a file's version apart: which file it is, its size and its modification time.
struct FileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> FileStampOf(std::string_view path);  // nothing when it cannot be stat'd

bool FileExists(std::string_view path);  // a regular file (or a link to one)
bool DirectoryExists(std::string_view path);
bool RemoveFile(std::string_view path);  // true when the file is gone afterwards
bool CreateDirectory(std::string_view path);
// Whether a new file can be made in that directory: it exists, this process may write
// there and its file system is not mounted read-only.
bool CanWriteInDirectory(std::string_view dir);  // an existing directory is no error

// Names (not paths) of the regular files directly inside `dir`, in no particular order.
std::vector<std::string> ListFiles(std::string_view dir);
// Names of the directories directly inside `dir` (without "." and ".."), in no particular order.
std::vector<std::string> ListDirectories(std::string_view dir);

// Everything up to the last "/" (the directory), and everything after it (the name).
std::string DirectoryOf(std::string_view path);
std::string FileNameOf(std::string_view path);

}  // namespace vm
