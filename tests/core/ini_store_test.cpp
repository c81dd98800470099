#include "core/ini_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

class IniStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string file_ = dir_.path() + "/Config.ini";
  void Put(const std::string& bytes) { ASSERT_TRUE(WriteFileAtomically(file_, bytes)); }
  std::string Content() { return ReadFileBytes(file_).value_or("<missing>"); }
};

TEST_F(IniStoreTest, ReadsValuesByTheProfileRules) {
  Put("; comment\r\n[程序]\r\nA=1\r\n  Key  =  \"quoted value\"  \r\nsingle='x'\r\nhalf=\"x\r\neq=a=b\r\n"
      "[Other]\r\nA=2\r\n");
  struct Case {
    const char *section, *key, *expected;
  };
  const Case cases[] = {
      {"程序", "a", "1"},           {"程序", "KEY", "quoted value"}, {"程序", "single", "x"},
      {"程序", "half", "\"x"},      {"程序", "eq", "a=b"},           {"other", "A", "2"},
      {"程序", "missing", "dflt"}, {"nosection", "A", "dflt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadSetting(file_, c.section, c.key, "dflt"), c.expected) << c.key;
}

TEST_F(IniStoreTest, EmptyArgumentsReadEmptyEvenWithDefault) {
  Put("[s]\r\nk=v\r\n");
  EXPECT_EQ(ReadSetting("", "s", "k", "d"), "");
  EXPECT_EQ(ReadSetting(file_, "", "k", "d"), "");
  EXPECT_EQ(ReadSetting(file_, "s", "", "d"), "");
  EXPECT_EQ(ReadSetting(dir_.path() + "/none.ini", "s", "k", "d"), "d");
}

TEST_F(IniStoreTest, LongValuesAreCutAt10239Bytes) {
  std::string longValue(10300, 'x');
  ASSERT_TRUE(WriteSetting(file_, "s", "k", longValue));
  EXPECT_EQ(ReadSetting(file_, "s", "k"), std::string(10239, 'x'));
}

TEST_F(IniStoreTest, WritesCreateReplaceInPlaceAndKeepOtherLines) {
  ASSERT_TRUE(WriteSetting(file_, "程序", "句柄", "1"));
  EXPECT_EQ(Content(), "[程序]\r\n句柄=1\r\n");
  Put("; keep me\r\n[程序]\r\nKey=old\r\nother=2\r\n\r\n[显示区]\r\n字体=宋体\r\n");
  ASSERT_TRUE(WriteSetting(file_, "程序", "key", "new"));
  ASSERT_TRUE(WriteSetting(file_, "程序", "added", "3"));
  ASSERT_TRUE(WriteSetting(file_, "历史", "历史1", "/书/a.txt"));
  EXPECT_EQ(Content(),
            "; keep me\r\n[程序]\r\nKey=new\r\nother=2\r\nadded=3\r\n\r\n[显示区]\r\n字体=宋体\r\n"
            "[历史]\r\n历史1=/书/a.txt\r\n");
  ASSERT_TRUE(DeleteSetting(file_, "程序", "OTHER"));
  EXPECT_EQ(ReadSetting(file_, "程序", "other", "gone"), "gone");
  EXPECT_EQ(ReadSetting(file_, "程序", "added"), "3");
}

TEST_F(IniStoreTest, FailedWriteKeepsTheOldFile) {
  Put("[s]\r\nk=old\r\n");
  // A file-size limit makes the write fail as a full disk would, also for root.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  tiny.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  bool wrote = WriteSetting(file_, "s", "k", std::string(100, 'n'));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(ReadSetting(file_, "s", "k"), "old");
  EXPECT_EQ(ListFiles(dir_.path()).size(), 1u);  // no temporary file left behind
}

TEST_F(IniStoreTest, WriteIntoMissingDirectoryFailsQuietly) {
  std::string missing = dir_.path() + "/no/such/dir/x.ini";
  EXPECT_FALSE(WriteSetting(missing, "s", "k", "v"));
  EXPECT_EQ(ReadSetting(missing, "s", "k", "d"), "d");
}

}  // namespace
}  // namespace vm
