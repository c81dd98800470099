/*
 * Delays settings writes so a burst of changes becomes one file write. Write records each key's
 * value in waiting_ under mutex_, stamps it with a new version, notes the first and last change
 * times and starts the background thread on the first change. Run sleeps until the due time,
 * clears both times and calls WriteWaiting under fileMutex_. WriteWaiting copies the entries,
 * grouped by file and section, writes each group without mutex_ held, then drops only the entries
 * whose version did not change during the write. Flush and WriteThrough take the same fileMutex_,
 * so they never write at the same time as the thread.
 */
#include "core/settings_write_behind.h"

#include <algorithm>

#include "core/ini_store.h"

namespace vm {
namespace {

// A file that changes again and again (pages turned without pause) is still written this
// many delays after its first unwritten change, so a crash loses little reading.
constexpr int kLongestWaitInDelays = 4;

class SteadyClock final : public WriteBehindClock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now(); }
  void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint due) override {
    // A due time of max means nothing waits, so only a notification ends the wait.
    if (due == TimePoint::max()) {
      wake.wait(lock);
    } else {
      wake.wait_until(lock, due);
    }
  }
};

}  // namespace

WriteBehindClock& SteadyWriteBehindClock() {
  static SteadyClock clock;
  return clock;
}

SettingsWriteBehind::SettingsWriteBehind(SectionWriter writer, std::chrono::milliseconds delay, WriteBehindClock& clock)
    : writer_(std::move(writer)), delay_(delay), clock_(clock) {}

SettingsWriteBehind::~SettingsWriteBehind() {
  // Flushing first writes whatever still waits on this thread, even when the thread's due time has
  // not come.
  Flush();
  {
    std::lock_guard lock(mutex_);
    // stop_ is set under mutex_, so Run cannot check it and then start a wait that misses the
    // notification.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::vector<SettingsWriteBehind::Entry>::iterator SettingsWriteBehind::Find(std::string_view path,
                                                                            std::string_view section,
                                                                            std::string_view key) {
  return std::find_if(waiting_.begin(), waiting_.end(), [&](const Entry& e) {
    return e.path == path && SameSettingName(e.section, section) && SameSettingName(e.key, key);
  });
}

std::vector<SettingsWriteBehind::Entry>::const_iterator SettingsWriteBehind::Find(std::string_view path,
                                                                                  std::string_view section,
                                                                                  std::string_view key) const {
  return std::find_if(waiting_.begin(), waiting_.end(), [&](const Entry& e) {
    return e.path == path && SameSettingName(e.section, section) && SameSettingName(e.key, key);
  });
}

void SettingsWriteBehind::Write(std::string_view path, std::string_view section, std::string_view key,
                                std::string_view value) {
  Write(path, section, {KeyValue{std::string(key), std::string(value)}});
}

void SettingsWriteBehind::Write(std::string_view path, std::string_view section, const std::vector<KeyValue>& values) {
  // An empty list changes nothing and starts no due time.
  if (values.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (const KeyValue& kv : values) {
      auto it = Find(path, section, kv.key);
      if (it == waiting_.end()) {
        waiting_.push_back(Entry{std::string(path), std::string(section), kv.key, {}, 0, false});
        // New keys go at the end, which keeps the first-waiting order that WriteWaiting groups by.
        it = waiting_.end() - 1;
      }
      it->value = kv.value;
      // Each change gets a fresh number. For example, if version 7 is being written and a change
      // makes it 8, the entry stays after the write.
      it->version = ++versions_;
    }
    const TimePoint now = clock_.Now();
    lastChange_ = now;
    if (firstChange_) return;  // the thread already waits for a due time and finds the change then
    firstChange_ = now;
    // The thread starts lazily on the first change, and not again once stopping has begun.
    if (!thread_.joinable() && !stop_) thread_ = std::thread([this] { Run(); });
  }
  // This wakes Run out of its endless wait so it computes a due time.
  wake_.notify_all();
}

std::optional<std::string> SettingsWriteBehind::PendingValue(std::string_view path, std::string_view section,
                                                             std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = Find(path, section, key);
  if (it == waiting_.end()) return std::nullopt;
  return it->value;
}

bool SettingsWriteBehind::HasPending(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return std::any_of(waiting_.begin(), waiting_.end(), [&](const Entry& e) { return e.path == path; });
}

bool SettingsWriteBehind::WriteWaiting(const std::string* path) {
  // The waiting keys of each section of each file, in the order they first waited.
  std::vector<std::vector<Entry>> groups;
  {
    std::lock_guard lock(mutex_);
    for (const Entry& e : waiting_) {
      // A path is given by WriteThrough, which writes only that file's keys.
      if (path && e.path != *path) continue;
      auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<Entry>& g) {
        return g.front().path == e.path && SameSettingName(g.front().section, e.section);
      });
      if (group == groups.end()) {
        groups.emplace_back();
        group = groups.end() - 1;
      }
      // Entries are copied so the writer can run without mutex_, and Write and PendingValue go on
      // meanwhile.
      group->push_back(e);
    }
  }
  bool allWritten = true;
  for (const std::vector<Entry>& group : groups) {
    std::vector<KeyValue> values;
    for (const Entry& e : group) values.push_back(KeyValue{e.key, e.value});
    const bool written = writer_(group.front().path, group.front().section, values);
    allWritten = allWritten && written;
    std::lock_guard lock(mutex_);
    // This counts keys, not files: one write of three keys adds 3.
    if (written) fileWrites_ += group.size();
    for (const Entry& e : group) {
      auto it = Find(e.path, e.section, e.key);
      if (it == waiting_.end() || it->version != e.version) continue;  // changed meanwhile: still waits
      if (written) {
        waiting_.erase(it);
      } else {
        // A failed entry stays readable through PendingValue and is named by FailedFiles until a
        // good write erases it.
        it->failed = true;
      }
    }
  }
  return allWritten;
}

void SettingsWriteBehind::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    if (!lastChange_) {
      clock_.WaitUntil(wake_, lock, TimePoint::max());
      continue;
    }
    // With a delay of 1000 ms, a first change at 0 and more every 500 ms, the last one at 3500
    // would give 4500. The cap gives 4000 instead.
    const TimePoint due = std::min(*lastChange_ + delay_, *firstChange_ + delay_ * kLongestWaitInDelays);
    if (clock_.Now() < due) {
      clock_.WaitUntil(wake_, lock, due);
      continue;
    }
    // A failed value is tried again with the next change, not in a loop against the disk.
    firstChange_.reset();
    lastChange_.reset();
    // mutex_ is released before fileMutex_ is taken, to keep the lock order. Otherwise Flush,
    // which holds fileMutex_ and then takes mutex_, could deadlock with this thread.
    lock.unlock();
    {
      std::lock_guard files(fileMutex_);
      WriteWaiting(nullptr);
    }
    lock.lock();
  }
}

bool SettingsWriteBehind::WriteThrough(std::string_view path, const std::function<bool()>& write) {
  std::lock_guard files(fileMutex_);
  const std::string file(path);
  const bool waitingWritten = WriteWaiting(&file);
  // The waiting values are written first, so the synchronous write lands after them and an older
  // waiting value cannot overwrite it later.
  return write ? write() : waitingWritten;
}

bool SettingsWriteBehind::Flush() {
  std::lock_guard files(fileMutex_);
  return WriteWaiting(nullptr);
}

void SettingsWriteBehind::SetDelay(std::chrono::milliseconds delay) {
  {
    std::lock_guard lock(mutex_);
    delay_ = delay;
  }
  // A waiting Run wakes and computes its due time again with the new delay.
  wake_.notify_all();
}

std::vector<std::string> SettingsWriteBehind::FailedFiles() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> files;
  for (const Entry& e : waiting_)
    if (e.failed && std::find(files.begin(), files.end(), e.path) == files.end()) files.push_back(e.path);
  return files;
}

uint64_t SettingsWriteBehind::FileWrites() const {
  std::lock_guard lock(mutex_);
  return fileWrites_;
}

}  // namespace vm
