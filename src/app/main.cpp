// The reader's entry point: toolkit, shared state, main window, event loop.
#include <wx/app.h>

#include <cstdlib>
#include <memory>

#include "core/program_paths.h"
#include "core/program_state.h"
#include "ui/main_window.h"

namespace {

class ReaderApp : public wxApp {
 public:
  bool OnInit() override {
    state_ = std::make_unique<vm::ReaderState>();
    state_->paths = vm::PathsFor(vm::ProgramDirectory());
    auto* window = new vm::ui::MainWindow(*state_);
    window->Show();
    return true;
  }
  // Every way out ends with exit code 0.
  int OnExit() override {
    state_.reset();
    return 0;
  }

 private:
  std::unique_ptr<vm::ReaderState> state_;
};

}  // namespace

wxIMPLEMENT_APP(ReaderApp);
