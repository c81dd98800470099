#include "ui/modal_dialog_tracker.h"

#include <dlfcn.h>

#include <algorithm>

namespace vm::ui {

namespace {

// The few GTK calls needed, taken from the loaded library: the toolkit's dialogs run their
// own loop (gtk_dialog_run), which only their response ends.
template <typename F>
F Gtk(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

constexpr int kGtkResponseCancel = -6;
constexpr int kRetryMs = 20;

bool IsToolkitDialog(void* widget) {
  auto type = Gtk<unsigned long (*)()>("gtk_dialog_get_type");
  auto isA = Gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  return widget && type && isA && isA(widget, type());
}

}  // namespace

void CancelModalDialog(wxDialog& dialog) {
  void* widget = dialog.GetHandle();
  if (IsToolkitDialog(widget)) {
    if (auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response")) respond(widget, kGtkResponseCancel);
    return;
  }
  if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
}

ModalDialogTracker::ModalDialogTracker(wxEvtHandler& owner) : owner_(owner) {
  Register();
  retry_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunWaiting(); });
}

ModalDialogTracker::~ModalDialogTracker() {
  retry_.Stop();
  Unregister();
}

int ModalDialogTracker::Enter(wxDialog* dialog) {
  if (cancelling_) return wxID_CANCEL;
  open_.push_back(dialog);
  return wxID_NONE;
}

void ModalDialogTracker::Exit(wxDialog* dialog) {
  // A native dialog passes the hook twice (its own and wxDialog's); one entry goes per exit.
  if (auto it = std::find(open_.rbegin(), open_.rend(), dialog); it != open_.rend()) open_.erase(std::next(it).base());
  if (open_.empty() && !waiting_.empty()) RunWaitingSoon();
}

void ModalDialogTracker::CancelAllFromNowOn() {
  cancelling_ = true;
  // Copied: ending one may let events run that end others.
  const std::vector<wxDialog*> open = open_;
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (std::find(open_.begin(), open_.end(), *it) != open_.end()) CancelModalDialog(**it);
}

void ModalDialogTracker::WhenNoneOpen(std::function<void()> action) {
  waiting_.push_back(std::move(action));
  if (open_.empty()) RunWaitingSoon();
}

void ModalDialogTracker::RunWaitingSoon() {
  if (runScheduled_) return;
  runScheduled_ = true;
  // From the owner's queue: the modal loop that just ended unwinds first.
  owner_.CallAfter([this] {
    runScheduled_ = false;
    RunWaiting();
  });
}

void ModalDialogTracker::RunWaiting() {
  if (!waiting_.empty() && open_.empty() && busy_ && busy_()) {
    // Asked again once the work that let events run has returned.
    if (!retry_.IsRunning()) retry_.StartOnce(kRetryMs);
    return;
  }
  while (!waiting_.empty() && open_.empty()) {
    std::function<void()> action = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    action();
  }
}

}  // namespace vm::ui
