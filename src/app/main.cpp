// The reader's entry point: toolkit, shared state, main window, event loop.
#include <wx/app.h>
#include <wx/init.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/program_state.h"
#include "core/settings_write_behind.h"
#include "pagination/heading_suggestion.h"
#include "pinyin/speech_engine.h"
#include "session/novel_opening.h"
#include "ui/main_window.h"
#include "ui/toolkit_environment.h"
#include "ui/wx_prompt.h"
#include "ui/x11_window.h"
#include "window/main_window_lifecycle.h"

namespace {

// The arguments as the system gave them: file names are bytes, taken as UTF-8 whatever the
// locale (wx would decode them with the locale's encoding, which may be ASCII only).
std::vector<std::string> commandLine;

class ReaderApp : public wxApp {
 public:
  bool OnInit() override {
    // No wxApp::OnInit: the command line is the novel's path, not options for wx.
    vm::ui::UseMessageLocaleFromEnvironment();
    vm::ui::TolerateVanishedWindows();
    // Asked to end by the system (the session ends, `kill`): the window closes as with its
    // close box, so the reading position that still waits is written. The handler runs in
    // the event loop, not inside the signal; it is in place first, since the first opening
    // lets events run.
    for (int signal : {SIGTERM, SIGHUP}) SetSignalHandler(signal, &CloseMainWindow);
    state_ = std::make_unique<vm::ReaderState>();
    state_->paths = vm::PathsFor(vm::ProgramDirectory(), vm::ScratchDirectory());
    state_->speech.settingsVoice = std::make_unique<vm::SpeechEngine>(vm::SpeechOutput::Playback);
    state_->speech.pinyinVoice = std::make_unique<vm::SpeechEngine>(vm::SpeechOutput::Playback);
    state_->speech.readingVoice = std::make_unique<vm::SpeechEngine>(vm::SpeechOutput::Playback);
    std::vector<std::string> args;
    for (const std::string& arg : commandLine) args.push_back(vm::Utf8ToGb(arg));
    // The novel named on the command line is read while the window and its web engine start.
    const vm::CommandLineAction action = vm::ParseCommandLine(args);
    // A novel met for the first time gets its heading suggestion there too, for the dialog.
    if (!action.debugMode && !action.novelPath.empty()) {
      const std::string settings = vm::NovelSettingsLocationFor(action.novelPath, state_->paths.programDir).path;
      vm::NovelPrefetch::FurtherWork suggest;
      if (!vm::FileExists(settings))
        suggest = [](const vm::NovelText& novel) { return std::any(vm::SuggestHeadings(novel.text)); };
      state_->prefetch.Start(action.novelPath, vm::ReadEncodingChoice(settings), std::move(suggest));
    }
    auto* window = new vm::ui::MainWindow(*state_, prompt_);
    SetTopWindow(window);
    // The program ends with its main window, whatever other window may still exist.
    window->Bind(wxEVT_DESTROY, [this, window](wxWindowDestroyEvent& event) {
      if (event.GetEventObject() == window) ExitMainLoop();
      event.Skip();
    });
    // A refused or ended start destroys the window; the loop then ends at once, with 0.
    if (endAskedBeforeWindow) {
      window->Destroy();
      return true;
    }
    if (window->Start(args)) window->Show();
    return true;
  }
  // Every way out ends with exit code 0.
  int OnExit() override {
    if (state_) state_->speech = vm::SpeechVoices{};  // the voices are released at exit
    ReportUnsavedSettings();
    return 0;
  }
  int OnRun() override {
    wxApp::OnRun();
    return 0;
  }

 private:
  static void CloseMainWindow(int) {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (auto* main = dynamic_cast<vm::ui::MainWindow*>(top))
      main->CloseAsAskedBySystem();
    else if (top)
      top->Close();
    else
      endAskedBeforeWindow = true;
  }
  static inline bool endAskedBeforeWindow = false;

  // Every way out passes here (the window's destruction has written them already): a value
  // that still cannot be written is named, since the program cannot keep it any longer.
  static void ReportUnsavedSettings() {
    if (vm::FlushSettingWrites()) return;
    for (const std::string& file : vm::DeferredSettingWrites().FailedFiles())
      std::fprintf(stderr, "velmoratxt: %s: %s\n", vm::GbToUtf8(file).c_str(), vm::GbToUtf8(kUnsavedSettings).c_str());
  }
  static constexpr const char* kUnsavedSettings = "无法保存设置（阅读位置）";

  std::unique_ptr<vm::ReaderState> state_;
  vm::ui::WxUserPrompt prompt_;
};

}  // namespace

int main(int argc, char** argv) {
  vm::ui::PrepareToolkitEnvironment();
  for (int i = 1; i < argc; ++i) commandLine.emplace_back(argv[i]);
  wxApp::SetInstance(new ReaderApp);
  return wxEntry(argc, argv);
}
