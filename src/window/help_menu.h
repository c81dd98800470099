// What the items of the menu "帮助(&H)" do, apart from the two windows the UI opens itself:
// the web links, the desktop shortcut and the "open with" entry for text files. Texts are
// GB18030. Every action ends with a message box: the completion text, or what failed.
#pragma once

#include <string>

#include "core/page_view.h"
#include "core/ports.h"
#include "shell/command_runner.h"
#include "shell/desktop_entries.h"

namespace vm {

// The user's web browser.
class WebBrowser {
 public:
  virtual ~WebBrowser() = default;
  // Hands `address` to the browser as one argument; false when no browser could be started.
  // A browser found to be missing only later is reported through HelpMenu::BrowserFailed.
  virtual bool OpenInBrowser(const std::string& address) = 0;
};

// Pages of the product site.
std::string HelpTopicsAddress();  // the site's "/", also for "获取新版本"
std::string FeedbackAddress();    // "/gbook.asp", shown in the page view

inline constexpr const char* kShortcutCreated = "创建快捷方式完成！";
inline constexpr const char* kContextMenuEntryAdded = "添加右键菜单项完成";
inline constexpr const char* kContextMenuEntryRemoved = "取消右键菜单项目完成";

struct HelpMenuPorts {
  UserPrompt& prompt;
  PageView& page;
  WebBrowser& browser;
  CommandRunner& runner;
};

class HelpMenu {
 public:
  HelpMenu(HelpMenuPorts ports, ProgramIdentity program) : ports_(ports), program_(std::move(program)) {}

  // "帮助主题" and "获取新版本".
  void OpenHelpTopics();
  // The desktop could not open `address` in a browser (none installed, none set up): said in
  // a message box, since the user would otherwise see nothing happen.
  void BrowserFailed(const std::string& address);
  // "问题建议提交".
  void OpenFeedback();
  // "在桌面创建快捷方式": writes (or overwrites) the shortcut, executable and marked trusted.
  void CreateDesktopShortcut();
  // "右键关键TXT文件" with its new check state: writes or removes the "open with" entry.
  // Returns whether the entry is installed afterwards, which the check mark shows.
  bool SetContextMenuEntry(bool on);
  // The test behind the check mark at start-up.
  bool ContextMenuEntryInstalled();

  // For tests: where the entries go now (read from the environment each time).
  DesktopPlaces Places() { return FindDesktopPlaces(ports_.runner); }
  const ProgramIdentity& Program() const { return program_; }

 private:
  void Inform(const std::string& text);
  void Fail(const std::string& text);
  void RefreshDesktopDatabase(const std::string& applicationsDir);

  HelpMenuPorts ports_;
  ProgramIdentity program_;
};

// The identity of the running program: its executable, its directory and its icon.
ProgramIdentity RunningProgram();

}  // namespace vm
