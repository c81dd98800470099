// The items of "帮助(&H)" in the main window: the web links, the desktop shortcut, the
// "open with" entry and the ExpressionHelpWindow, each one call into HelpMenu.
#pragma once

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "core/page_view.h"
#include "core/ports.h"
#include "shell/command_runner.h"
#include "window/help_menu.h"

namespace vm::ui {

// The user's browser through wxLaunchDefaultBrowser (the address is one argument, never a
// shell line). Test hook: in record-only mode addresses are only recorded.
class WxWebBrowser final : public WebBrowser {
 public:
  bool OpenInBrowser(const std::string& address) override;
  void SetRecordOnly(bool on) { recordOnly_ = on; }
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  bool recordOnly_ = false;
  std::vector<std::string> opened_;
};

class HelpMenuCommands {
 public:
  // `frame` carries the menu bar with the items of MainMenu; all must outlive this object.
  HelpMenuCommands(wxFrame& frame, UserPrompt& prompt, PageView& page);
  void Bind();

  HelpMenu& Logic() { return logic_; }
  WxWebBrowser& Browser() { return browser_; }

 private:
  wxFrame& frame_;
  WxWebBrowser browser_;
  SystemCommandRunner runner_;
  HelpMenu logic_;
};

}  // namespace vm::ui
