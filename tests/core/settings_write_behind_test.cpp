#include "core/settings_write_behind.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

using namespace std::chrono_literals;

// Records the writes it is asked for; fails while `fail` is set. While `held` is set a write
// waits inside the writer until `Release`.
struct RecordingWriter {
  struct Call {
    std::string path, section, key, value;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Call> calls;
  std::atomic<bool> fail{false};
  bool held = false;
  bool writing = false;

  std::vector<size_t> writes;  // keys taken by each write of a file
  SettingsWriteBehind::SectionWriter Writer() {
    return
        [this](const std::string& p, const std::string& s, const std::vector<SettingsWriteBehind::KeyValue>& values) {
          std::unique_lock lock(mutex);
          writing = true;
          changed.notify_all();
          changed.wait(lock, [&] { return !held; });
          for (const auto& [k, v] : values) calls.push_back({p, s, k, v});
          writes.push_back(values.size());
          writing = false;
          return !fail.load();
        };
  }
  size_t Count() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
  Call Last() {
    std::lock_guard lock(mutex);
    return calls.back();
  }
  void WaitUntilWriting() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writing; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    held = false;
    changed.notify_all();
  }
};

// A clock the test moves by hand. Advance returns once the background writer has acted on
// the new time: it waits again, for a time still to come or for a change.
class ManualClock final : public WriteBehindClock {
 public:
  TimePoint Now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& writerLock, TimePoint due) override {
    {
      std::lock_guard lock(mutex_);
      if (due <= now_) return;
      wake_ = &wake;
      writerMutex_ = writerLock.mutex();
      waitingFor_ = due;
      waiting_ = true;
    }
    settled_.notify_all();
    wake.wait(writerLock);
    std::lock_guard lock(mutex_);
    waiting_ = false;
  }
  bool Advance(std::chrono::milliseconds step) {
    std::mutex* writer = nullptr;
    std::condition_variable* wake = nullptr;
    {
      std::lock_guard lock(mutex_);
      now_ += step;
      writer = writerMutex_;
      wake = wake_;
      waiting_ = false;  // the writer is woken below and looks at the time again
    }
    if (writer) {
      std::lock_guard inWait(*writer);  // the writer is inside its wait or before its look at the time
      wake->notify_all();
    }
    std::unique_lock lock(mutex_);
    return settled_.wait_for(lock, 10s, [&] { return waiting_ && waitingFor_ > now_; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable settled_;
  TimePoint now_{};
  TimePoint waitingFor_{};
  bool waiting_ = false;
  std::mutex* writerMutex_ = nullptr;
  std::condition_variable* wake_ = nullptr;
};

TEST(SettingsWriteBehindTest, ManyChangesOfAKeyBecomeOneWriteOfTheLastValueADelayAfterTheLast) {
  RecordingWriter files;
  ManualClock clock;
  SettingsWriteBehind deferred(files.Writer(), 200ms, clock);
  for (int i = 1; i <= 1000; ++i) deferred.Write("a.ini", "设定", "阅读位置", std::to_string(i));
  EXPECT_EQ(deferred.PendingValue("a.ini", "设定", "阅读位置"), "1000");
  ASSERT_TRUE(clock.Advance(199ms));
  EXPECT_EQ(files.Count(), 0u);
  ASSERT_TRUE(clock.Advance(1ms));
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.Last().value, "1000");
  EXPECT_EQ(files.Last().path, "a.ini");
  EXPECT_FALSE(deferred.HasPending("a.ini"));
  ASSERT_TRUE(clock.Advance(1h));
  EXPECT_EQ(files.Count(), 1u);
  EXPECT_EQ(deferred.FileWrites(), 1u);
}

// Changes without pause are written four delays after the first unwritten one.
TEST(SettingsWriteBehindTest, ChangesWithoutPauseAreWrittenAfterFourDelaysAtTheLatest) {
  RecordingWriter files;
  ManualClock clock;
  SettingsWriteBehind deferred(files.Writer(), 200ms, clock);
  for (int i = 1; i <= 8; ++i) {
    deferred.Write("a.ini", "设定", "阅读位置", std::to_string(i));
    ASSERT_TRUE(clock.Advance(100ms));
    EXPECT_EQ(files.Count(), i < 8 ? 0u : 1u) << i;
  }
  EXPECT_EQ(files.Last().value, "8");
}

TEST(SettingsWriteBehindTest, KeysMatchAsTheIniFilesMatchThem) {
  RecordingWriter files;
  SettingsWriteBehind deferred(files.Writer(), 1h);
  deferred.Write("a.ini", "Section", "Key", "1");
  deferred.Write("a.ini", "SECTION", "key", "2");  // the same key
  deferred.Write("b.ini", "Section", "Key", "3");  // another file
  EXPECT_EQ(deferred.PendingValue("a.ini", "section", "KEY"), "2");
  EXPECT_EQ(deferred.PendingValue("b.ini", "Section", "Key"), "3");
  EXPECT_EQ(deferred.PendingValue("a.ini", "Section", "Other"), std::nullopt);
  // Flushing one file leaves the other waiting.
  EXPECT_TRUE(deferred.WriteThrough("a.ini"));
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.Last().value, "2");
  EXPECT_TRUE(deferred.HasPending("b.ini"));
  EXPECT_TRUE(deferred.Flush());
  EXPECT_EQ(files.Count(), 2u);
  EXPECT_FALSE(deferred.HasPending("b.ini"));
}

// Keys that belong together are never taken apart: the waiting keys of a section go in one
// write of the file, and keys given together wait together, even when the writer comes due
// between them; another section or file is another write.
TEST(SettingsWriteBehindTest, KeysOfASectionGoInOneWrite) {
  RecordingWriter files;
  ManualClock clock;
  SettingsWriteBehind deferred(files.Writer(), 200ms, clock);
  deferred.Write("a.ini", "设定", {{"阅读位置", "34"}, {"阅读字节", "21558"}});
  deferred.Write("a.ini", "设定", "书签1", "x");
  deferred.Write("a.ini", "其他", "键", "y");
  deferred.Write("b.ini", "设定", "阅读位置", "2");
  ASSERT_TRUE(clock.Advance(200ms));
  ASSERT_EQ(files.Count(), 5u);
  EXPECT_EQ(files.writes, (std::vector<size_t>{3, 1, 1}));
  EXPECT_EQ(files.calls[0].key, "阅读位置");
  EXPECT_EQ(files.calls[1].value, "21558");
  EXPECT_EQ(deferred.FileWrites(), 5u);

  // A write already under way takes the pair as it was; the new pair waits whole.
  files.held = true;
  deferred.Write("a.ini", "设定", {{"阅读位置", "35"}, {"阅读字节", "22000"}});
  std::thread advance([&] { clock.Advance(200ms); });
  files.WaitUntilWriting();
  deferred.Write("a.ini", "设定", {{"阅读位置", "36"}, {"阅读字节", "23000"}});
  files.Release();
  advance.join();
  EXPECT_TRUE(deferred.Flush());
  ASSERT_EQ(files.writes.size(), 5u);
  EXPECT_EQ(files.writes[3], 2u);
  EXPECT_EQ(files.writes[4], 2u);
  EXPECT_EQ(files.Last().value, "23000");
}

TEST(SettingsWriteBehindTest, AFailedWriteKeepsItsValueUntilAWriteSucceeds) {
  RecordingWriter files;
  SettingsWriteBehind deferred(files.Writer(), 1h);
  files.fail = true;
  deferred.Write("a.ini", "设定", "阅读位置", "7");
  EXPECT_FALSE(deferred.Flush());
  EXPECT_EQ(deferred.PendingValue("a.ini", "设定", "阅读位置"), "7");
  EXPECT_EQ(deferred.FailedFiles(), std::vector<std::string>{"a.ini"});
  files.fail = false;
  EXPECT_TRUE(deferred.Flush());
  EXPECT_EQ(files.Last().value, "7");
  EXPECT_TRUE(deferred.FailedFiles().empty());
  EXPECT_FALSE(deferred.HasPending("a.ini"));
}

TEST(SettingsWriteBehindTest, DestructionWritesWhatWaits) {
  RecordingWriter files;
  {
    SettingsWriteBehind deferred(files.Writer(), 1h);
    deferred.Write("a.ini", "设定", "阅读位置", "9");
  }
  ASSERT_EQ(files.Count(), 1u);
  EXPECT_EQ(files.Last().value, "9");
}

// A synchronous write of a file waits for the background write under way, and the value
// that changed while it was written is written again, not dropped.
TEST(SettingsWriteBehindTest, ASynchronousWriteNeverRunsBesideTheBackgroundWrite) {
  RecordingWriter files;
  ManualClock clock;
  SettingsWriteBehind deferred(files.Writer(), 10ms, clock);
  files.held = true;
  deferred.Write("a.ini", "设定", "阅读位置", "1");
  ASSERT_TRUE(clock.Advance(0ms));  // the writer waits for its due time
  std::thread advance([&] { clock.Advance(10ms); });
  files.WaitUntilWriting();                          // "1" is being written, held in the writer
  deferred.Write("a.ini", "设定", "阅读位置", "2");  // changes meanwhile
  bool overlapped = true;
  std::thread synchronous([&] {
    EXPECT_TRUE(deferred.WriteThrough("a.ini", [&] {
      std::lock_guard lock(files.mutex);
      overlapped = files.writing;
      return true;
    }));
  });
  files.Release();
  synchronous.join();
  advance.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(files.Last().value, "2");
  EXPECT_FALSE(deferred.HasPending("a.ini"));
}

// Waits until `done` holds: at most a few seconds, on a busy machine.
template <class F>
bool Eventually(F done) {
  for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(5ms);
  return done();
}

// The process-wide deferred writes behind the INI functions, on real files.
class DeferredSettingTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string file_ = dir_.path() + "/书.vmcfg";
  std::string OnDisk() { return ReadFileBytes(file_).value_or("<missing>"); }
  void TearDown() override {
    ::chmod(GbToUtf8(file_).c_str(), 0644);
    FlushSettingWrites();
  }
};

// A waiting value reads as the same value written synchronously would.
TEST_F(DeferredSettingTest, ReadsGiveTheWaitingValueAsTheFileWouldGiveIt) {
  const std::string longValue(kMaxSettingValue + 5, 'x');
  for (const std::string& value : {std::string("12"), std::string("  12  "), std::string("\"引号\""),
                                   std::string("'q'"), std::string(), longValue}) {
    ASSERT_TRUE(WriteSetting(file_, "设定", "其他", value));
    const std::string synchronous = ReadSetting(file_, "设定", "其他", "<none>");
    ASSERT_TRUE(WriteSettingLater(file_, "设定", "阅读位置", value));
    EXPECT_EQ(ReadSetting(file_, "设定", "阅读位置", "<none>"), synchronous) << value.substr(0, 20);
  }
  EXPECT_FALSE(WriteSettingLater(file_, "设定", "阅读位置", "1\r\n[x]"));  // refused as WriteSetting does
  EXPECT_TRUE(FlushSettingWrites());
  EXPECT_EQ(ReadSetting(file_, "设定", "阅读位置"), std::string(kMaxSettingValue, 'x'));
}

TEST_F(DeferredSettingTest, SynchronousWritesOfTheFileKeepTheOrderOfChanges) {
  ASSERT_TRUE(WriteSetting(file_, "设定", "分页方式", "直接分页"));
  ASSERT_TRUE(WriteSettingLater(file_, "设定", "阅读位置", "5"));
  // Another key written now: the waiting value is written first, both are on the disk.
  ASSERT_TRUE(WriteSetting(file_, "书签", "书签1", "第5章"));
  EXPECT_EQ(OnDisk(), "[设定]\r\n分页方式=直接分页\r\n阅读位置=5\r\n[书签]\r\n书签1=第5章\r\n");
  EXPECT_FALSE(DeferredSettingWrites().HasPending(file_));
  // The same key written now wins over the older waiting value, and a deletion over both.
  ASSERT_TRUE(WriteSettingLater(file_, "设定", "阅读位置", "6"));
  ASSERT_TRUE(WriteSetting(file_, "设定", "阅读位置", "8"));
  ASSERT_TRUE(FlushSettingWrites());
  EXPECT_EQ(ReadSetting(file_, "设定", "阅读位置"), "8");
  ASSERT_TRUE(WriteSettingLater(file_, "设定", "阅读位置", "9"));
  ASSERT_TRUE(DeleteSetting(file_, "设定", "阅读位置"));
  ASSERT_TRUE(FlushSettingWrites());
  EXPECT_EQ(ReadSetting(file_, "设定", "阅读位置", "<none>"), "<none>");
}

TEST_F(DeferredSettingTest, AValueThatCannotBeWrittenIsKeptAndReported) {
  ASSERT_TRUE(WriteSetting(file_, "设定", "阅读位置", "1"));
  ASSERT_EQ(::chmod(GbToUtf8(file_).c_str(), 0444), 0);  // refused by the writes, also for root
  ASSERT_TRUE(WriteSettingLater(file_, "设定", "阅读位置", "2"));
  EXPECT_FALSE(FlushSettingWrites());
  // Other tests' files may be listed too: the writer is shared by the whole process.
  const std::vector<std::string> failed = DeferredSettingWrites().FailedFiles();
  EXPECT_NE(std::find(failed.begin(), failed.end(), file_), failed.end());
  EXPECT_EQ(ReadSetting(file_, "设定", "阅读位置"), "2");  // still the reader's position
  EXPECT_EQ(OnDisk(), "[设定]\r\n阅读位置=1\r\n");
  ASSERT_EQ(::chmod(GbToUtf8(file_).c_str(), 0644), 0);
  EXPECT_TRUE(FlushSettingWrites());
  EXPECT_EQ(OnDisk(), "[设定]\r\n阅读位置=2\r\n");
  const std::vector<std::string> stillFailed = DeferredSettingWrites().FailedFiles();
  EXPECT_EQ(std::find(stillFailed.begin(), stillFailed.end(), file_), stillFailed.end());
}

TEST_F(DeferredSettingTest, TheValueReachesTheFileWithoutAFlush) {
  ASSERT_TRUE(WriteSetting(file_, "设定", "分页方式", "直接分页"));
  ASSERT_TRUE(WriteSettingLater(file_, "设定", "阅读位置", "3"));
  EXPECT_TRUE(Eventually([&] { return OnDisk().find("阅读位置=3") != std::string::npos; }));
  EXPECT_EQ(OnDisk(), "[设定]\r\n分页方式=直接分页\r\n阅读位置=3\r\n");
}

}  // namespace
}  // namespace vm
