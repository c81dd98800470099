// The reader's entry point: toolkit, shared state, main window, event loop.
#include <wx/app.h>
#include <wx/init.h>

#include <memory>
#include <string>
#include <vector>

#include "core/program_paths.h"
#include "core/program_state.h"
#include "ui/main_window.h"
#include "ui/toolkit_environment.h"
#include "ui/wx_prompt.h"
#include "ui/wx_text.h"

namespace {

class ReaderApp : public wxApp {
 public:
  bool OnInit() override {
    // No wxApp::OnInit: the command line is the novel's path, not options for wx.
    state_ = std::make_unique<vm::ReaderState>();
    state_->paths = vm::PathsFor(vm::ProgramDirectory());
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(vm::ui::Gb(argv[i]));
    auto* window = new vm::ui::MainWindow(*state_, prompt_);
    // A refused or ended start destroys the window; the loop then ends at once, with 0.
    if (window->Start(args)) window->Show();
    return true;
  }
  // Every way out ends with exit code 0.
  int OnExit() override { return 0; }
  int OnRun() override {
    wxApp::OnRun();
    return 0;
  }

 private:
  std::unique_ptr<vm::ReaderState> state_;
  vm::ui::WxUserPrompt prompt_;
};

}  // namespace

int main(int argc, char** argv) {
  vm::ui::PrepareToolkitEnvironment();
  wxApp::SetInstance(new ReaderApp);
  return wxEntry(argc, argv);
}
