#include "core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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
  int fd = ::open(Os(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string data;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

bool WriteFileAtomically(std::string_view path, std::string_view bytes) {
  if (path.empty()) return false;
  std::string target = Os(path);
  std::string dir = DirectoryOf(path);
  std::string tmpl = dir.empty() ? std::string(".") : Os(dir);
  tmpl += "/.vmtmp-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Keep the permissions of the file being replaced; a new file gets the usual 0644.
  struct stat st {};
  mode_t mode = (::stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  ok = ::fchmod(fd, mode) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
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
