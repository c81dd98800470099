/*
 * Helpers that drive the live wx window from tests: pumping events until a condition holds or a
 * time limit passes, watching child programs, finding X11 top-level windows by caption and sending
 * them keys, clicks and wheel turns with xdotool through a shell, pointing VELMORA_HOME at a
 * temporary folder, and finding or answering dialogs. Toolkit dialogs are reached through
 * functions looked up by name. WhenDialogShown polls every 10 ms, so it must be constructed before
 * the call that shows the modal dialog, and its action then runs inside that dialog's modal loop.
 */
#include "gui/gui_harness.h"

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>

#include "ui/x11_window.h"

namespace vm::test {

// Yield(true) runs only what is already pending; with no app object nothing runs.
void PumpPending() {
  if (wxTheApp) wxTheApp->Yield(true);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so one already true returns true even with a zero
  // limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    PumpPending();
    // Nothing left to run: let the X server and the web process catch up.
    wxMilliSleep(2);
  }
  return true;
}

bool ChildExited(long pid, int* exitCode) {
  siginfo_t info{};
  // WNOWAIT leaves the child waitable, so wxProcess can still reap it and send its end event; with
  // WNOHANG a running child leaves si_pid at 0, which fails the pid check.
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid)
    return false;  // running, or already reaped (its end is then reported)
  // A child ended by a signal reports -1.
  if (exitCode) *exitCode = info.si_code == CLD_EXITED ? info.si_status : -1;
  return true;
}

ChildProgram::ChildProgram(std::vector<const char*> argv, wxExecuteEnv* env, int flags)
    : state_(std::make_shared<State>()) {
  auto* process = new wxProcess;
  process->Bind(wxEVT_END_PROCESS, [state = state_](wxProcessEvent& event) {
    state->ended = true;
    state->exitCode = event.GetExitCode();
  });
  // wxExecute reads argv up to a null entry.
  argv.push_back(nullptr);
  pid_ = wxExecute(const_cast<char**>(argv.data()), wxEXEC_ASYNC | flags, process, env);
}

bool ChildProgram::Ended() {
  // The end is seen either through the event or by polling; once set it stays set.
  if (!state_->ended && ChildExited(pid_, &state_->exitCode)) state_->ended = true;
  return state_->ended;
}

namespace {

std::string Run(const std::string& command) {
  std::string out;
  // A command that cannot be started yields an empty string.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
  }
  return out;
}

// Captions of the windows we look for are plain words: no quoting tricks needed, but keep
// the shell out of it all the same.
std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  // Each single quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

}  // namespace

std::vector<unsigned long> WindowsWithCaption(const std::string& caption) {
  // Searched here rather than with xdotool, which cannot match captions outside Latin-1.
  std::vector<unsigned long> ids;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return ids;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // Only direct children of the root window are examined, and only mapped, viewable ones match.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
          ui::CaptionOfWindow(children[i]) == caption)
        ids.push_back(children[i]);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return ids;
}

namespace {

// The xdotool command that focuses the window with that caption, or "" when none comes up.
std::string FocusCommand(const std::string& caption) {
  std::vector<unsigned long> ids;
  // Pumps events while polling, so a window still being mapped can appear within PumpUntil's
  // default limit.
  if (!PumpUntil([&] {
        ids = WindowsWithCaption(caption);
        return !ids.empty();
      }))
    return {};
  // Bounded: a focus change that never comes must not hang the test run.
  return "timeout 10 xdotool windowfocus --sync " + std::to_string(ids.front());
}

}  // namespace

bool PressKeyInWindow(const std::string& caption, const std::string& key) {
  std::string focus = FocusCommand(caption);
  if (focus.empty()) return false;
  // Returns true once the window was found, whatever xdotool then does.
  Run(focus + " key --clearmodifiers " + ShellQuoted(key) + " 2>/dev/null");
  return true;
}

bool PressKeysInWindowMeanwhile(const std::string& caption, const std::string& key, int count, int delayMs) {
  std::string focus = FocusCommand(caption);
  if (focus.empty()) return false;
  std::string keys;
  for (int i = 0; i < count; ++i) keys += " " + ShellQuoted(key);
  // The trailing & backgrounds the presses, count of them delayMs apart, so they arrive while the
  // test goes on.
  Run("(" + focus + " key --clearmodifiers --delay " + std::to_string(delayMs) + keys + ") >/dev/null 2>&1 &");
  return true;
}

bool FocusWindow(const std::string& caption) {
  std::string focus = FocusCommand(caption);
  if (focus.empty()) return false;
  Run(focus + " 2>/dev/null");
  return true;
}

void ClickAtScreenPoint(int x, int y) {
  Run("timeout 10 xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1 2>/dev/null");
}

void TurnWheelAtScreenPoint(int x, int y, bool up, bool withCtrl) {
  // X buttons 4 and 5 are the wheel turned up and down.
  const std::string button = up ? " click 4" : " click 5";
  Run("timeout 10 xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
      (withCtrl ? " keydown ctrl" + button + " keyup ctrl" : button) + " 2>/dev/null");
}

TempHome::TempHome() {
  // The old value is kept so the destructor can restore it, or unset the variable when there was
  // none.
  if (const char* old = std::getenv("VELMORA_HOME")) {
    hadPrevious_ = true;
    previous_ = old;
  }
  setenv("VELMORA_HOME", dir_.path().c_str(), 1);
}

TempHome::~TempHome() {
  if (hadPrevious_)
    setenv("VELMORA_HOME", previous_.c_str(), 1);
  else
    unsetenv("VELMORA_HOME");
}

wxTopLevelWindow* FindShownTopLevel(const wxString& name) {
  for (wxWindow* w : wxTopLevelWindows) {
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
    // A window closed but not yet destroyed is skipped.
    if (tlw && tlw->IsShown() && tlw->GetName() == name && !tlw->IsBeingDeleted()) return tlw;
  }
  return nullptr;
}

wxWindow* FindChild(wxWindow* parent, const wxString& name) {
  return parent ? wxWindow::FindWindowByName(name, parent) : nullptr;
}

bool ClickButton(wxWindow* parent, const wxString& name) {
  auto* button = dynamic_cast<wxButton*>(FindChild(parent, name));
  // A missing or disabled button gets no event.
  if (!button || !button->IsEnabled()) return false;
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
  return true;
}

void* ShownToolkitDialog(const char* typeFunction) {
  // Mirrors the toolkit's doubly linked list node: data, next, prev.
  struct List {
    void* data;
    List* next;
    List* prev;
  };
  auto toplevels = ToolkitFunction<List* (*)()>("gtk_window_list_toplevels");
  auto type = ToolkitFunction<unsigned long (*)()>(typeFunction);
  auto isA = ToolkitFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  auto visible = ToolkitFunction<int (*)(void*)>("gtk_widget_get_visible");
  auto freeList = ToolkitFunction<void (*)(List*)>("g_list_free");
  if (!toplevels || !type || !isA || !visible || !freeList) return nullptr;
  void* dialog = nullptr;
  List* all = toplevels();
  for (List* item = all; item; item = item->next)
    if (isA(item->data, type()) && visible(item->data)) dialog = item->data;
  freeList(all);
  return dialog;
}

void RespondToToolkitDialog(void* dialog, int response) {
  // Nothing happens when the function cannot be found.
  if (auto respond = ToolkitFunction<void (*)(void*, int)>("gtk_dialog_response")) respond(dialog, response);
}

WhenDialogShown::WhenDialogShown(const wxString& name, std::function<void(wxDialog&)> action)
    : name_(name), action_(std::move(action)) {
  timer_.Bind(wxEVT_TIMER, &WhenDialogShown::OnPoll, this);
  timer_.Start(10);
}

WhenDialogShown::~WhenDialogShown() { timer_.Stop(); }

void WhenDialogShown::OnPoll(wxTimerEvent&) {
  if (fired_) return;
  auto* dialog = dynamic_cast<wxDialog*>(FindShownTopLevel(name_));
  // Waiting for IsModal means the modal loop has started, so EndModal in the action works.
  if (!dialog || !dialog->IsModal()) return;
  fired_ = true;
  // Stopped before the action, which may itself run a nested event loop.
  timer_.Stop();
  action_(*dialog);
}

}  // namespace vm::test
