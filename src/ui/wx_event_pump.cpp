#include "ui/wx_event_pump.h"

#include <wx/app.h>

namespace vm::ui {

namespace {
int yieldDepth = 0;
}  // namespace

bool WxEventPump::InsideALoop() { return yieldDepth > 0; }

WxEventPump::WxEventPump(std::chrono::milliseconds interval) : interval_(interval) {}

bool WxEventPump::LetEventsRun() {
  auto now = std::chrono::steady_clock::now();
  if (now - lastRun_ < interval_) return true;
  lastRun_ = now;
  // Yield(true) returns at once when events are already being run further up the stack;
  // the outer run delivers them.
  if (wxTheApp) {
    ++yieldDepth;
    wxTheApp->Yield(true);
    --yieldDepth;
  }
  return true;
}

}  // namespace vm::ui
