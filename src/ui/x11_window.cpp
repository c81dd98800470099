/*
 * Gives the X11 side of the single-instance guard. CaptionOfWindow, MarkReaderWindow,
 * IsMarkedReaderWindow and WindowOfAnsweringProgram each open a short-lived connection of their
 * own, install RecordError and sync, so the X errors of their requests arrive while it is
 * installed; then they restore the previous handler and close the connection. NativeWindowId
 * reaches the X id through GTK functions found at run time. ToleratePassingOfWindow and
 * TolerateVanishedWindows instead chain a process-wide handler in front of the one already
 * installed.
 */
#include "ui/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>
#include <wx/toplevel.h>

#include <cstdlib>

#include "core/encoding.h"

namespace vm::ui {

namespace {

// GTK is loaded by wxWidgets; its development headers are not needed for three calls.
template <typename F>
F GtkFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// RecordError sets this flag, and each caller resets it before its requests. Returning 0 from the
// handler lets Xlib go on rather than end the process.
bool lookupFailed = false;
int RecordError(Display*, XErrorEvent*) {
  lookupFailed = true;
  return 0;
}

std::string NetWmName(Display* display, Window window) {
  Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string result;
  // The length is counted in 32-bit units, so up to 16384 bytes of caption are read; only
  // UTF8_STRING in 8-bit format is taken.
  if (XGetWindowProperty(display, window, netWmName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (type == utf8 && format == 8) result.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return result;
}

std::string WmName(Display* display, Window window) {
  XTextProperty property{};
  std::string result;
  if (XGetWMName(display, window, &property) && property.value != nullptr) {
    char** list = nullptr;
    int count = 0;
    // The conversion returns a negative code on failure and a positive count of characters it
    // could not convert, so >= Success also takes a partly converted caption.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list != nullptr) {
      if (count > 0) result = list[0];
      XFreeStringList(list);
    }
    XFree(property.value);
  }
  return result;
}

}  // namespace

uint64_t NativeWindowId(wxTopLevelWindow& window) {
  using WidgetFn = void* (*)(void*);
  using RealizeFn = void (*)(void*);
  using XidFn = unsigned long (*)(void*);
  auto getWindow = GtkFunction<WidgetFn>("gtk_widget_get_window");
  auto realize = GtkFunction<RealizeFn>("gtk_widget_realize");
  auto xid = GtkFunction<XidFn>("gdk_x11_window_get_xid");
  auto x11WindowType = GtkFunction<unsigned long (*)()>("gdk_x11_window_get_type");
  auto isA = GtkFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  void* widget = window.GetHandle();
  if (!getWindow || !realize || !xid || !x11WindowType || !isA || widget == nullptr) return 0;
  if (getWindow(widget) == nullptr) realize(widget);
  void* gdkWindow = getWindow(widget);
  // A window of another GDK backend has no X id.
  if (gdkWindow == nullptr || !isA(gdkWindow, x11WindowType())) return 0;
  return xid(gdkWindow);
}

std::string CaptionOfWindow(uint64_t windowId) {
  if (windowId == 0 || windowId > 0xFFFFFFFFu) return {};
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return {};
  lookupFailed = false;
  XSync(display, False);
  auto previous = XSetErrorHandler(RecordError);
  Window window = static_cast<Window>(windowId);
  XWindowAttributes attributes;
  std::string caption;
  // XGetWindowAttributes fails for an id that names no window, and then the caption reads are
  // skipped; _NET_WM_NAME is preferred, and WM_NAME is read only when it gives nothing.
  if (XGetWindowAttributes(display, window, &attributes) && !lookupFailed) {
    caption = NetWmName(display, window);
    if (caption.empty() && !lookupFailed) caption = WmName(display, window);
  }
  XSync(display, False);
  if (lookupFailed) caption.clear();
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return Utf8ToGb(caption);
}

namespace {
constexpr const char* kReaderMark = "_VELMORA_READER";
}  // namespace

namespace {
unsigned long passingWindow = 0;
XErrorHandler errorsBefore = nullptr;
int PassOverErrorsOfPassingWindow(Display* display, XErrorEvent* error) {
  // Only a missing-window error about the one tolerated window is dropped; every other error goes
  // to the handler that was in place, or is ignored when there was none.
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone && passingWindow != 0 && error->resourceid == passingWindow) return 0;
  return errorsBefore ? errorsBefore(display, error) : 0;
}
}  // namespace

void ToleratePassingOfWindow(uint64_t windowId) {
  // Only the first call installs the handler; a second call would store this handler itself in
  // errorsBefore, and the chain would then call itself.
  if (windowId == 0 || passingWindow != 0) return;
  passingWindow = static_cast<unsigned long>(windowId);
  errorsBefore = XSetErrorHandler(PassOverErrorsOfPassingWindow);
}

void MarkReaderWindow(uint64_t windowId) {
  if (windowId == 0 || windowId > 0xFFFFFFFFu) return;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  lookupFailed = false;
  auto previous = XSetErrorHandler(RecordError);
  // Xlib takes format-32 property data as an array of long even where long has 64 bits, hence a
  // long for the process id.
  const long pid = static_cast<long>(::getpid());
  XChangeProperty(display, static_cast<Window>(windowId), XInternAtom(display, kReaderMark, False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
}

bool IsMarkedReaderWindow(uint64_t windowId) {
  if (windowId == 0 || windowId > 0xFFFFFFFFu) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  lookupFailed = false;
  XSync(display, False);
  auto previous = XSetErrorHandler(RecordError);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool marked = false;
  if (XGetWindowProperty(display, static_cast<Window>(windowId), XInternAtom(display, kReaderMark, False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    marked = type == XA_CARDINAL && format == 32 && count == 1;
    XFree(data);
  }
  XSync(display, False);
  if (lookupFailed) marked = false;
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return marked;
}

bool WindowOfAnsweringProgram(uint64_t windowId) {
  if (windowId == 0 || windowId > 0xFFFFFFFFu) return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return true;
  lookupFailed = false;
  XSync(display, False);
  auto previous = XSetErrorHandler(RecordError);
  Window window = static_cast<Window>(windowId);
  Window root = DefaultRootWindow(display);
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  bool takesPing = false;
  Atom* list = nullptr;
  int count = 0;
  if (XGetWMProtocols(display, window, &list, &count) && list != nullptr) {
    for (int i = 0; i < count; ++i) takesPing = takesPing || list[i] == ping;
    XFree(list);
  }
  bool answered = true;
  if (takesPing && !lookupFailed) {
    // The answer is the same message sent back to the root window.
    XSelectInput(display, root, SubstructureNotifyMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = protocols;
    message.xclient.format = 32;
    // The message carries the protocol, a timestamp and the window itself; the window comes back
    // in data.l[2], and the loop below uses it to match the answer.
    message.xclient.data.l[0] = static_cast<long>(ping);
    message.xclient.data.l[1] = CurrentTime;
    message.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &message);
    XFlush(display);
    answered = false;
    // Polls in 10 ms steps for 100 rounds, about a second plus the time spent reading, and stops
    // early on an answer or on an X error.
    for (int waited = 0; waited < 1000 && !answered && !lookupFailed; waited += 10) {
      while (XPending(display) > 0 && !answered) {
        XEvent event;
        XNextEvent(display, &event);
        answered = event.type == ClientMessage && event.xclient.message_type == protocols &&
                   static_cast<Atom>(event.xclient.data.l[0]) == ping &&
                   static_cast<Window>(event.xclient.data.l[2]) == window;
      }
      if (!answered) usleep(10000);
    }
    XSync(display, False);
    // An error during the ping, as when the window was destroyed meanwhile, also counts as
    // answering rather than as a hung program.
    if (lookupFailed) answered = true;
  }
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return answered;
}

namespace {
XErrorHandler toolkitErrorHandler = nullptr;

int PassVanishedWindowErrors(Display* display, XErrorEvent* error) {
  // Only BadWindow on ChangeProperty or DeleteProperty is dropped, for any window; the same error
  // on any other request still reaches the toolkit.
  if (error->error_code == BadWindow &&
      (error->request_code == X_ChangeProperty || error->request_code == X_DeleteProperty))
    return 0;
  return toolkitErrorHandler != nullptr ? toolkitErrorHandler(display, error) : 0;
}
}  // namespace

void TolerateVanishedWindows() {
  // The flag keeps a second call from installing the handler over itself, which would leave
  // toolkitErrorHandler pointing back at PassVanishedWindowErrors.
  static bool installed = false;
  if (installed) return;
  installed = true;
  toolkitErrorHandler = XSetErrorHandler(PassVanishedWindowErrors);
}

}  // namespace vm::ui
