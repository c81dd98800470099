// The GUI test program: wxWidgets is initialised once and the tests run inside the running
// application's event loop, so modal dialogs and nested loops behave as in the reader.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "ui/toolkit_environment.h"
#include "ui/x11_window.h"

namespace {

class GuiTestApp : public wxApp {
 public:
  bool OnInit() override {
    // Tests open and close many main windows; the last one closing must not end the run.
    SetExitOnFrameDelete(false);
    vm::ui::TolerateVanishedWindows();
    // Started from a timer, not a queued call: the tests queue calls of their own, and
    // those must run while a test waits inside a pending-event handler of the app.
    starter_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      result_ = RUN_ALL_TESTS();
      ExitMainLoop();
    });
    starter_.StartOnce(1);
    return true;
  }
  int OnRun() override {
    wxApp::OnRun();
    return result_;
  }

 private:
  wxTimer starter_;
  int result_ = 1;
};

}  // namespace

int main(int argc, char** argv) {
  vm::ui::PrepareToolkitEnvironment();
  testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new GuiTestApp);
  return wxEntry(argc, argv);
}
