#include "ui/main_window.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "core/file_system.h"
#include "pagination/novel_opening.h"
#include "ui/chapter_tree_view.h"
#include "ui/display_view.h"
#include "ui/find_command.h"
#include "ui/main_status_bar.h"
#include "ui/page_reading.h"
#include "ui/page_strip.h"
#include "ui/pinyin_commands.h"
#include "ui/web_page_view.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"
#include "ui/x11_window.h"

namespace vm::ui {

namespace {
constexpr int kTreeWidth = 160;
// How often the tree catches up with its model while a novel is being split.
constexpr int kTreeSyncMs = 100;
}  // namespace

MainWindow::MainWindow(ReaderState& state, UserPrompt& prompt)
    : wxFrame(nullptr, wxID_ANY, Wx(kProductCaption), wxPoint(50, 50), wxSize(614, 425)),
      state_(state),
      prompt_(prompt),
      store_(state.paths.pageStoreFile),
      loading_(this),
      dialogs_(this, state, prompt) {
  SetName("MainWindow");
  SetMenuBar(menu_.Bar());
  menu_.Attached();
  BuildLayout();
  PlaceMainWindow(*this, state_.paths.configFile);
  builder_ = std::make_unique<SplittingTreeBuilder>(treeModel_, store_, prompt_, state_.program, loading_);
  reading_ = std::make_unique<PageReading>(state_, treeModel_, store_,
                                           ReadingWidgets{*this, *tree_, *view_, *strip_, *status_, *address_},
                                           prompt_, pump_, [this](const std::string& path) { OpenNovel(path); });
  find_ = std::make_unique<WxFindCommand>(*this, state_, treeModel_, store_, *reading_, *view_, prompt_);
  displayView_ = std::make_unique<WxDisplay>(this, *tree_, *view_, reading_->Navigator());
  display_ = std::make_unique<DisplayController>(state_.paths.configFile, state_.paths.templateDirectory,
                                                 *displayView_, *displayView_);
  help_ = std::make_unique<HelpMenuCommands>(*this, prompt_, *view_);
  SessionPorts ports{*this, prompt_, dialogs_, loading_, *this, pump_, *view_, *this};
  SessionHooks hooks;
  hooks.contextMenuEntryInstalled = [this] { return help_->Logic().ContextMenuEntryInstalled(); };
  hooks.closePageStore = [this] { store_.ClosePageStore(); };
  hooks.applyDisplaySettings = [this] { display_->LoadAndApply(); };
  hooks.novelOpened = [this] {
    tree_->Sync();
    // An opening at start-up comes before the window is shown: the page waits for that.
    if (IsShown())
      reading_->Navigator().LandOnText();
    else
      CallAfter([this] { reading_->Navigator().LandOnText(); });
  };
  session_ = std::make_unique<ReaderSession>(state_, treeModel_, *builder_, ports, std::move(hooks));
  BindCommands();
  help_->Bind();
  syncTimer_.Bind(wxEVT_TIMER, &MainWindow::OnSyncTimer, this);
  syncTimer_.Start(kTreeSyncMs);
}

MainWindow::~MainWindow() { syncTimer_.Stop(); }

void MainWindow::BuildLayout() {
  auto* toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  toolbar->SetName(Wx("工具条"));
  toolbar->Realize();
  status_ = new MainStatusBar(this);
  SetStatusBar(status_);

  auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxSP_LIVE_UPDATE | wxSP_THIN_SASH);
  splitter->SetName(Wx("分隔条1"));
  splitter->SetMinimumPaneSize(20);
  tree_ = new ChapterTreeView(splitter, treeModel_);
  auto* page = new wxPanel(splitter);
  address_ = new wxTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  address_->SetName(Wx("编辑框1"));
  address_->Hide();
  view_ = new WebPageView(page);
  strip_ = new PageStrip(page);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(address_, 0, wxEXPAND);
  column->Add(view_, 1, wxEXPAND);
  column->Add(strip_, 0, wxEXPAND);
  page->SetSizer(column);
  splitter->SplitVertically(tree_, page, kTreeWidth);
}

void MainWindow::BindCommands() {
  using namespace menu_id;
  auto on = [this](int id, auto handler) {
    Bind(wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, id);
  };
  on(kOpen, [this] { OnOpen(); });
  on(kClearRecent, [this] { session_->ClearRecent(); });
  for (int slot = 1; slot <= kRecentSlotCount; ++slot)
    on(kRecent1 + slot - 1, [this, slot] { session_->OpenRecent(slot); });
  on(kExit, [this] { Close(); });
  on(kFont, [this] { display_->ChooseFont(); });
  on(kFontColour, [this] { display_->ChooseFontColor(); });
  on(kBackgroundColour, [this] { display_->ChooseBackgroundColor(); });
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
  on(kPinyin, [this] { ShowPinyinInput(this, state_, prompt_, menu_.DebugMenuShown()); });
  on(kDebugPinyin, [this] { ShowPinyinWindowModal(this, state_, prompt_, menu_.DebugMenuShown()); });
  on(kSettingsVoice, [this] { ShowVoiceSettings(this, state_); });
  menu_.BindEncodingMenu(*this, [this](EncodingChoice choice) {
    session_->ReopenWithEncoding(choice);
    tree_->Sync();
  });
  address_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { session_->NavigateTo(Gb(address_->GetValue())); });
  Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
}

bool MainWindow::Start(const std::vector<std::string>& args) {
  bool started = session_->Start(NativeWindowId(*this), args);
  const CheckMarks& marks = session_->Model().marks;
  reading_->Options().conversion = marks.conversionSimplified    ? ConversionMode::Simplified
                                   : marks.conversionTraditional ? ConversionMode::Traditional
                                                                 : ConversionMode::Unchanged;
  tree_->Sync();
  return started && !ended_;
}

void MainWindow::OnOpen() {
  const std::string& last = session_->LastChosenFile();
  wxFileDialog dialog(this, Wx(kOpenDialogTitle), Wx(session_->OpenDialogFolder()), Wx(FileNameOf(last)),
                      Wx(kOpenFileFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  dialog.SetName(Wx("通用对话框_打开"));
  if (dialog.ShowModal() == wxID_OK) session_->OpenChosenFile(Gb(dialog.GetPath()));
  tree_->Sync();
}

void MainWindow::OpenNovel(const std::string& path) {
  session_->OpenNovel(path);
  tree_->Sync();
}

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
  DestroyWhenDone();
}

void MainWindow::DestroyWhenDone() {
  // A close asked for during a load waits until the load has unwound; the clean-up itself
  // lets events run, and this must not destroy the window under it.
  if (!readyToDestroy_ || (session_ && session_->LoadInProgress()) || view_->ScriptRunning()) return;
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

void MainWindow::ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots) {
  menu_.ShowRecentSlots(slots);
}

void MainWindow::ShowLoadMenus(const LoadMenus& menus) { menu_.ShowLoadMenus(menus); }

void MainWindow::ShowCheckMarks(const CheckMarks& marks) { menu_.ShowCheckMarks(marks); }

void MainWindow::ShowDebugMode() {
  menu_.ShowDebugMenu();
  address_->Show();
  address_->GetParent()->Layout();
}

std::string MainWindow::CaptionOf(uint64_t windowId) { return CaptionOfWindow(windowId); }

bool MainWindow::WindowAnswers(uint64_t windowId) { return WindowOfAnsweringProgram(windowId); }

}  // namespace vm::ui
