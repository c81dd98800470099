#include "ui/help_menu_commands.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "ui/expression_help_window.h"
#include "ui/main_menu.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// One run of the opener; reports a failed end and then deletes itself.
class OpenerProcess final : public wxProcess {
 public:
  OpenerProcess(std::weak_ptr<std::function<void(const std::string&)>> onFailure, std::string address)
      : onFailure_(std::move(onFailure)), address_(std::move(address)) {}
  void OnTerminate(int, int status) override {
    if (status != 0 && wxTheApp) {
      // Not inside the toolkit's report of the child's end: a message box runs its own loop.
      wxTheApp->CallAfter([onFailure = onFailure_, address = address_] {
        if (auto report = onFailure.lock(); report && *report) (*report)(address);
      });
    }
    delete this;
  }

 private:
  std::weak_ptr<std::function<void(const std::string&)>> onFailure_;
  std::string address_;
};

}  // namespace

WxWebBrowser::WxWebBrowser() : onFailure_(std::make_shared<std::function<void(const std::string&)>>()) {}

WxWebBrowser::~WxWebBrowser() = default;

bool WxWebBrowser::OpenInBrowser(const std::string& address) {
  opened_.push_back(address);
  if (recordOnly_) return true;
  // The failure is reported by the caller in the program's own words, not by a wx log box.
  wxLogNull quiet;
  const wxString program = wxString::FromUTF8(opener_);
  const wxString argument = Wx(address);
  const wchar_t* argv[] = {program.wc_str(), argument.wc_str(), nullptr};
  auto* process = new OpenerProcess(onFailure_, address);
  // A program that cannot be run ends at once with a failure, which the process reports.
  if (wxExecute(argv, wxEXEC_ASYNC, process) > 0) return true;
  delete process;
  return false;
}

HelpMenuCommands::HelpMenuCommands(wxFrame& frame, UserPrompt& prompt, PageView& page)
    : frame_(frame), logic_(HelpMenuPorts{prompt, page, browser_, runner_}, RunningProgram()) {
  browser_.OnFailure([this](const std::string& address) { logic_.BrowserFailed(address); });
}

void HelpMenuCommands::Bind() {
  using namespace menu_id;
  auto on = [this](int id, auto handler) {
    frame_.Bind(
        wxEVT_MENU, [handler](wxCommandEvent& event) { handler(event); }, id);
  };
  on(kHelpTopics, [this](wxCommandEvent&) { logic_.OpenHelpTopics(); });
  on(kNewVersion, [this](wxCommandEvent&) { logic_.OpenHelpTopics(); });
  on(kFeedback, [this](wxCommandEvent&) { logic_.OpenFeedback(); });
  on(kDesktopShortcut, [this](wxCommandEvent&) { logic_.CreateDesktopShortcut(); });
  // The item has flipped its check mark already; afterwards it shows what is really there.
  on(kContextMenuEntry, [this](wxCommandEvent& event) {
    bool installed = logic_.SetContextMenuEntry(event.IsChecked());
    if (wxMenuBar* bar = frame_.GetMenuBar()) bar->Check(kContextMenuEntry, installed);
  });
  on(kAboutExpressions, [this](wxCommandEvent&) { ShowExpressionHelp(&frame_); });
}

}  // namespace vm::ui
