// The parts of the main window around the reading: the toolbar and its commands, the tray
// icon and the F11 toggle, the hand-over of a novel from a second start, and the local
// novel-information page. Owned by the MainWindow; each is a thin view over the toolkit-free
// logic (view/toolbar_commands, core/window_toggle, core/hot_key, view/novel_info_page).
#pragma once

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "view/display_controller.h"
#include "view/novel_info_page.h"
#include "view/page_navigation.h"
#include "view/toolbar_commands.h"
#include "window/hot_key.h"

namespace vm::ui {

class MainLayout;
class ToolbarView;
class WebPageView;
class WxWindowVisibility;
class X11Events;

// Windows that other parts of the program build; the toolbar opens them through these
// hooks. While a hook is empty its button does nothing.
struct ToolbarWindows {
  std::function<void()> settingsDialog;     // opens on ProgramState::settingsStartPage
  std::function<void()> annotateSelection;  // the pinyin window for the page's selection
};

struct ChromeParts {
  wxFrame& frame;
  ReaderState& state;
  UserPrompt& prompt;
  ToolbarView& toolbar;
  MainLayout& layout;
  WebPageView& view;
  DisplayController& display;
  PageNavigator& navigator;
  const ChapterTree& tree;
  // The open novel's file and the shown page's title (empty when none).
  std::function<std::string()> novelPath;
  std::function<std::string()> shownPageTitle;
  std::function<std::string()> progressText;
  // Opens a novel handed over by a second start.
  std::function<void(const std::string&)> openNovel;
};

class MainWindowChrome {
 public:
  explicit MainWindowChrome(ChromeParts parts);
  ~MainWindowChrome();

  // After the window has its X id: grabs the chosen hot key ("程序"/"热键", F11 unless the
  // reader chose another or none) and watches for handed-over novels.
  void Start(uint64_t windowId);
  // The hot key setting may have changed (the settings dialog closed): a different key is
  // given back and the new one grabbed. True when the key changed.
  bool ApplyHotKeySetting();
  // A chosen key another program held is asked for again (the window came to the front):
  // true when it is ours now.
  bool RetryTakenHotKey();
  // A key another program holds is said in the status bar (once the start-up has set it).
  void ReportTakenHotKey();
  // The window is going away: the hot key and the tray icon are given back.
  void Stop();

  void SetToolbarWindows(ToolbarWindows windows) { windows_ = std::move(windows); }
  ToolbarCommands& Commands() { return *commands_; }
  WxWindowVisibility& Visibility() { return *visibility_; }
  HotKeyTable& HotKeys() { return *hotKeys_; }
  // Whether the platform gave us the chosen key, and which key that is.
  bool HotKeyGrabbed() const { return hotKeyGrabbed_; }
  const HotKeyChoice& HotKey() const { return hotKey_; }

  // What the information page shows now.
  NovelInfo CurrentNovelInfo() const;

 private:
  void TakeHandedNovels();
  void Restart();
  ChromeParts p_;
  ToolbarWindows windows_;
  std::unique_ptr<ToolbarCommands> commands_;
  std::unique_ptr<WxWindowVisibility> visibility_;
  std::unique_ptr<X11Events> x11_;
  std::unique_ptr<HotKeyTable> hotKeys_;
  uint64_t windowId_ = 0;
  bool hotKeyGrabbed_ = false;
  HotKeyChoice hotKey_;
  uint64_t startedWindow_ = 0;
};

}  // namespace vm::ui
