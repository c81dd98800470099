#include "session/reader_session.h"

#include <algorithm>
#include <optional>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/product.h"
#include "core/program_paths.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "pagination/heading_suggestion.h"
#include "session/recent_files.h"
#include "window/main_window_lifecycle.h"
#include "window/single_instance.h"

namespace vm {

// The pump handed to one opening's loops: it stops saying "go on" as soon as a newer
// opening has started, even when that happened inside the very call it is making.
// It also reports how far the build has come (the place of the last item in the text, read
// from the tree, so the loops need not know) and stops when the user cancels the opening.
class ReaderSession::LoadPump final : public EventPump {
 public:
  LoadPump(ReaderSession& session, uint64_t generation, size_t textSize)
      : session_(session), generation_(generation), textSize_(textSize) {}
  bool LetEventsRun() override {
    if (Superseded() || cancelled_) return false;
    ReportProgress();
    bool goOn = session_.ports_.pump.LetEventsRun();
    if (!Superseded() && session_.ports_.loading.LoadingCancelRequested()) cancelled_ = true;
    return goOn && !cancelled_ && !Superseded();
  }
  bool Cancelled() const { return cancelled_; }

 private:
  bool Superseded() const { return session_.generation_ != generation_ || session_.ended_; }
  void ReportProgress() {
    const ChapterTree& tree = session_.tree_;
    if (tree.Count() == 0 || textSize_ == 0) return;
    const int64_t position = tree.Position(tree.Count() - 1);
    if (position <= 0) return;
    const int percent = static_cast<int>(std::min<int64_t>(position, static_cast<int64_t>(textSize_)) * 100 /
                                         static_cast<int64_t>(textSize_));
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    session_.ports_.loading.ShowLoadingProgress(percent);
  }
  ReaderSession& session_;
  uint64_t generation_;
  size_t textSize_;
  int shownPercent_ = -1;
  bool cancelled_ = false;
};

SplittingTreeBuilder::SplittingTreeBuilder(ChapterTree& tree, PageStore& store, UserPrompt& prompt,
                                           ProgramState& program, LoadingWindow& loading,
                                           std::function<void()> openPaginationSettings)
    : tree_(tree),
      store_(store),
      prompt_(prompt),
      program_(program),
      loading_(loading),
      openPaginationSettings_(std::move(openPaginationSettings)) {}

TreeBuildOutcome SplittingTreeBuilder::BuildTree(std::string_view novelText, const NovelSettings& settings,
                                                 EventPump& pump) {
  SplitContext ctx{
      tree_, store_, prompt_, pump, program_, [this] { loading_.CloseLoadingWindow(); }, openPaginationSettings_};
  return BuildChapterTree(novelText, settings, ctx);
}

ReaderSession::ReaderSession(ReaderState& state, ChapterTree& tree, NovelTreeBuilder& builder, SessionPorts ports,
                             SessionHooks hooks)
    : state_(state), tree_(tree), builder_(builder), ports_(ports), hooks_(std::move(hooks)) {}

ReaderSession::~ReaderSession() = default;

void ReaderSession::SetLoadMenus(bool enabled, bool findEnabled) {
  model_.menus.bookmarkMenuEnabled = enabled;
  model_.menus.bookmarkManageEnabled = enabled;
  model_.menus.findEnabled = findEnabled;
  ports_.view.ShowLoadMenus(model_.menus);
}

void ReaderSession::SetStatusText(int pane, std::string text) {
  model_.statusPanes[static_cast<size_t>(pane)] = std::move(text);
  ports_.view.SetStatusText(pane, model_.statusPanes[static_cast<size_t>(pane)]);
}

void ReaderSession::ShowRecent() { ports_.view.ShowRecentSlots(model_.recentSlots); }

void ReaderSession::EndProgram() {
  ended_ = true;
  ports_.exit.EndProgram(0);
}

bool ReaderSession::Start(uint64_t ownWindowId, const std::vector<std::string>& args) {
  const std::string& configFile = state_.paths.configFile;
  CommandLineAction action = ParseCommandLine(args);
  ownWindowId_ = ownWindowId;
  // A named pipe or a device in the ConfigFile's place is neither read nor written (it would
  // block the reader or never end); the user is told why the settings are not kept.
  if (!IsRegularFileOrMissing(configFile))
    ports_.prompt.Ask(ConfigFileNotRegularMessage(configFile), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  if (RefuseSecondInstance(configFile, ownWindowId, ports_.captions, ports_.prompt,
                           action.debugMode ? std::string() : action.novelPath, &displacedReader_)) {
    EndProgram();
    return false;
  }
  if (!InstallTemplate(state_.program, state_.paths))
    ports_.prompt.Ask(TemplateNotWrittenMessage(state_.paths), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);

  tree_.Clear();
  bool contextMenu = hooks_.contextMenuEntryInstalled && hooks_.contextMenuEntryInstalled();
  SetInitialWindowState(model_, configFile, contextMenu);
  for (int pane = 0; pane < kStatusPaneCount; ++pane)
    ports_.view.SetStatusText(pane, model_.statusPanes[static_cast<size_t>(pane)]);
  ports_.page.Navigate(StartPageAddress());
  ports_.view.ShowCheckMarks(model_.marks);
  LoadRecentList(model_.recentSlots, configFile);
  ShowRecent();
  if (hooks_.applyDisplaySettings) hooks_.applyDisplaySettings();

  // A novel named on the command line is what the user asked for: the last one is not offered.
  std::string last = action.debugMode || action.novelPath.empty() ? model_.recentSlots[0].caption : std::string();
  const bool offerLast = !last.empty() && FileExists(last);
  if (offerLast && hooks_.showWindow) hooks_.showWindow();
  if (offerLast && ports_.prompt.Ask(kReopenQuestion, kQuestionTitle, PromptIcon::Question, PromptButtons::YesNo) ==
                       PromptAnswer::Yes) {
    OpenNovel(last);
    if (ended_) return false;
    if (hooks_.returnToLastPosition) hooks_.returnToLastPosition();
  }

  if (action.debugMode) {
    model_.debugMode = true;
    ports_.view.ShowDebugMode();
  } else {
    OpenNovel(action.novelPath);
  }
  return !ended_;
}

void ReaderSession::OpenNovel(const std::string& path) {
  if (path.empty() || ended_) return;
  // The reading position of the open novel may still wait to be written: the files are made
  // whole before any of them is read for the opening, even when the same novel opens again.
  FlushSettingWrites();

  // A file that is no novel (or too large for the reader) is refused before anything of the
  // open novel changes.
  const NovelSettingsLocation settings = NovelSettingsLocationFor(path, state_.paths.programDir);
  const EncodingChoice encodingChoice = ReadEncodingChoice(settings.path);
  std::optional<NovelPrefetch::Prefetched> prefetched = state_.prefetch.Take(path, encodingChoice);
  NovelReading reading = prefetched ? std::move(prefetched->reading) : ReadNovelFile(path, encodingChoice);
  if (reading.problem != NovelFileProblem::None) {
    ports_.prompt.Ask(NovelFileProblemMessage(reading.problem, path), kErrorTitle, PromptIcon::Error,
                      PromptButtons::Ok);
    return;
  }

  const bool superseding = depth_ > 0;
  const uint64_t generation = ++generation_;
  ++depth_;
  struct DepthGuard {
    ReaderSession& s;
    ~DepthGuard() {
      if (--s.depth_ == 0) s.retiredTexts_.clear();
    }
  } depthGuard{*this};
  auto superseded = [&] { return generation_ != generation || ended_; };

  // The older opening's window; this one shows its own when it needs one.
  if (superseding) ports_.loading.CloseLoadingWindow();

  const std::string novelName = NovelNameFromFile(FileNameOf(path));
  // A novel met for the first time is asked about while the open novel stays whole: a
  // cancelled dialog leaves its caption, texts, tree and page as they were, and writes nothing.
  if (!FileExists(settings.path)) {
    const auto* suggested = prefetched ? std::any_cast<HeadingSuggestion>(&prefetched->further) : nullptr;
    AskAboutNewNovel(novelName, settings.path, suggested ? *suggested : SuggestHeadings(reading.novel.text));
    if (superseded() || state_.program.firstOpenConfirmed == 0) return;
  }

  TakeNovel(path, novelName, settings, std::move(reading.novel), encodingChoice, superseding);
  if (state_.novelText.size() > kLoadingWindowThreshold) ports_.loading.ShowLoadingWindow(model_.debugMode);
  if (hooks_.refreshBookmarkMenu) hooks_.refreshBookmarkMenu();
  ListAsRecent(path);
  SplitOpenNovel(generation);
}

void ReaderSession::AskAboutNewNovel(const std::string& novelName, const std::string& settingsPath,
                                     const HeadingSuggestion& suggestion) {
  state_.program.firstOpenConfirmed = 0;
  ports_.dialogs.ShowFirstOpenDialog({novelName, settingsPath, suggestion.method, suggestion.pageExpression,
                                      suggestion.volumeExpression, SuggestionSummary(suggestion),
                                      suggestion.skipContents});
}

void ReaderSession::TakeNovel(const std::string& path, const std::string& novelName,
                              const NovelSettingsLocation& settings, NovelText novel, EncodingChoice encodingChoice,
                              bool superseding) {
  SetLoadMenus(false, model_.menus.findEnabled);
  // The items' texts are views into the text open now: they go before it does.
  tree_.Clear();
  tree_.KeepTextsIn({});
  // An older opening's loop may still hold a view of the old text until it unwinds.
  if (superseding) retiredTexts_.push_back(std::move(state_.novelText));
  state_.encodingStatus = EncodingStatusText(novel);
  state_.novelText = std::move(novel.text);
  ShowEncodingChoice(encodingChoice);
  state_.program.novelName = novelName;
  state_.novelSettingsPath = settings.path;
  lastOpenedNovel_ = path;
  if (hooks_.novelReplaced) hooks_.novelReplaced();

  SetStatusText(pane::kNovelName, settings.inProgramFolder ? SettingsKeptElsewhereText(settings.path)
                                                           : NovelNamePaneText(state_.program.novelName));
  SetStatusText(pane::kCharCount, CharCountPaneText(state_.novelText.size()) + state_.encodingStatus);
  model_.caption = NovelCaption(state_.program.novelName);
  ports_.view.SetCaption(model_.caption);
}

void ReaderSession::ListAsRecent(const std::string& path) {
  if (PushRecent(model_.recentSlots, state_.paths.configFile, path)) {
    ShowRecent();
  } else {
    ports_.prompt.Ask(UnlistableRecentFileMessage(path), kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
  }
}

void ReaderSession::SplitOpenNovel(uint64_t generation) {
  const std::string& configFile = state_.paths.configFile;
  const NovelSettings novelSettings = ReadNovelSettings(configFile, state_.novelSettingsPath);
  TreeBuildOutcome outcome = TreeBuildOutcome::UnknownMethod;
  if (IsKnownMethod(novelSettings.method)) {
    LoadPump pump(*this, generation, state_.novelText.size());
    // Headings are kept as views into the novel's text, which stays unchanged until the next
    // opening clears the tree (TakeNovel) or a cancelled one does (CloseCancelledNovel).
    tree_.KeepTextsIn(state_.novelText);
    outcome = builder_.BuildTree(state_.novelText, novelSettings, pump);
    if (generation_ != generation || ended_) return;  // a newer opening took over
    if (pump.Cancelled()) {
      CloseCancelledNovel();
      return;
    }
  }
  if (outcome == TreeBuildOutcome::UnknownMethod) {
    ports_.loading.CloseLoadingWindow();
    ports_.prompt.Ask(kTamperedSettingsMessage, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    MendTamperedMethod(configFile, state_.novelSettingsPath);
    EndProgram();
    return;
  }

  ports_.loading.CloseLoadingWindow();
  if (outcome == TreeBuildOutcome::SplitWithoutVolumes) {
    // The stored method follows the tree the novel opened with, so that the next opening and
    // the settings tab agree with what the reader sees.
    if (FileExists(state_.novelSettingsPath))
      WriteKey(state_.novelSettingsPath, keys::kNovelMethod, keys::kMethodChapters);
    outcome = TreeBuildOutcome::Built;
  }
  if (outcome != TreeBuildOutcome::Built) return;
  SetLoadMenus(true, true);
  if (hooks_.novelOpened) hooks_.novelOpened();
}

void ReaderSession::CloseCancelledNovel() {
  // The novel's text is already in place of the one open before, so the window is left as
  // at start-up: no novel, the start page, nothing to read on in.
  ports_.loading.CloseLoadingWindow();
  tree_.Clear();
  tree_.KeepTextsIn({});
  state_.novelText = std::string();
  state_.encodingStatus.clear();
  state_.program.novelName.clear();
  state_.novelSettingsPath.clear();
  lastOpenedNovel_.clear();
  if (hooks_.novelReplaced) hooks_.novelReplaced();
  MainWindowModel initial;
  SetInitialWindowState(initial, state_.paths.configFile, false);
  for (int pane = 0; pane < kStatusPaneCount; ++pane)
    SetStatusText(pane, initial.statusPanes[static_cast<size_t>(pane)]);
  model_.caption = kProductCaption;
  ports_.view.SetCaption(model_.caption);
  SetLoadMenus(false, false);
  ports_.page.Navigate(StartPageAddress());
}

void ReaderSession::ShowEncodingChoice(EncodingChoice choice) {
  model_.encodingChoice = choice;
  ports_.view.ShowEncodingChoice(choice);
}

void ReaderSession::ReopenWithEncoding(EncodingChoice choice) {
  if (ended_) return;
  if (state_.novelSettingsPath.empty() || lastOpenedNovel_.empty()) {
    ShowEncodingChoice(EncodingChoice::Auto);
    return;
  }
  WriteEncodingChoice(state_.novelSettingsPath, choice);
  OpenNovel(lastOpenedNovel_);
  // A refused reopening leaves the mark on the choice the open novel is read with.
  ports_.view.ShowEncodingChoice(model_.encodingChoice);
}

void ReaderSession::OpenChosenFile(const std::string& path) {
  if (path.empty()) return;
  lastChosenFile_ = path;
  if (HasNovelExtension(path)) OpenNovel(path);
}

std::string ReaderSession::OpenDialogFolder() const {
  const std::string& novel = !lastOpenedNovel_.empty() ? lastOpenedNovel_ : model_.recentSlots[0].caption;
  return novel.empty() ? std::string() : DirectoryOf(novel);
}

void ReaderSession::OpenRecent(int slot) {
  if (slot < 1 || slot > kRecentSlotCount || ended_) return;
  std::string path = model_.recentSlots[slot - 1].caption;
  if (FileExists(path)) {
    OpenNovel(path);
    return;
  }
  ports_.prompt.Ask(MissingRecentFileMessage(path), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  model_.recentSlots[slot - 1] = MenuSlot{};
  ShowRecent();
}

void ReaderSession::ClearRecent() {
  ClearRecentList(model_.recentSlots, state_.paths.configFile);
  ShowRecent();
}

void ReaderSession::NavigateTo(const std::string& address) { ports_.page.Navigate(address); }

void ReaderSession::ReportUnwritableSettings() {
  if (ended_) return;
  for (const std::string& file : UnwritableSettingFiles()) {
    if (file != state_.paths.configFile && file != state_.novelSettingsPath) continue;
    if (!reportedUnwritable_.insert(file).second) continue;
    SetStatusText(pane::kNovelName,
                  file == state_.paths.configFile ? UnwritableProgramSettingsText(file) : UnwritableSettingsText(file));
  }
}

void ReaderSession::Shutdown() {
  // A load still running (the window was closed while it let events run) stops at its next
  // event point and touches nothing more.
  ended_ = true;
  FlushSettingWrites();
  GiveBackInstanceEntry(state_.paths.configFile, ownWindowId_, displacedReader_, ports_.captions);
  if (hooks_.closePageStore) hooks_.closePageStore();
  DeleteTempFiles(state_.paths.scratchDirectory, ports_.pump);
}

}  // namespace vm
