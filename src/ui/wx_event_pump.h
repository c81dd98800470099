// The "let events run" port over the wx event loop, for long loops on the UI thread.
#pragma once

#include <chrono>

#include "core/ports.h"

namespace vm::ui {

// Runs pending events at most every `interval`, so a tight loop is not slowed down by the
// event loop. It never cancels the work by itself: superseding an older opening by a newer
// one is the ReaderSession's business, so LetEventsRun always answers true.
class WxEventPump final : public EventPump {
 public:
  explicit WxEventPump(std::chrono::milliseconds interval = std::chrono::milliseconds(30));

  bool LetEventsRun() override;
  // Whether events run now from inside a long loop's LetEventsRun (of any pump): the loop
  // goes on afterwards with what it holds, so nothing may be torn down under it.
  static bool InsideALoop();

 private:
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point lastRun_{};
};

}  // namespace vm::ui
