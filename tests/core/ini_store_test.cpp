#include "core/ini_store.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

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
      {"程序", "a", "1"},          {"程序", "KEY", "quoted value"}, {"程序", "single", "x"},
      {"程序", "half", "\"x"},     {"程序", "eq", "a=b"},           {"other", "A", "2"},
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

TEST_F(IniStoreTest, ADeletedKeyHeldTwiceByAHandEditedFileIsGoneForGood) {
  // Reads take the key's first line; a second one must not come back once the key is deleted,
  // alone or among the changes of one section write. The other section's key stays.
  Put("[书签]\r\n书签2=a\r\n书签1=x\r\n书签2=b\r\n[其他]\r\n书签2=c\r\n");
  ASSERT_TRUE(DeleteSetting(file_, "书签", "书签2"));
  EXPECT_EQ(ReadSetting(file_, "书签", "书签2", "gone"), "gone");
  Put("[书签]\r\n书签2=a\r\n书签1=x\r\n书签2=b\r\n[其他]\r\n书签2=c\r\n");
  ASSERT_TRUE(WriteSettings(file_, "书签", {{"书签1", "y"}, {"书签2", std::nullopt}}));
  EXPECT_EQ(Content(), "[书签]\r\n书签1=y\r\n[其他]\r\n书签2=c\r\n");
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

TEST_F(IniStoreTest, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
  Put("[s]\r\nk=old\r\n");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);  // as a program starts
    rlimit tiny{16, 16};
    setrlimit(RLIMIT_FSIZE, &tiny);
    _exit(WriteSetting(file_, "s", "k", std::string(100, 'n')) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadSetting(file_, "s", "k"), "old");
  EXPECT_EQ(ListFiles(dir_.path()).size(), 1u);
}

// A few hundred writes killed at random moments: the file always reads whole (the old value
// or the new one), and the next write removes the temporaries the killed ones left.
TEST_F(IniStoreTest, WritesKilledAtAnyMomentLoseNothingAndLeaveNoTemporaries) {
  const std::string a(200000, 'a'), b(200000, 'b');
  Put("[s]\r\nk=" + a + "\r\n[t]\r\nkeep=1\r\n");
  std::mt19937 random(16);
  int killedMidWrite = 0;
  for (int round = 0; round < 300; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) WriteSetting(file_, "s", "k", i % 2 ? a : b);
    }
    // The kill lands while the child is writing (a temporary stands beside the file), or at
    // a random moment after that: a busy machine may take longer than any fixed delay to let
    // the child reach its first write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ListFiles(dir_.path()).size() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (round % 2) std::this_thread::sleep_for(std::chrono::microseconds(random() % 12000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (ListFiles(dir_.path()).size() > 1) ++killedMidWrite;
    std::string value = ReadSetting(file_, "s", "k");
    ASSERT_TRUE(value == std::string(10239, 'a') || value == std::string(10239, 'b')) << "round " << round;
    ASSERT_EQ(ReadSetting(file_, "t", "keep"), "1");
  }
  EXPECT_GT(killedMidWrite, 0);  // the kills did land inside writes
  ASSERT_TRUE(WriteSetting(file_, "t", "keep", "2"));
  EXPECT_EQ(ListFiles(dir_.path()), std::vector<std::string>{"Config.ini"});
}

TEST_F(IniStoreTest, ReadOnlyFileIsRefusedAndKept) {
  Put("[s]\r\nk=old\r\n");
  ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
  EXPECT_FALSE(WriteSetting(file_, "s", "k", "new"));
  EXPECT_FALSE(DeleteSetting(file_, "s", "k"));
  EXPECT_EQ(ReadSetting(file_, "s", "k"), "old");
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(IniStoreTest, SymbolicLinkIsWrittenThroughToItsTarget) {
  const std::string real = dir_.path() + "/real.ini";
  ASSERT_TRUE(WriteFileAtomically(real, "[s]\r\nk=old\r\n"));
  ASSERT_EQ(symlink("real.ini", file_.c_str()), 0);  // relative, as users make them
  ASSERT_TRUE(WriteSetting(file_, "s", "k", "new"));
  struct stat st {};
  ASSERT_EQ(lstat(file_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadSetting(real, "s", "k"), "new");
  EXPECT_EQ(ReadSetting(file_, "s", "k"), "new");
}

TEST_F(IniStoreTest, LineBreaksInSectionKeyOrValueAreRefused) {
  Put("[s]\r\nk=old\r\n");
  struct Case {
    const char *section, *key, *value;
  };
  const Case cases[] = {
      {"s", "k", "/书/a\nb.txt"}, {"s", "k", "x\r\n[s]\r\nforged=1"}, {"s", "k", "cr\r"}, {"s", "k\nforged", "v"},
      {"s]\r\n[t", "k", "v"},
  };
  for (const auto& c : cases) EXPECT_FALSE(WriteSetting(file_, c.section, c.key, c.value)) << c.value;
  EXPECT_EQ(Content(), "[s]\r\nk=old\r\n");
  EXPECT_TRUE(IsStorableSettingText("/书/a b.txt"));
  EXPECT_FALSE(IsStorableSettingText("a\nb"));
}

}  // namespace
}  // namespace vm
