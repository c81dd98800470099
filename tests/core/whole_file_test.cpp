#include "core/whole_file.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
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

}  // namespace
}  // namespace vm
