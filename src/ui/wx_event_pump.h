// The "let events run" port over the wx event loop, for long loops on the UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/ports.h"

namespace vm::ui {

// Hands out one EventPump per piece of long work. Beginning new work supersedes the work
// begun before it: the older pump returns false at its next call, so a second open cancels
// the first at its next event point instead of both writing into the same tree. Events run
// at most every `interval`, so a tight loop is not slowed down by the event loop.
class WxEventPump {
 public:
  explicit WxEventPump(std::chrono::milliseconds interval = std::chrono::milliseconds(30));

  class Work final : public EventPump {
   public:
    Work(WxEventPump& owner, uint64_t generation) : owner_(owner), generation_(generation) {}
    bool LetEventsRun() override;
    bool Superseded() const;

   private:
    WxEventPump& owner_;
    uint64_t generation_;
  };

  // Begins work that supersedes all earlier work. The pump must outlive the Work.
  std::unique_ptr<Work> Begin();
  // Supersedes all running work without beginning new work (the window is closing).
  void CancelAll() { ++generation_; }

  // A pump that never supersedes anything, for work that must not cancel the current one.
  EventPump& Plain() { return plain_; }

 private:
  class PlainPump final : public EventPump {
   public:
    explicit PlainPump(WxEventPump& owner) : owner_(owner) {}
    bool LetEventsRun() override {
      owner_.RunEventsThrottled();
      return true;
    }

   private:
    WxEventPump& owner_;
  };

  void RunEventsThrottled();

  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point lastRun_{};
  uint64_t generation_ = 0;
  PlainPump plain_{*this};
};

}  // namespace vm::ui
