// The X11 side of the global hot key and of a novel handed over by a second start.
//
// A private connection to the display grabs the hot keys on the root window (so they work
// while another program has the focus; also with Caps Lock and Num Lock on) and watches the
// main window for the hand-over property. A thread waits on that connection and passes what
// it sees to the user-interface thread; nothing of the program runs on the thread itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "window/hot_key.h"

namespace vm::ui {

class X11Events final : public HotKeyPlatform {
 public:
  // `onHotKey(identifier, value)` and `onNovelsHandedOver()` run on the user-interface
  // thread (queued with wxTheApp->CallAfter).
  X11Events(std::function<void(int64_t, int64_t)> onHotKey, std::function<void()> onNovelsHandedOver);
  ~X11Events() override;

  // Opens the connection and watches `window` (the main window's X id) for handed-over
  // novels. False when there is no X11 display.
  bool Start(uint64_t window);
  // Starts the thread that reads the connection; keys are grabbed before this.
  void Listen();

  // HotKeyPlatform: grabs the key on the root window; false when another client holds it
  // (or when called after Listen).
  bool GrabKey(uint64_t window, uint32_t modifiers, uint32_t key, int identifier) override;

 private:
  struct Grab {
    uint32_t modifiers;
    uint32_t key;
    int identifier;
    unsigned keycode;
  };
  void Run();
  void Stop();

  std::function<void(int64_t, int64_t)> onHotKey_;
  std::function<void()> onNovelsHandedOver_;
  void* display_ = nullptr;  // Display*, used by the thread once it runs
  uint64_t window_ = 0;
  unsigned long handOverAtom_ = 0;
  std::vector<Grab> grabs_;
  std::map<unsigned, unsigned long> held_;  // keycode → time of its last press while held (thread only)
  int wakePipe_[2] = {-1, -1};
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> alive_;
};

// The second start's side: appends `novelPath` (GB18030) to the hand-over property of the
// running reader's window and waits up to `timeoutMs` for the reader to take it. True when
// it did; otherwise the request is withdrawn again.
bool HandNovelToWindow(uint64_t window, const std::string& novelPath, int timeoutMs = 1000);

// The reader's side: takes (reads and deletes) the paths handed to `window`, in order.
std::vector<std::string> TakeHandedNovels(uint64_t window);

}  // namespace vm::ui
