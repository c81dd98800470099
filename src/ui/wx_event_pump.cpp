#include "ui/wx_event_pump.h"

#include <wx/app.h>

namespace vm::ui {

WxEventPump::WxEventPump(std::chrono::milliseconds interval) : interval_(interval) {}

std::unique_ptr<WxEventPump::Work> WxEventPump::Begin() {
  return std::make_unique<Work>(*this, ++generation_);
}

void WxEventPump::RunEventsThrottled() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastRun_ < interval_) return;
  lastRun_ = now;
  // Yield(true) returns at once when events are already being run further up the stack;
  // the outer run delivers them.
  if (wxTheApp) wxTheApp->Yield(true);
}

bool WxEventPump::Work::Superseded() const { return owner_.generation_ != generation_; }

bool WxEventPump::Work::LetEventsRun() {
  if (Superseded()) return false;
  owner_.RunEventsThrottled();
  // A command run by those events may have begun newer work.
  return !Superseded();
}

}  // namespace vm::ui
