// The modal dialogs open in the program, wx's own and the toolkit's (colour, font, file
// chooser, message boxes), as wx's modal hook reports them. A window closing while a modal
// loop runs would be destroyed under that loop; an opening started under a dialog would have
// the dialog store into the other novel's files. So the main window ends the dialogs before
// it closes, and an opening waits until none is open.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace vm::ui {

class ModalDialogTracker final : public wxModalDialogHook {
 public:
  // `owner` runs the waiting actions from its event queue (nothing runs once it is gone).
  explicit ModalDialogTracker(wxEvtHandler& owner);
  ~ModalDialogTracker() override;

  bool AnyOpen() const { return !open_.empty(); }
  // Ends every open modal dialog as its "取消" would, the innermost first; from then on a
  // modal dialog that is asked for is not shown and gives Cancel at once.
  void CancelAllFromNowOn();
  // Runs `action` from the event loop once no modal dialog is open (soon when none is) and
  // `busy` (when set) says false: work that lets events run while it goes on holds it back.
  void WhenNoneOpen(std::function<void()> action);
  void SetBusy(std::function<bool()> busy) { busy_ = std::move(busy); }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;

 private:
  void RunWaitingSoon();
  void RunWaiting();

  wxEvtHandler& owner_;
  std::vector<wxDialog*> open_;
  std::vector<std::function<void()>> waiting_;
  std::function<bool()> busy_;
  wxTimer retry_;
  bool cancelling_ = false;
  bool runScheduled_ = false;
};

// Ends one modal dialog as its "取消" would: a toolkit dialog through its response, a wx
// dialog through EndModal.
void CancelModalDialog(wxDialog& dialog);

}  // namespace vm::ui
