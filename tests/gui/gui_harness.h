// Helpers for the GUI tests: the tests run inside the wx application (see gui_main.cpp),
// each in a temporary program directory, and wait for events, never for a fixed time.
#pragma once

#include <dlfcn.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

namespace vm::test {

// Runs pending events until `done` holds. Returns false when it still does not hold after
// `limit`, which is a generous safety net against a hung test, not a measure of speed.
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60));

// Runs the events that are pending now.
void PumpPending();

// Whether child `pid` has exited (and with what code), seen without reaping it: the toolkit
// still reaps it and reports its end when it gets to that, which in a loaded run came later
// than the tests waited.
bool ChildExited(long pid, int* exitCode = nullptr);

// Another program started by a test (wxEXEC_ASYNC and `flags`). It has ended when its exit is
// seen or the toolkit reports it, whichever comes first; the report may also come after the
// object is gone.
class ChildProgram {
 public:
  explicit ChildProgram(std::vector<const char*> argv, wxExecuteEnv* env = nullptr, int flags = 0);
  bool Started() const { return pid_ > 0; }
  long Pid() const { return pid_; }
  bool Ended();
  int ExitCode() const { return state_->exitCode; }

 private:
  struct State {
    bool ended = false;
    int exitCode = -1;
  };
  std::shared_ptr<State> state_;
  long pid_ = 0;
};

// A temporary program directory, named by VELMORA_HOME while the object lives.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// The shown top-level window (dialog or frame) with that name, or null.
wxTopLevelWindow* FindShownTopLevel(const wxString& name);

// A control of `parent` by its name, or null.
wxWindow* FindChild(wxWindow* parent, const wxString& name);

// Sends the click of the button with that name inside `parent`, as the user's click would.
bool ClickButton(wxWindow* parent, const wxString& name);

// Waits (running events) for a shown window of any process whose caption is exactly
// `caption` (GB18030), gives it the keyboard focus and presses `key` (an xdotool key name) in it
// through the X server. Returns whether the window was found.
bool PressKeyInWindow(const std::string& caption, const std::string& key);

// Like PressKeyInWindow, `count` times, `delayMs` apart, while the caller goes on running
// events (the presses come from a process of their own).
bool PressKeysInWindowMeanwhile(const std::string& caption, const std::string& key, int count, int delayMs);

// Waits (running events) for a shown window with exactly that caption and gives it the
// keyboard focus through the X server (there is no window manager to do it on a click).
bool FocusWindow(const std::string& caption);

// Moves the pointer to that screen point and clicks the left button there through the X
// server, as the user's click would (the web engine takes the keyboard focus only this way).
void ClickAtScreenPoint(int x, int y);

// Moves the pointer there and turns the mouse wheel one notch (`up`: away from the user),
// with Ctrl held when `withCtrl`, through the X server.
void TurnWheelAtScreenPoint(int x, int y, bool up, bool withCtrl);

// The X ids of the shown windows of any process with exactly that caption.
std::vector<unsigned long> WindowsWithCaption(const std::string& caption);

// The toolkit's own dialogs (colour, font, message boxes, file chooser) are no wx windows:
// they are found among GTK's windows by type and answered through GTK, whose few calls are
// taken from the library the program has loaded (its headers are not installed for tests).
template <typename F>
F ToolkitFunction(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
// The shown GTK dialog whose type `typeFunction` names (such as
// "gtk_font_chooser_dialog_get_type"), or null.
void* ShownToolkitDialog(const char* typeFunction);
// Answers it as its button with that GTK response (-5 OK, -6 Cancel, -8 Yes, -9 No) would.
void RespondToToolkitDialog(void* dialog, int response);

// Acts on a modal dialog once it is on the screen: `action` runs inside the dialog's own
// event loop as soon as a shown dialog with that name exists. Keep the object alive while
// the dialog may open.
class WhenDialogShown {
 public:
  WhenDialogShown(const wxString& name, std::function<void(wxDialog&)> action);
  ~WhenDialogShown();
  bool Fired() const { return fired_; }

 private:
  void OnPoll(wxTimerEvent&);
  wxString name_;
  std::function<void(wxDialog&)> action_;
  wxTimer timer_;
  bool fired_ = false;
};

}  // namespace vm::test
