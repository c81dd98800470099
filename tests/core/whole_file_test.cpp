#include "core/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

TEST(WholeFileTest, GivesEveryByteOfSmallAndLargeFiles) {
  test::TempDir dir;
  std::string large;
  for (int i = 0; large.size() < (5u << 20) + 3; ++i) large += "第" + std::to_string(i) + "章\r\n";
  const std::vector<std::string> contents = {std::string("a\0b\xFF", 4), large, ""};
  for (const std::string& bytes : contents) {
    const std::string path = dir.path() + "/小说.txt";
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    std::optional<WholeFile> file = WholeFile::Read(path);
    ASSERT_TRUE(file.has_value());
    WholeFile moved = std::move(*file);
    EXPECT_TRUE(moved.Bytes() == bytes) << bytes.size() << " bytes";
  }
}

TEST(WholeFileTest, NothingForWhatCannotBeRead) {
  test::TempDir dir;
  EXPECT_FALSE(WholeFile::Read(dir.path() + "/missing.txt").has_value());
  EXPECT_FALSE(WholeFile::Read(dir.path()).has_value());
  EXPECT_FALSE(WholeFile::Read("").has_value());
}

// Only regular files are read: a named pipe without a writer neither blocks the reader in
// open() nor gives bytes, a device that never ends is not read until memory runs out.
TEST(ReadFileBytesTest, OnlyRegularFilesAndAtMostTheirStatedSize) {
  test::TempDir dir;
  const std::string pipe = dir.path() + "/Config.ini";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir.path() + "/zero.txt").c_str()), 0);
  for (const std::string& path : {pipe, dir.path() + "/zero.txt", std::string("/dev/zero"), dir.path()}) {
    EXPECT_FALSE(ReadFileBytes(path).has_value()) << path;
    EXPECT_FALSE(IsRegularFileOrMissing(path)) << path;
  }
  EXPECT_EQ(ReadSetting(pipe, "程序", "句柄", "none"), "none");
  EXPECT_TRUE(IsRegularFileOrMissing(dir.path() + "/missing.ini"));

  // A file that grows while it is read is read up to the size it had.
  const std::string file = dir.path() + "/a.txt";
  ASSERT_TRUE(WriteFileAtomically(file, "0123456789"));
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadOpenFile(fd, 4).value_or("?"), "0123");
  EXPECT_EQ(ReadOpenFile(fd).value_or("?"), "0123456789");
  ::close(fd);
  const int zero = ::open("/dev/zero", O_RDONLY);
  EXPECT_FALSE(WholeFile::ReadOpen(zero).has_value());
  ::close(zero);
}

}  // namespace
}  // namespace vm
