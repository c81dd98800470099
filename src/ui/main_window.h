// The reader's main window: menu bar, toolbar place, chapter tree, web view with the page
// strip, status bar. A thin view: it mirrors the ReaderSession's model and hands every
// command to the session in one call. Owns the session and the models it works on.
#pragma once

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/program_state.h"
#include "export/epub_export.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "session/reader_session.h"
#include "ui/help_menu_commands.h"
#include "ui/loading_window.h"
#include "ui/main_menu.h"
#include "ui/modal_dialog_tracker.h"
#include "ui/reader_dialogs.h"
#include "ui/wx_event_pump.h"
#include "view/chinese_conversion.h"
#include "view/display_controller.h"
#include "window/window_ports.h"

namespace vm::ui {

class ChapterTreeView;
class MainLayout;
class MainStatusBar;
class SettingsDialogLauncher;
class WxBookmarkMenu;
class MainWindowChrome;
class SplitterBar;
class ToolbarView;
class PageReading;
class WxDisplay;
class WxFindCommand;
class WxChapterCommands;
class PageStrip;
class ReadAloudCommand;
class WebPageView;

class MainWindow final : public wxFrame, public MainWindowView, public ProgramExit, public WindowCaptions {
 public:
  // `state` and `prompt` must outlive the window.
  MainWindow(ReaderState& state, UserPrompt& prompt);
  ~MainWindow() override;

  // The creation's own set-up (single-instance guard, template, recent files, reopen
  // question, command line in GB18030). False when the program was ended on the way; the
  // window is then being destroyed and must not be shown.
  bool Start(const std::vector<std::string>& args);

  // MainWindowView
  void SetCaption(const std::string& caption) override;
  void SetStatusText(int pane, const std::string& text) override;
  void ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots) override;
  void ShowLoadMenus(const LoadMenus& menus) override;
  void ShowCheckMarks(const CheckMarks& marks) override;
  void ShowDebugMode() override;
  void ShowEncodingChoice(EncodingChoice choice) override { menu_.ShowEncodingChoice(choice); }
  // ProgramExit: the window goes away without the destruction's clean-up.
  void EndProgram(int exitCode) override;
  // WindowCaptions
  std::string CaptionOf(uint64_t windowId) override;
  bool IsReaderWindow(uint64_t windowId) override;
  bool WindowAnswers(uint64_t windowId) override;
  bool HandOverNovel(uint64_t windowId, const std::string& novelPath) override;

  // Opens the SettingsDialog on `page` (0 "常规", 1 "分页", 2 "书签", 3 "过滤器", 4 "语音库",
  // 5 "说明"; -1: the page last asked for), modally; returns when it has been closed.
  void OpenSettingsDialog(int page);
  // The same without blocking, as the splitting-failure prompts open it.
  void OpenSettingsDialogModeless(int page);

  // "导出为EPUB…": `target` empty asks for it in a save dialog.
  EpubResult ExportEpub(const std::string& target = {});
  // Asked to end by the system (SIGTERM, SIGHUP: a logout, `kill`): every open modal dialog
  // is ended with "取消" first, so that no modal loop runs while the window goes; then the
  // window closes as with its close box (waiting writes done, Temp.* removed).
  void CloseAsAskedBySystem();
  // Another X client destroyed the window: the reader ends as with the close box, keeping
  // the place last reported, since the page can no longer be asked.
  void CloseAsWindowTakenAway();
  // The toolkit's "destroy-event" of the frame's widget: its X window is gone.
  static int OnNativeWindowDestroyed(void* widget, void* event, void* window);
  // Opens a novel (a hand-over, a reopening) once no modal dialog is open: a dialog open for
  // one novel must never store into another's files.
  void OpenNovel(const std::string& path);
  ModalDialogTracker& ModalDialogs() { return modals_; }

  // The parts, for the tests.
  ReaderSession& Session() { return *session_; }
  const ChapterTree& TreeModel() const { return treeModel_; }
  ChapterTreeView& Tree() { return *tree_; }
  WebPageView& View() { return *view_; }
  MainMenu& Menu() { return menu_; }
  MainStatusBar& Status() { return *status_; }
  PageReading& Reading() { return *reading_; }
  HelpMenuCommands& Help() { return *help_; }
  WxFindCommand& Finder() { return *find_; }
  WxChapterCommands& Chapters() { return *chapters_; }
  WxBookmarkMenu& BookmarkMenu() { return *bookmarks_; }
  SettingsDialogLauncher& Settings() { return *settings_; }
  ToolbarView& Toolbar() { return *toolbar_; }
  MainLayout& WindowLayout() { return *layout_; }
  MainWindowChrome& Chrome() { return *chrome_; }
  SplitterBar& Splitter() { return *splitter_; }
  PageStrip& Strip() { return *strip_; }
  wxTextCtrl& Address() { return *address_; }
  DisplayController& Display() { return *display_; }
  ReadAloudCommand& ReadAloud() { return *readAloud_; }
  bool Ended() const { return ended_; }

 private:
  void BuildLayout();
  void BuildChrome();
  void BindCommands();
  void OnOpen();
  void ChooseConversion(ConversionMode mode);
  void TakeConversionMark();
  void ShowBeforeQuestions();
  void ShowHotKeyCaption();
  void OnClose(wxCloseEvent& event);
  void OnSyncTimer(wxTimerEvent& event);
  void DestroyWhenDone();

  ReaderState& state_;
  UserPrompt& prompt_;
  MainMenu menu_;
  WxEventPump pump_;
  ChapterTree treeModel_;
  PageStore store_;
  WxLoadingWindow loading_;
  WxModalDialogs dialogs_;
  std::unique_ptr<SplittingTreeBuilder> builder_;
  std::unique_ptr<PageReading> reading_;
  std::unique_ptr<WxFindCommand> find_;
  std::unique_ptr<WxChapterCommands> chapters_;
  std::unique_ptr<WxDisplay> displayView_;
  std::unique_ptr<DisplayController> display_;
  std::unique_ptr<HelpMenuCommands> help_;
  std::unique_ptr<WxBookmarkMenu> bookmarks_;
  std::unique_ptr<ReaderSession> session_;
  std::unique_ptr<SettingsDialogLauncher> settings_;
  std::unique_ptr<ToolbarView> toolbar_;
  std::unique_ptr<MainLayout> layout_;
  std::unique_ptr<MainWindowChrome> chrome_;
  std::unique_ptr<ReadAloudCommand> readAloud_;

  ChapterTreeView* tree_ = nullptr;
  WebPageView* view_ = nullptr;
  PageStrip* strip_ = nullptr;
  SplitterBar* splitter_ = nullptr;
  MainStatusBar* status_ = nullptr;
  wxTextCtrl* address_ = nullptr;
  wxTimer syncTimer_;
  ModalDialogTracker modals_{*this};
  bool ended_ = false;
  bool starting_ = false;  // inside Start
  // Until the start-up has shown its page: a settings file found unwritable meanwhile is said
  // after that, or the page's own status texts would cover the one time it is said.
  bool unwritableReportsHeld_ = true;
  bool closing_ = false;         // closing has begun; a second close does nothing
  bool readyToDestroy_ = false;  // the clean-up is done (or skipped, when the program ends)
};

}  // namespace vm::ui
