// The main window's logic without the window: start-up after the window exists, opening
// novels (menu, recent list, command line, reopen question), the recent-file menu and the
// clean-up at destruction. It owns the MainWindowModel and shows each change of it through
// MainWindowView. All texts and paths are GB18030.
//
// Opening runs long loops that let events run, so a command can start another opening in
// the middle of one. The newer opening supersedes the older: from then on the EventPump that
// the older one's loop holds returns false, the loop stops without adding anything, and the
// older opening returns without touching the tree, the menus or the LoadingWindow. The text
// that the older loop was reading stays alive until it has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_paths.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "pagination/heading_suggestion.h"
#include "pagination/page_store.h"
#include "pagination/tree_builder.h"
#include "session/novel_opening.h"
#include "window/main_window_model.h"
#include "window/window_ports.h"

namespace vm {

// Rebuilds the chapter tree for a novel's text and settings (BuildChapterTree). `pump` is
// the opening's own: once it returns false the build stops at once and adds nothing more.
class NovelTreeBuilder {
 public:
  virtual ~NovelTreeBuilder() = default;
  virtual TreeBuildOutcome BuildTree(std::string_view novelText, const NovelSettings& settings, EventPump& pump) = 0;
};

// The real one: splits into `tree` and `store`, asks through `prompt`, closes the
// LoadingWindow before a failure prompt; `openPaginationSettings` (may be empty) opens the
// SettingsDialog on its "分页" tab when the user asks for it. All must outlive it.
class SplittingTreeBuilder final : public NovelTreeBuilder {
 public:
  SplittingTreeBuilder(ChapterTree& tree, PageStore& store, UserPrompt& prompt, ProgramState& program,
                       LoadingWindow& loading, std::function<void()> openPaginationSettings = {});
  TreeBuildOutcome BuildTree(std::string_view novelText, const NovelSettings& settings, EventPump& pump) override;

 private:
  ChapterTree& tree_;
  PageStore& store_;
  UserPrompt& prompt_;
  ProgramState& program_;
  LoadingWindow& loading_;
  std::function<void()> openPaginationSettings_;
};

// The ports the session talks through; all must outlive it.
struct SessionPorts {
  MainWindowView& view;
  UserPrompt& prompt;
  ModalDialogs& dialogs;
  LoadingWindow& loading;
  ProgramExit& exit;
  // Lets events run (throttled). The session supersedes its own openings itself, so this
  // pump need not: a plain one that returns true is right; whenever it returns false the
  // running opening stops as if superseded.
  EventPump& pump;
  PageView& page;
  WindowCaptions& captions;
};

// Work of other parts of the program that the session triggers; each may stay empty.
struct SessionHooks {
  std::function<void()> refreshBookmarkMenu;   // after a novel's settings are known
  std::function<void()> applyDisplaySettings;  // start-up, before the reopen question
  // Start-up, right before the reopen question: it comes over the window, not before it.
  std::function<void()> showWindow;
  std::function<void()> returnToLastPosition;  // after the reopened novel was loaded
  std::function<void()> novelOpened;           // after every opening that built its tree
  std::function<bool()> contextMenuEntryInstalled;
  std::function<void()> closePageStore;  // first step of the destruction
  std::function<void()> novelReplaced;   // another novel took the place of the open one
};

class ReaderSession {
 public:
  ReaderSession(ReaderState& state, ChapterTree& tree, NovelTreeBuilder& builder, SessionPorts ports,
                SessionHooks hooks = {});
  ~ReaderSession();
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  const MainWindowModel& Model() const { return model_; }

  // The creation of the main window once it exists, `ownWindowId` being its X11 window id.
  // `args` are the command-line arguments after the program name, in GB18030. Returns false
  // when the program was ended on the way (another instance runs, or a novel opened at
  // start-up had tampered settings); ProgramExit was then called.
  bool Start(uint64_t ownWindowId, const std::vector<std::string>& args);

  // Loads the novel at `path`; an empty path does nothing.
  void OpenNovel(const std::string& path);

  // Menu "编码": reads the open novel again in `choice`, which its settings file keeps (Auto
  // removes the key). Without an open novel only the menu's mark changes.
  void ReopenWithEncoding(EncodingChoice choice);

  // "打开(&O)" confirmed with `path`: opens it when its name ends in ".txt".
  void OpenChosenFile(const std::string& path);
  // The file name the open-file dialog starts with (the one chosen last).
  const std::string& LastChosenFile() const { return lastChosenFile_; }
  // The file of the novel taken last (empty before the first); the EPUB export names its book
  // and author after it.
  const std::string& OpenNovelPath() const { return lastOpenedNovel_; }
  // The folder the open-file dialog starts in: that of the novel opened last (this session,
  // else the first of the recent list); empty when there is none.
  std::string OpenDialogFolder() const;

  // A recent-file item, slot 1..5: opens it, or reports the missing file and hides the item.
  void OpenRecent(int slot);
  // "清空列表".
  void ClearRecent();

  // Enter in the debug address box.
  void NavigateTo(const std::string& address);

  // The destruction of the main window: writes the settings that still wait (the reading
  // position), closes the page store and deletes "Temp.*" in the template directory. Afterwards the session does
  // nothing more; an opening that is still running stops at its next event point, and the session must stay alive until
  // LoadInProgress() is false.
  void Shutdown();

  // Says in the status bar, once per file, that the ConfigFile or the open novel's settings
  // file could not be written (the reading position, the recent list are not kept); the
  // window asks it every little while.
  void ReportUnwritableSettings();

  // True while an opening runs (between its first step and its end).
  // An opening the user cancels in the LoadingWindow stops building at its next event point
  // and leaves the window without a novel, as at start-up.
  bool LoadInProgress() const { return depth_ > 0; }

 private:
  class LoadPump;
  void SetLoadMenus(bool enabled, bool findEnabled);
  void SetStatusText(int pane, std::string text);
  void ShowRecent();
  void EndProgram();

  void ShowEncodingChoice(EncodingChoice choice);
  // The steps of OpenNovel: the first-open dialog for a novel without settings (it sets
  // `ProgramState::firstOpenConfirmed`); the read novel in place of the open one, with its
  // caption and status texts; the recent list; the tree by the novel's method.
  void AskAboutNewNovel(const std::string& novelName, const std::string& settingsPath,
                        const HeadingSuggestion& suggestion);
  void TakeNovel(const std::string& path, const std::string& novelName, const NovelSettingsLocation& settings,
                 NovelText novel, EncodingChoice encodingChoice, bool superseding);
  void ListAsRecent(const std::string& path);
  void SplitOpenNovel(uint64_t generation);
  // After the user cancelled an opening while its tree was being built.
  void CloseCancelledNovel();

  ReaderState& state_;
  ChapterTree& tree_;
  NovelTreeBuilder& builder_;
  SessionPorts ports_;
  SessionHooks hooks_;
  MainWindowModel model_;
  std::string lastChosenFile_;
  std::string lastOpenedNovel_;
  uint64_t generation_ = 0;  // bumped by every opening; an older one sees it changed
  int depth_ = 0;            // openings running, nested through the event pump
  bool ended_ = false;       // the program was told to end; nothing more runs
  uint64_t ownWindowId_ = 0;
  uint64_t displacedReader_ = 0;
  std::set<std::string> reportedUnwritable_;  // the reader that did not answer when this one started beside it
  std::vector<std::string> retiredTexts_;
};

}  // namespace vm
