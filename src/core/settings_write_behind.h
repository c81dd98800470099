// Settings writes that do not make the caller wait for the disk: a value given to Write is
// remembered at once and written by one background thread a short while after the last
// change of its file (never later than a few such delays after the first unwritten change),
// so that a burst of writes of one key ends in one file write with the last value.
//
// Everything that reads or writes a settings file another way must see the waiting values:
// PendingValue gives a waiting value to readers, and WriteThrough writes what waits for a
// file before a synchronous write of that file, with the background thread held off, so the
// two never race and never reorder. Flush writes everything on the calling thread; the owner
// calls it before the program ends and before another novel opens. The destructor flushes.
//
// A failed write keeps its value waiting (readers still see it): it is tried again with the
// next change or flush, and Flush reports it by returning false; FailedFiles names the files
// whose last write failed. Paths, sections, keys and values are GB18030; names match as the
// INI module matches them (ASCII letters without regard to case).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vm {

// The time the background writer goes by and its waits; tests step a clock of their own.
class WriteBehindClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~WriteBehindClock() = default;
  virtual TimePoint Now() const = 0;
  // Waits on `wake` (whose mutex `lock` holds) until `due` or a notification; may return
  // early. TimePoint::max() waits for a notification only.
  virtual void WaitUntil(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint due) = 0;
};

// The steady clock with real waits.
WriteBehindClock& SteadyWriteBehindClock();

class SettingsWriteBehind {
 public:
  struct KeyValue {
    std::string key, value;
  };
  // Writes keys of one section of one settings file now, in one write of the file; true on
  // success. Called on the background thread or on a flushing thread, never on two at once.
  using SectionWriter =
      std::function<bool(const std::string& path, const std::string& section, const std::vector<KeyValue>& values)>;

  // `delay`: how long after the last change a file is written. The thread starts with the
  // first Write. `clock` must outlive this object.
  SettingsWriteBehind(SectionWriter writer, std::chrono::milliseconds delay,
                      WriteBehindClock& clock = SteadyWriteBehindClock());
  ~SettingsWriteBehind();
  SettingsWriteBehind(const SettingsWriteBehind&) = delete;
  SettingsWriteBehind& operator=(const SettingsWriteBehind&) = delete;

  // Remembers `value` for the key, replacing a value still waiting for it; returns at once.
  // The keys of a section that wait together are written together, in one write of the file.
  void Write(std::string_view path, std::string_view section, std::string_view key, std::string_view value);
  // Several keys that belong together (the item and the byte of a reading place): all are
  // remembered at once, so no write of the file ever takes some of them without the others.
  void Write(std::string_view path, std::string_view section, const std::vector<KeyValue>& values);

  // The value waiting (or being written) for the key, or nothing.
  std::optional<std::string> PendingValue(std::string_view path, std::string_view section, std::string_view key) const;
  bool HasPending(std::string_view path) const;

  // Writes what waits for `path` on the calling thread, then runs `write` (when given) while
  // the background thread is held off, and returns its result; without `write`, whether the
  // waiting values were written. A failed write of a waiting value does not stop `write`.
  bool WriteThrough(std::string_view path, const std::function<bool()>& write = {});

  // Writes everything waiting on the calling thread. False when any write failed.
  bool Flush();

  // Changes the delay for the changes to come (tests use a long one to show that a flush,
  // not the thread, wrote a value).
  void SetDelay(std::chrono::milliseconds delay);

  // Files whose last write failed and whose values still wait; emptied by a good write.
  std::vector<std::string> FailedFiles() const;
  // Files written so far (each key written counts once); for tests and benchmarks.
  uint64_t FileWrites() const;

 private:
  struct Entry {
    std::string path, section, key, value;
    uint64_t version = 0;  // bumped by every change, so a value replaced while written stays
    bool failed = false;
  };
  using TimePoint = WriteBehindClock::TimePoint;

  void Run();
  // Writes the waiting entries of `path` (all files when null). Needs fileMutex_ held.
  bool WriteWaiting(const std::string* path);
  std::vector<Entry>::iterator Find(std::string_view path, std::string_view section, std::string_view key);
  std::vector<Entry>::const_iterator Find(std::string_view path, std::string_view section, std::string_view key) const;

  SectionWriter writer_;
  std::chrono::milliseconds delay_;
  WriteBehindClock& clock_;
  // Order: fileMutex_ before mutex_. fileMutex_ is held for every file write; mutex_ only
  // while the waiting values are read or changed, never during a file write.
  std::mutex fileMutex_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Entry> waiting_;
  uint64_t versions_ = 0;
  uint64_t fileWrites_ = 0;
  std::optional<TimePoint> firstChange_, lastChange_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vm
