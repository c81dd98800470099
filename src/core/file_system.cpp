#include "core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/encoding.h"

namespace vm {

namespace {

std::string Os(std::string_view path) { return GbToUtf8(path); }

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadFileBytes(std::string_view path) {
  if (path.empty()) return std::nullopt;
  // Not blocking: a named pipe would otherwise hold the reader in open() until something
  // writes to it. ReadOpenFile refuses it afterwards.
  int fd = ::open(Os(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> data = ReadOpenFile(fd);
  ::close(fd);
  return data;
}

std::optional<std::string> ReadOpenFile(int fd, size_t maxBytes) {
  // Only a regular file has an end: a pipe may never give one and a device such as
  // /dev/zero never does. What is read is bounded by the size stat'd, so a file that grows
  // while it is read cannot go past it.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  const size_t size = std::min(static_cast<size_t>(st.st_size), maxBytes);
  std::string data;
  data.reserve(size);
  char buf[1 << 16];
  while (data.size() < size) {
    ssize_t n = ::pread(fd, buf, std::min(sizeof buf, size - data.size()), static_cast<off_t>(data.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

bool IsRegularFileOrMissing(std::string_view path) {
  struct stat st {};
  if (::stat(Os(path).c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return S_ISREG(st.st_mode);
}

namespace {

constexpr std::string_view kTemporaryMark = ".vmtmp-";
constexpr size_t kTemporaryRandomChars = 6;  // the "XXXXXX" of mkstemp

// The temporaries of one target share a name stem, so that those left behind by a killed
// write can be told from the temporaries of other files in the same directory.
std::string TemporaryStem(std::string_view targetName) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a: short and the same on every run
  for (char c : targetName) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string stem(kTemporaryMark);
  for (int shift = 60; shift >= 0; shift -= 4) stem += kHex[(h >> shift) & 0xF];
  stem += '-';
  return stem;
}

// The file a path names once its symbolic links are followed (also a link to a file that
// does not exist yet), so that a write replaces the target and leaves the link in place.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) return path;
    std::string link(buf, static_cast<size_t>(n));
    if (link.empty() || link[0] == '/') {
      path = link;
    } else {
      size_t slash = path.rfind('/');
      path = slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
  }
  return path;
}

// Removes the temporaries of `stem` in `osDir` that no running write holds. A write keeps its
// temporary locked until it is renamed, and the lock of a killed process is gone with it.
void RemoveStaleTemporaries(const std::string& osDir, const std::string& stem) {
  DIR* d = ::opendir(osDir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() != stem.size() + kTemporaryRandomChars || name.substr(0, stem.size()) != stem) continue;
    std::string full = osDir + "/" + std::string(name);
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(full.c_str());
    ::close(fd);
  }
  ::closedir(d);
}

void SyncDirectory(const std::string& osDir) {
  int fd = ::open(osDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FileErrorReason(int error) {
  switch (error) {
    case ENOSPC:
      return "磁盘空间不足";
    case EDQUOT:
      return "超出了磁盘配额";
    case EACCES:
    case EPERM:
      return "没有写入权限";
    case EROFS:
      return "文件系统是只读的";
    case ENOENT:
    case ENOTDIR:
      return "文件夹不存在";
    case EISDIR:
      return "目标是一个文件夹";
    case EINVAL:
      // What the atomic writer says of a target that is no regular file.
      return "目标不是普通文件（设备或管道）";
    case EFBIG:
      return "文件过大";
    case EIO:
      return "磁盘读写出错";
    case ENAMETOOLONG:
      return "文件名太长";
    case EMFILE:
    case ENFILE:
      return "打开的文件太多";
    case ENOMEM:
      return "内存不足";
    case ETXTBSY:
    case EBUSY:
      return "文件正被占用";
    default:
      break;
  }
  return Utf8ToGb(std::strerror(error)) + "（错误代码 " + std::to_string(error) + "）";
}

bool WriteFileAtomically(std::string_view path, std::string_view bytes) {
  if (path.empty()) return false;
  // A file size limit must fail the write, not end the program with the file half written.
  ::signal(SIGXFSZ, SIG_IGN);

  const std::string target = FollowLinks(Os(path));
  size_t slash = target.rfind('/');
  const std::string osDir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : target.substr(0, slash);
  const std::string stem = TemporaryStem(slash == std::string::npos ? target : target.substr(slash + 1));

  // Keep the permissions of the file being replaced; a new file gets the usual 0644. A file
  // the user made read-only stays as it is, even though its directory would allow the rename.
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) return false;
  const mode_t mode = exists ? (st.st_mode & 07777) : 0644;

  RemoveStaleTemporaries(osDir, stem);
  std::string tmpl = osDir + "/" + stem + std::string(kTemporaryRandomChars, 'X');
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::flock(fd, LOCK_EX);  // held until close: tells a running write from a killed one
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0 && ::fchmod(fd, mode) == 0;
  if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmpl.c_str());
  ::close(fd);  // the data is on disk already (fsync), so closing cannot lose it
  if (ok) SyncDirectory(osDir);
  return ok;
}

AtomicFileWriter::AtomicFileWriter(std::string_view path) {
  if (path.empty()) {
    error_ = ENOENT;
    return;
  }
  ::signal(SIGXFSZ, SIG_IGN);
  target_ = FollowLinks(Os(path));
  size_t slash = target_.rfind('/');
  directory_ = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : target_.substr(0, slash);
  const std::string stem = TemporaryStem(slash == std::string::npos ? target_ : target_.substr(slash + 1));
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return;
  }
  if (exists && ((st.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)) {
    error_ = EACCES;
    return;
  }
  mode_ = exists ? (st.st_mode & 07777) : 0644;
  RemoveStaleTemporaries(directory_, stem);
  temporary_ = directory_ + "/" + stem + std::string(kTemporaryRandomChars, 'X');
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    temporary_.clear();
    return;
  }
  ::flock(fd_, LOCK_EX);  // held until close: tells a running write from a killed one
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    ::unlink(temporary_.c_str());
    ::close(fd_);
  }
}

bool AtomicFileWriter::Fail(int error) {
  if (error_ == 0) error_ = error;
  if (fd_ >= 0) {
    ::unlink(temporary_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
  return false;
}

bool AtomicFileWriter::WriteAt(int64_t offset, std::string_view bytes) {
  if (fd_ < 0) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd_, p, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (n == 0) return Fail(ENOSPC);
    p += n;
    offset += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  if (::fsync(fd_) != 0 || ::fchmod(fd_, mode_) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0)
    return Fail(errno);
  ::close(fd_);  // the data is on disk already (fsync), so closing cannot lose it
  fd_ = -1;
  SyncDirectory(directory_);
  return true;
}

std::optional<int64_t> FileSize(std::string_view path) {
  if (path.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(Os(path).c_str(), &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_size);
}

std::optional<FileStamp> FileStampOf(std::string_view path) {
  if (path.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(Os(path).c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(Os(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(Os(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view path) {
  if (path.empty()) return false;
  return ::unlink(Os(path).c_str()) == 0 || errno == ENOENT;
}

bool CreateDirectory(std::string_view path) {
  if (path.empty()) return false;
  return ::mkdir(Os(path).c_str(), 0755) == 0 || DirectoryExists(path);
}

bool CanWriteInDirectory(std::string_view dir) {
  if (!DirectoryExists(dir)) return false;
  std::string osDir = Os(dir);
  if (::access(osDir.c_str(), W_OK) != 0) return false;
  struct statvfs fs {};
  return ::statvfs(osDir.c_str(), &fs) != 0 || (fs.f_flag & ST_RDONLY) == 0;
}

namespace {

std::vector<std::string> ListEntries(std::string_view dir, bool directories) {
  std::vector<std::string> names;
  std::string osDir = Os(dir);
  DIR* d = ::opendir(osDir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string full = osDir;
    full += '/';
    full += name;
    struct stat st {};
    if (::stat(full.c_str(), &st) != 0) continue;
    if (directories ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(Utf8ToGb(name));
  }
  ::closedir(d);
  return names;
}

}  // namespace

std::vector<std::string> ListFiles(std::string_view dir) { return ListEntries(dir, false); }

std::vector<std::string> ListDirectories(std::string_view dir) { return ListEntries(dir, true); }

std::string DirectoryOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string FileNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace vm
