#include "core/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_support/temp_dir.h"

namespace vm {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A rewrite replaces the file by a new one: whatever the reader allowed on the old file
// (a private 0600 settings file, a shared 0664 one) must hold for the new one too.
TEST(WriteFileAtomically, AndTheWriterKeepTheModeOfTheFileTheyReplace) {
  test::TempDir dir;
  for (const mode_t mode : {0600, 0640, 0664, 0755}) {
    const std::string whole = dir.path() + "/whole" + std::to_string(mode);
    ASSERT_TRUE(WriteFileAtomically(whole, "old"));
    ASSERT_EQ(::chmod(whole.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomically(whole, "new"));
    EXPECT_EQ(ReadFileBytes(whole).value_or(""), "new");
    EXPECT_EQ(ModeOf(whole), mode) << std::oct << mode;

    const std::string pieces = dir.path() + "/pieces" + std::to_string(mode);
    ASSERT_TRUE(WriteFileAtomically(pieces, "old"));
    ASSERT_EQ(::chmod(pieces.c_str(), mode), 0);
    AtomicFileWriter writer(pieces);
    ASSERT_TRUE(writer.IsOpen());
    ASSERT_TRUE(writer.WriteAt(0, "ne"));
    ASSERT_TRUE(writer.WriteAt(2, "w"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFileBytes(pieces).value_or(""), "new");
    EXPECT_EQ(ModeOf(pieces), mode) << std::oct << mode;
  }
  // A new file gets the ordinary mode, not the temporary's private one.
  const std::string fresh = dir.path() + "/fresh";
  ASSERT_TRUE(WriteFileAtomically(fresh, "x"));
  EXPECT_EQ(ModeOf(fresh) & 0600, 0600u);
  EXPECT_NE(ModeOf(fresh) & 0044, 0u);
}

}  // namespace
}  // namespace vm
