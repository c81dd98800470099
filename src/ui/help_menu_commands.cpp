#include "ui/help_menu_commands.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "ui/expression_help_window.h"
#include "ui/main_menu.h"
#include "ui/wx_text.h"

namespace vm::ui {

bool WxWebBrowser::OpenInBrowser(const std::string& address) {
  opened_.push_back(address);
  if (recordOnly_) return true;
  // The failure is reported by the caller in the program's own words, not by a wx log box.
  wxLogNull quiet;
  return wxLaunchDefaultBrowser(Wx(address));
}

HelpMenuCommands::HelpMenuCommands(wxFrame& frame, UserPrompt& prompt, PageView& page)
    : frame_(frame), logic_(HelpMenuPorts{prompt, page, browser_, runner_}, RunningProgram()) {}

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
