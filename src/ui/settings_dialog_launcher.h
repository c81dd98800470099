// Opens the SettingsDialog on the page an entry point asks for: the menu items ("显示设置",
// "显示选项(&O)", "分页设置", "管理书签", "书签管理", "过滤器项目管理", "设置过滤器",
// "语音库设置", "关于本程序", the debug item "配置窗口"), the toolbar's "分页配置" and the
// PinyinInputWindow's "语音设置" (through Open), and the splitting-failure prompts (through
// OpenModeless). A pagination change confirmed in the dialog opens the novel again once the
// dialog has closed; a change of the junk phrases is reported then, so the page on display
// can show it at once.
#pragma once

#include <wx/frame.h>
#include <wx/weakref.h>

#include <functional>
#include <optional>
#include <string>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "dialogs/settings_dialog.h"
#include "ui/settings_dialog.h"
#include "view/bookmarks.h"
#include "view/display_controller.h"
#include "window/help_menu.h"
#include "window/window_ports.h"

namespace vm::ui {

// Page number meaning "the page the last entry point chose" ("配置窗口").
inline constexpr int kLastSettingsPage = -1;

struct SettingsDialogParts {
  wxFrame& frame;  // the parent; its menu bar carries the items of MainMenu
  ReaderState& state;
  DisplayController& display;
  DisplayDialogs& fontDialog;
  PageView& view;
  Bookmarks& bookmarks;
  UserPrompt& prompt;
  ModalDialogs& dialogs;
  WebBrowser& browser;
  std::function<bool()> bookmarkMenuEnabled;
  std::function<bool()> debugMode;                    // shows the tab headers
  std::function<void(const std::string&)> openNovel;  // the whole opening pipeline
  std::function<void()> closed;                       // after every closing (the hot key)
  std::function<void()> junkPhrasesChanged;           // the dialog rewrote the JunkPhraseFile
};

class SettingsDialogLauncher {
 public:
  // All parts must outlive the launcher.
  explicit SettingsDialogLauncher(SettingsDialogParts parts) : parts_(std::move(parts)) {}
  ~SettingsDialogLauncher();

  // Binds the menu items that open the dialog.
  void Bind();

  // Shows the dialog modally on `page` (0 "常规" .. 5 "说明", or kLastSettingsPage) and
  // returns when it has been closed.
  void Open(int page);
  // Shows the dialog without blocking (an earlier modeless one is closed without storing).
  void OpenModeless(int page);
  // The modeless dialog while it is shown, else null.
  SettingsDialog* Modeless() const { return modeless_.get(); }

 private:
  SettingsServices Services();

  // After a closing: what the dialog changed (the hot key, the junk phrases, the pagination).
  void Closed(const std::string& reopenPath, const std::optional<std::string>& junkBefore);
  SettingsDialogParts parts_;
  wxWeakRef<SettingsDialog> modeless_;
};

}  // namespace vm::ui
