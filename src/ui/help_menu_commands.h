// The items of "帮助(&H)" in the main window: the web links, the desktop shortcut, the
// "open with" entry and the ExpressionHelpWindow, each one call into HelpMenu.
#pragma once

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/page_view.h"
#include "core/ports.h"
#include "shell/command_runner.h"
#include "window/help_menu.h"

namespace vm::ui {

// The user's browser through the desktop's opener, xdg-open (the address is one argument,
// never a shell line). It runs without being waited for; when it ends in failure (no browser
// installed or set up), `onFailure` is called with the address, later, on the UI thread.
// Test hooks: in record-only mode addresses are only recorded; SetOpener names another opener.
class WxWebBrowser final : public WebBrowser {
 public:
  WxWebBrowser();
  ~WxWebBrowser() override;
  bool OpenInBrowser(const std::string& address) override;
  void OnFailure(std::function<void(const std::string&)> onFailure) { *onFailure_ = std::move(onFailure); }
  void SetRecordOnly(bool on) { recordOnly_ = on; }
  void SetOpener(std::string program) { opener_ = std::move(program); }
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  bool recordOnly_ = false;
  std::string opener_ = "xdg-open";
  std::vector<std::string> opened_;
  // Shared with the openers still running, which may end after this object.
  std::shared_ptr<std::function<void(const std::string&)>> onFailure_;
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
