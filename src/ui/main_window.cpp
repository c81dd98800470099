#include "ui/main_window.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <chrono>
#include <optional>

#include "core/file_system.h"
#include "dialogs/voice_page.h"
#include "session/novel_opening.h"
#include "ui/bookmark_menu.h"
#include "ui/chapter_commands.h"
#include "ui/chapter_tree_view.h"
#include "ui/display_view.h"
#include "ui/epub_export_command.h"
#include "ui/find_command.h"
#include "ui/main_layout.h"
#include "ui/main_status_bar.h"
#include "ui/main_window_chrome.h"
#include "ui/page_reading.h"
#include "ui/page_strip.h"
#include "ui/pinyin_commands.h"
#include "ui/pinyin_window.h"
#include "ui/read_aloud_command.h"
#include "ui/settings_dialog_launcher.h"
#include "ui/toolbar_view.h"
#include "ui/toolkit_call.h"
#include "ui/tray_icon.h"
#include "ui/web_page_view.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"
#include "ui/x11_events.h"
#include "ui/x11_window.h"
#include "window/window_placement.h"

namespace vm::ui {

namespace {
// How often the tree catches up with its model while a novel is being split.
constexpr int kTreeSyncMs = 100;
// How long the closing window waits for the page to say the line at its top.
constexpr std::chrono::milliseconds kPageAnswerOnClose{1000};
}  // namespace

MainWindow::MainWindow(ReaderState& state, UserPrompt& prompt)
    : wxFrame(nullptr, wxID_ANY, Wx(kProductCaption), wxPoint(50, 50), wxSize(614, 425)),
      state_(state),
      prompt_(prompt),
      store_(state.paths.pageStoreFile),
      loading_(this),
      dialogs_(this, state, prompt) {
  SetName("MainWindow");
  SetIcons(ProgramIcons());
  SetMenuBar(menu_.Bar());
  menu_.Attached();
  BuildLayout();
  PlaceMainWindow(*this, state_.paths.configFile);
  layout_->FitTreeToTitles();
  if (std::optional<int> width = ReadTreeWidth(state_.paths.configFile)) layout_->DragSplitter(*width);
  builder_ = std::make_unique<SplittingTreeBuilder>(treeModel_, store_, prompt_, state_.program, loading_,
                                                    [this] { OpenSettingsDialogModeless(1); });
  reading_ = std::make_unique<PageReading>(state_, treeModel_, store_,
                                           ReadingWidgets{*this, *tree_, *view_, *strip_, *status_, *address_}, prompt_,
                                           pump_, [this](const std::string& path) { OpenNovel(path); });
  find_ = std::make_unique<WxFindCommand>(*this, state_, treeModel_, store_, *reading_, *view_, prompt_);
  chapters_ = std::make_unique<WxChapterCommands>(*this, state_, treeModel_, *tree_, *reading_, prompt_);
  displayView_ = std::make_unique<WxDisplay>(this, *tree_, *view_, *strip_, reading_->Navigator());
  display_ = std::make_unique<DisplayController>(state_.paths.configFile, state_.paths.templateDirectory, *displayView_,
                                                 *displayView_);
  help_ = std::make_unique<HelpMenuCommands>(*this, prompt_, *view_);
  readAloud_ =
      std::make_unique<ReadAloudCommand>(*this, state_, reading_->Navigator(), *view_, prompt_,
                                         [this](bool reading) { menu_.Bar()->Check(menu_id::kReadAloud, reading); });
  bookmarks_ = std::make_unique<WxBookmarkMenu>(*this, menu_, state_, treeModel_, *tree_, *reading_, prompt_);
  SessionPorts ports{*this, prompt_, dialogs_, loading_, *this, pump_, *view_, *this};
  SessionHooks hooks;
  hooks.contextMenuEntryInstalled = [this] { return help_->Logic().ContextMenuEntryInstalled(); };
  hooks.closePageStore = [this] { store_.ClosePageStore(); };
  hooks.novelReplaced = [this] { find_->ForgetLastFind(); };
  hooks.applyDisplaySettings = [this] {
    display_->LoadAndApply();
    menu_.Bar()->Check(menu_id::kNightMode, display_->settings().nightMode);
  };
  hooks.refreshBookmarkMenu = [this] { bookmarks_->Logic().Refresh(); };
  hooks.showWindow = [this] { ShowBeforeQuestions(); };
  hooks.novelOpened = [this] {
    tree_->Sync();
    bookmarks_->Logic().FollowText(state_.novelText.size());
    // An opening at start-up comes before the page view is ready (the start page is still on
    // its way): the page waits until the start-up is over.
    if (IsShown() && !starting_)
      reading_->Navigator().LandOnText();
    else
      CallAfter([this, opened = treeModel_.ClearCount()] {
        // What the reader chose meanwhile (a chapter, another novel) stands.
        if (treeModel_.ClearCount() == opened && reading_->SelectedItem() < 0) reading_->Navigator().LandOnText();
      });
  };
  session_ = std::make_unique<ReaderSession>(state_, treeModel_, *builder_, ports, std::move(hooks));
  settings_ = std::make_unique<SettingsDialogLauncher>(SettingsDialogParts{
      *this, state_, *display_, *displayView_, *view_, bookmarks_->Logic(), prompt_, dialogs_, help_->Browser(),
      [this] { return session_->Model().menus.bookmarkMenuEnabled; }, [this] { return session_->Model().debugMode; },
      [this](const std::string& path) {
        // The settings changed how the open novel is split.
        if (path == session_->OpenNovelPath()) reading_->Navigator().LetPlaceFollowNewSplit();
        OpenNovel(path);
      },
      [this] {
        if (!chrome_) return;
        const bool changed = chrome_->ApplyHotKeySetting();
        ShowHotKeyCaption();
        // A newly chosen key another program holds is said at once, as the dialog's 确认
        // closes it; the choice is kept, and taken again once the key is free.
        if (changed && !chrome_->HotKeyGrabbed() && !chrome_->HotKey().NoKey())
          prompt_.Ask(HotKeyTakenMessage(chrome_->HotKey()), kInformationTitle, PromptIcon::Warning, PromptButtons::Ok);
      },
      [this] {
        PageNavigator& navigator = reading_->Navigator();
        if (navigator.Options().junkFilterOn && navigator.CurrentPlace() > 0) navigator.ShowSamePlace();
      }});
  BuildChrome();
  chrome_->Visibility().SetTrayMenu({[this] { return session_->Model().recentSlots; },
                                     [this](int slot) { session_->OpenRecent(slot); }, [this] { Close(); }});
  chrome_->SetToolbarWindows({[this] { OpenSettingsDialog(state_.program.settingsStartPage); },
                              [this] { AnnotateSelection(this, *view_, state_, prompt_, menu_.DebugMenuShown()); }});
  BindCommands();
  help_->Bind();
  bookmarks_->Bind();
  chapters_->Bind();
  settings_->Bind();
  // A dialog's caller may go on with work that lets events run (the colour dialog's answer
  // renders the page): what waited for the dialog runs once that work has returned, except
  // during an opening, which a close or a newer opening supersedes.
  modals_.SetBusy([this] {
    return view_->ScriptRunning() || (WxEventPump::InsideALoop() && !(session_ && session_->LoadInProgress()));
  });
  syncTimer_.Bind(wxEVT_TIMER, &MainWindow::OnSyncTimer, this);
  syncTimer_.Start(kTreeSyncMs);
}

MainWindow::~MainWindow() {
  syncTimer_.Stop();
  // The voice's thread ends before the page it reads from goes.
  readAloud_.reset();
  if (chrome_) chrome_->Stop();
}

void MainWindow::BuildLayout() {
  toolbar_ = std::make_unique<ToolbarView>(*this, menu_.SettingsMenu());
  status_ = new MainStatusBar(this);
  SetStatusBar(status_);
  // The panes hold the reader's texts: menu and tool help must not overwrite pane 0.
  SetStatusBarPane(-1);
  // The controls sit side by side in the client area; MainLayout places them.
  tree_ = new ChapterTreeView(this, treeModel_);
  splitter_ = new SplitterBar(this, [this](int position) { layout_->DragSplitter(position); });
  address_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  address_->SetName(Wx("编辑框1"));
  address_->Hide();
  view_ = new WebPageView(this);
  strip_ = new PageStrip(this);
  layout_ =
      std::make_unique<MainLayout>(LayoutWidgets{*this, *tree_, *splitter_, *address_, *view_, *strip_, *status_});
}

void MainWindow::BuildChrome() {
  ChromeParts parts{*this,      state_,
                    prompt_,    *toolbar_,
                    *layout_,   *view_,
                    *display_,  reading_->Navigator(),
                    treeModel_, [this] { return session_->Model().recentSlots[0].caption; },
                    nullptr,    nullptr,
                    nullptr};
  parts.shownPageTitle = [this] {
    const int selected = tree_->Selection();
    return selected >= 0 ? Gb(tree_->ItemText(selected)) : std::string();
  };
  parts.progressText = [this] {
    std::string text = Gb(status_->GetStatusText(pane::kProgress));
    for (const char* label : {"进度：", "进度:"})
      if (text.rfind(label, 0) == 0) text.erase(0, std::string(label).size());
    return text;
  };
  parts.openNovel = [this](const std::string& path) { OpenNovel(path); };
  chrome_ = std::make_unique<MainWindowChrome>(std::move(parts));
  displayView_->SetBoldButtonHandler([this](bool pressed) { toolbar_->ShowBoldPressed(pressed); });
  toolbar_->ShowBoldPressed(displayView_->BoldButtonPressed());
}

void MainWindow::BindCommands() {
  using namespace menu_id;
  auto on = [this](int id, auto handler) {
    Bind(
        wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, id);
  };
  on(kOpen, [this] { OnOpen(); });
  on(kClearRecent, [this] { session_->ClearRecent(); });
  for (int slot = 1; slot <= kRecentSlotCount; ++slot)
    on(kRecent1 + slot - 1, [this, slot] { session_->OpenRecent(slot); });
  on(kExit, [this] { Close(); });
  on(kExportEpub, [this] { ExportEpub(); });
  on(kFont, [this] { display_->ChooseFont(); });
  on(kFontColour, [this] { display_->ChooseFontColor(); });
  on(kBackgroundColour, [this] { display_->ChooseBackgroundColor(); });
  on(kNightMode, [this] { GetMenuBar()->Check(kNightMode, display_->ToggleNightMode()); });
  on(kZoomIn, [this] { display_->ZoomIn(); });
  on(kZoomOut, [this] { display_->ZoomOut(); });
  on(kZoomReset, [this] { display_->ResetZoom(); });
  // Ctrl+wheel over the page zooms. It is taken from the engine's widget before the engine
  // sees it, so the page's own scripts are left as they are.
  view_->SetCtrlWheelHandler([this](bool up) { up ? display_->ZoomIn() : display_->ZoomOut(); });
  on(kConversionUnchanged, [this] { ChooseConversion(ConversionMode::Unchanged); });
  on(kConversionSimplified, [this] { ChooseConversion(ConversionMode::Simplified); });
  on(kConversionTraditional, [this] { ChooseConversion(ConversionMode::Traditional); });
  on(kFilterEnabled, [this] { GetMenuBar()->Check(kFilterEnabled, reading_->Navigator().ToggleJunkFilter()); });
  on(kReturnToPosition, [this] { reading_->Navigator().ReturnToReadingPosition(); });
  on(kFind, [this] { find_->Find(); });
  on(kFindNext, [this] { find_->FindNext(); });
  on(kDebugFirstOpen, [this] { dialogs_.ShowFirstOpenDialog({state_.program.novelName, state_.novelSettingsPath}); });
  on(kDebugDigitDefinition, [this] { dialogs_.ShowDigitDefinitionDialog(); });
  on(kDebugLoading, [this] { loading_.ShowLoadingWindow(true); });
  on(kPinyin, [this] {
    ShowPinyinInput(this, state_, prompt_, menu_.DebugMenuShown(), [this] { OpenSettingsDialog(kVoiceSettingsPage); });
  });
  on(kReadAloud, [this] { readAloud_->Toggle(); });
  // Escape stops the reading aloud wherever the focus is; otherwise it goes on as before.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE && readAloud_->Reading())
      readAloud_->Stop();
    else
      event.Skip();
  });
  on(kDebugPinyin, [this] { ShowPinyinWindowModal(this, state_, prompt_, menu_.DebugMenuShown()); });
  menu_.BindEncodingMenu(*this, [this](EncodingChoice choice) {
    session_->ReopenWithEncoding(choice);
    tree_->Sync();
  });
  address_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { session_->NavigateTo(Gb(address_->GetValue())); });
  Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
  // A chosen key another program held may be free now: asked for again whenever the reader
  // comes to the front, so the caption's warning lasts exactly as long as the key is taken.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive() && chrome_ && chrome_->RetryTakenHotKey()) ShowHotKeyCaption();
  });
  // Another X client may destroy the window (`xdotool windowclose`). The toolkit would then
  // destroy its widgets under wx and the program live on without a window; the signal's
  // handler keeps them and ends the reader as the close box does.
  static const auto connect =
      ToolkitCall<unsigned long (*)(void*, const char*, void (*)(), void*, void*, int)>("g_signal_connect_data");
  if (connect && GetHandle())
    connect(GetHandle(), "destroy-event", reinterpret_cast<void (*)()>(&MainWindow::OnNativeWindowDestroyed), this,
            nullptr, 0);
}

int MainWindow::OnNativeWindowDestroyed(void* /*widget*/, void* /*event*/, void* window) {
  // What is still asked of the X window on the way out (its place, its size) fails, and the
  // toolkit ends a program on an X error it does not expect: from now on they are expected.
  static const auto trapErrors = ToolkitCall<void (*)()>("gdk_error_trap_push");
  if (trapErrors) trapErrors();
  auto* self = static_cast<MainWindow*>(window);
  self->CallAfter([self] { self->CloseAsWindowTakenAway(); });
  return 1;  // handled: the toolkit leaves the widgets to wx
}

void MainWindow::ShowHotKeyCaption() {
  const HotKeyChoice& key = chrome_->HotKey();
  menu_.ShowHotKey(HotKeyText(key), key.NoKey(), !key.NoKey() && !chrome_->HotKeyGrabbed());
}

bool MainWindow::Start(const std::vector<std::string>& args) {
  const uint64_t windowId = NativeWindowId(*this);
  // The hot key and the hand-over come first: a novel may be handed over while the rest of
  // the start-up asks its questions.
  chrome_->Start(windowId);
  MarkReaderWindow(windowId);
  ToleratePassingOfWindow(windowId);
  layout_->Apply();
  starting_ = true;
  bool started = session_->Start(windowId, args);
  starting_ = false;
  // After the landing on the reading place, which the start-up's opening queued.
  CallAfter([this] { unwritableReportsHeld_ = false; });
  chrome_->ReportTakenHotKey();
  ShowHotKeyCaption();
  TakeConversionMark();
  tree_->Sync();
  // A close asked for during the start (a signal) ends it: the window is not shown.
  return started && !ended_ && !closing_;
}

void MainWindow::TakeConversionMark() {
  const CheckMarks& marks = session_->Model().marks;
  reading_->Options().conversion = marks.conversionSimplified    ? ConversionMode::Simplified
                                   : marks.conversionTraditional ? ConversionMode::Traditional
                                                                 : ConversionMode::Unchanged;
}

void MainWindow::ShowBeforeQuestions() {
  // The novel reopened or named on the command line is shown as stored, converted or not.
  TakeConversionMark();
  if (IsShown()) return;
  // Asked for before the question's window, so it is mapped first and the question (whose
  // owner is the shown top window) stands over it. No events are let run here: the start
  // page's load must not be answered in the middle of the start-up.
  Show();
  Raise();
}

void MainWindow::OnOpen() {
  const std::string& last = session_->LastChosenFile();
  wxFileDialog dialog(this, Wx(kOpenDialogTitle), Wx(session_->OpenDialogFolder()), Wx(FileNameOf(last)),
                      Wx(kOpenFileFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  dialog.SetName(Wx("通用对话框_打开"));
  if (dialog.ShowModal() == wxID_OK) session_->OpenChosenFile(Gb(dialog.GetPath()));
  tree_->Sync();
}

EpubResult MainWindow::ExportEpub(const std::string& target) {
  const EpubExportSource source{state_, treeModel_, store_, reading_->Options(), session_->OpenNovelPath()};
  return ExportNovelAsEpub(this, source, prompt_, target);
}

void MainWindow::OpenNovel(const std::string& path) {
  if (closing_) return;
  if (modals_.AnyOpen()) {
    modals_.WhenNoneOpen([this, path] { OpenNovel(path); });
    return;
  }
  session_->OpenNovel(path);
  tree_->Sync();
}

void MainWindow::CloseAsAskedBySystem() {
  modals_.CancelAllFromNowOn();
  modals_.WhenNoneOpen([this] { Close(); });
}

void MainWindow::CloseAsWindowTakenAway() {
  if (closing_) return;
  view_->Abandon();
  CloseAsAskedBySystem();
}

void MainWindow::OpenSettingsDialog(int page) { settings_->Open(page); }

void MainWindow::OpenSettingsDialogModeless(int page) { settings_->OpenModeless(page); }

void MainWindow::ChooseConversion(ConversionMode mode) {
  CheckMarks marks = session_->Model().marks;
  marks.conversionUnchanged = mode == ConversionMode::Unchanged;
  marks.conversionSimplified = mode == ConversionMode::Simplified;
  marks.conversionTraditional = mode == ConversionMode::Traditional;
  menu_.ShowCheckMarks(marks);
  reading_->Navigator().ChooseConversion(mode);
}

void MainWindow::OnSyncTimer(wxTimerEvent&) {
  tree_->Sync();
  if (session_ && !closing_ && !unwritableReportsHeld_) session_->ReportUnwritableSettings();
  DestroyWhenDone();
}

void MainWindow::DestroyWhenDone() {
  // A close asked for during a load waits until the load has unwound; the clean-up itself
  // lets events run, and this must not destroy the window under it.
  if (!readyToDestroy_ || (session_ && session_->LoadInProgress()) || view_->ScriptRunning()) return;
  // A modal loop must never run over a destroyed window: open dialogs end first.
  if (modals_.AnyOpen()) {
    modals_.CancelAllFromNowOn();
    return;  // the sync timer asks again
  }
  syncTimer_.Stop();
  Destroy();
  // The toolkit finishes a destroyed window in its next idle time, and idle time comes only
  // after some event. The window is hidden already and its timer stopped: when the events of
  // the close have all been handled (the clean-up let them run), nothing else would come,
  // and the program would live on without a window. So the idle time is asked for here.
  wxWakeUpIdle();
}

void MainWindow::OnClose(wxCloseEvent&) {
  if (closing_) return;
  closing_ = true;
  RememberMainWindowPlace(*this, state_.paths.configFile);
  WriteTreeWidth(state_.paths.configFile, layout_->Sizes().treeWidth);
  readAloud_->Stop();
  // The page is still there: the line at its top is the place to come back to, if the
  // engine says it in time; else the place last known stands.
  view_->LimitScriptWaits(kPageAnswerOnClose);
  reading_->Navigator().KeepPlace();
  chrome_->Stop();
  Hide();
  session_->Shutdown();
  readyToDestroy_ = true;
  DestroyWhenDone();
}

void MainWindow::EndProgram(int /*exitCode*/) {
  // The program ends with 0 in every case; the app's exit code is 0 already.
  ended_ = true;
  closing_ = true;
  readyToDestroy_ = true;
  Hide();
  DestroyWhenDone();
}

void MainWindow::SetCaption(const std::string& caption) { SetTitle(Wx(caption)); }

void MainWindow::SetStatusText(int pane, const std::string& text) { status_->SetStatusText(Wx(text), pane); }

void MainWindow::ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots) { menu_.ShowRecentSlots(slots); }

void MainWindow::ShowLoadMenus(const LoadMenus& menus) { menu_.ShowLoadMenus(menus); }

void MainWindow::ShowCheckMarks(const CheckMarks& marks) { menu_.ShowCheckMarks(marks); }

void MainWindow::ShowDebugMode() {
  menu_.ShowDebugMenu();
  address_->Show();
  layout_->Apply();
}

std::string MainWindow::CaptionOf(uint64_t windowId) { return CaptionOfWindow(windowId); }

bool MainWindow::IsReaderWindow(uint64_t windowId) { return IsMarkedReaderWindow(windowId); }

bool MainWindow::WindowAnswers(uint64_t windowId) { return WindowOfAnsweringProgram(windowId); }

bool MainWindow::HandOverNovel(uint64_t windowId, const std::string& novelPath) {
  return HandNovelToWindow(windowId, novelPath);
}

}  // namespace vm::ui
