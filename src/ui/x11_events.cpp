#include "ui/x11_events.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wx/app.h>

#include <chrono>
#include <memory>

#include "core/encoding.h"
#include "ui/x11_keys.h"

namespace vm::ui {

namespace {

// Presses of a held key closer together than this are its repeats.
constexpr unsigned long kRepeatGapMs = 1000;

// Paths handed over by a second start, each ended by a zero byte (UTF-8).
constexpr const char* kHandOverProperty = "_VELMORA_OPEN_NOVEL";

// X errors of the grab (BadAccess when another client holds the key) are caught here;
// the flag is only read right after an XSync of the same thread.
std::atomic<bool> grabFailed{false};
int RecordGrabError(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) grabFailed = true;
  return 0;
}

bool lookupFailed = false;
int RecordError(Display*, XErrorEvent*) {
  lookupFailed = true;
  return 0;
}

void PostToUi(std::function<void()> call) {
  if (wxTheApp != nullptr) wxTheApp->CallAfter(std::move(call));
}

}  // namespace

X11Events::X11Events(std::function<void(int64_t, int64_t)> onHotKey, std::function<void()> onNovelsHandedOver)
    : onHotKey_(std::move(onHotKey)),
      onNovelsHandedOver_(std::move(onNovelsHandedOver)),
      alive_(std::make_shared<std::atomic<bool>>(true)) {}

X11Events::~X11Events() {
  *alive_ = false;
  Stop();
}

bool X11Events::Start(uint64_t window) {
  if (display_ != nullptr || window == 0) return display_ != nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  display_ = display;
  window_ = window;
  handOverAtom_ = XInternAtom(display, kHandOverProperty, False);
  // Repeats of a held key come as presses without releases in between.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  // Event masks are per client: this does not change what the toolkit receives.
  lookupFailed = false;
  auto previous = XSetErrorHandler(RecordError);
  XSelectInput(display, static_cast<Window>(window), PropertyChangeMask);
  XSync(display, False);
  XSetErrorHandler(previous);
  return true;
}

void X11Events::Listen() {
  if (display_ == nullptr || thread_.joinable()) return;
  // Without a way to wake it, the thread could not be stopped.
  if (pipe2(wakePipe_, O_CLOEXEC) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

bool X11Events::GrabKey(uint64_t /*window*/, uint32_t modifiers, uint32_t key, int identifier) {
  auto* display = static_cast<Display*>(display_);
  unsigned long keysym = KeysymOfKey(key);
  if (display == nullptr || keysym == 0) return false;
  unsigned keycode = XKeysymToKeycode(display, keysym);
  if (keycode == 0) return false;
  // Keys are grabbed before the thread reads the connection (Listen): Xlib is not made
  // thread-safe here, so the connection is never used by two threads at once.
  if (thread_.joinable()) return false;
  Window root = DefaultRootWindow(display);
  XSync(display, False);
  grabFailed = false;
  auto previous = XSetErrorHandler(RecordGrabError);
  for (unsigned state : GrabStates(modifiers))
    XGrabKey(display, static_cast<int>(keycode), state, root, True, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  XSetErrorHandler(previous);
  bool ok = !grabFailed;
  if (!ok) {
    for (unsigned state : GrabStates(modifiers)) XUngrabKey(display, static_cast<int>(keycode), state, root);
    XSync(display, False);
  }
  grabs_.push_back({modifiers, key, identifier, ok ? keycode : 0u});
  return ok;
}

void X11Events::Run() {
  auto* display = static_cast<Display*>(display_);
  auto alive = alive_;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyRelease) {
        held_.erase(event.xkey.keycode);
      } else if (event.type == KeyPress) {
        const unsigned keycode = event.xkey.keycode;
        // A key held down repeats its press (every few dozen milliseconds); one press is one
        // toggle. A release that never came (lost to another grab) must not silence the key
        // for good, so only a press soon after the last one counts as a repeat.
        auto held = held_.find(keycode);
        const bool repeat = held != held_.end() && event.xkey.time - held->second < kRepeatGapMs;
        held_[keycode] = event.xkey.time;
        if (repeat) continue;
        const uint32_t modifiers = ModifiersOfKeyState(event.xkey.state);
        for (const Grab& g : grabs_) {
          if (g.keycode != keycode || g.keycode == 0) continue;
          const int64_t identifier = g.identifier;
          const int64_t value = HotKeyMessageValue(modifiers, g.key);
          PostToUi([alive, this, identifier, value] {
            if (*alive && onHotKey_) onHotKey_(identifier, value);
          });
        }
      } else if (event.type == PropertyNotify && event.xproperty.atom == handOverAtom_ &&
                 event.xproperty.state == PropertyNewValue) {
        PostToUi([alive, this] {
          if (*alive && onNovelsHandedOver_) onNovelsHandedOver_();
        });
      }
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    int ready = poll(fds, 2, -1);
    if (ready < 0) continue;
    if (fds[1].revents & POLLIN) {
      char c = 0;
      if (read(wakePipe_[0], &c, 1) == 1 && c == 'q') return;
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) return;
  }
}

void X11Events::Stop() {
  auto* display = static_cast<Display*>(display_);
  if (display == nullptr) return;
  if (thread_.joinable()) {
    if (wakePipe_[1] >= 0) [[maybe_unused]]
      auto n = write(wakePipe_[1], "q", 1);
    thread_.join();
  }
  // Closing the connection releases its grabs.
  XCloseDisplay(display);
  display_ = nullptr;
  for (int& fd : wakePipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

bool HandNovelToWindow(uint64_t window, const std::string& novelPath, int timeoutMs) {
  // An empty path asks the reader only to come forward.
  if (window == 0 || window > 0xFFFFFFFFu) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  lookupFailed = false;
  auto previous = XSetErrorHandler(RecordError);
  Window target = static_cast<Window>(window);
  Atom property = XInternAtom(display, kHandOverProperty, False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XSelectInput(display, target, PropertyChangeMask);
  std::string entry = GbToUtf8(novelPath);
  entry.push_back('\0');
  XChangeProperty(display, target, property, utf8, 8, PropModeAppend,
                  reinterpret_cast<const unsigned char*>(entry.data()), static_cast<int>(entry.size()));
  XSync(display, False);
  bool taken = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!taken && !lookupFailed && std::chrono::steady_clock::now() < deadline) {
    while (XPending(display) > 0 && !taken) {
      XEvent event;
      XNextEvent(display, &event);
      taken =
          event.type == PropertyNotify && event.xproperty.atom == property && event.xproperty.state == PropertyDelete;
    }
    if (!taken) usleep(10000);
  }
  if (!taken && !lookupFailed) {
    // Nobody took it: the request is withdrawn, so a reader that wakes up later does not
    // open a novel whose start was already refused.
    XDeleteProperty(display, target, property);
    XSync(display, False);
  }
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return taken && !lookupFailed;
}

std::vector<std::string> TakeHandedNovels(uint64_t window) {
  std::vector<std::string> paths;
  if (window == 0 || window > 0xFFFFFFFFu) return paths;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return paths;
  lookupFailed = false;
  auto previous = XSetErrorHandler(RecordError);
  Atom property = XInternAtom(display, kHandOverProperty, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Read and delete in one request, so two hand-overs never see the same path.
  if (XGetWindowProperty(display, static_cast<Window>(window), property, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 8) {
      std::string all(reinterpret_cast<char*>(data), count);
      size_t start = 0;
      while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        // An empty entry asks only for the window to come forward.
        paths.push_back(Utf8ToGb(all.substr(start, end - start)));
        start = end + 1;
      }
    }
    XFree(data);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return paths;
}

}  // namespace vm::ui
