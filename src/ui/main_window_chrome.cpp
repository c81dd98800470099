#include "ui/main_window_chrome.h"

#include "core/file_system.h"
#include "core/settings_keys.h"
#include "ui/main_layout.h"
#include "ui/toolbar_view.h"
#include "ui/tray_icon.h"
#include "ui/web_page_view.h"
#include "ui/x11_events.h"
#include "window/main_window_lifecycle.h"
#include "window/window_ports.h"
#include "window/window_toggle.h"

namespace vm::ui {

MainWindowChrome::MainWindowChrome(ChromeParts parts) : p_(std::move(parts)) {
  visibility_ = std::make_unique<WxWindowVisibility>(p_.frame);
  ToolbarHooks hooks;
  hooks.chooseFontColor = [this] { p_.display.ChooseFontColor(); };
  hooks.chooseBackgroundColor = [this] { p_.display.ChooseBackgroundColor(); };
  hooks.applyDisplaySettings = [this] { p_.display.Apply(); };
  hooks.showBoldPressed = [this](bool pressed) { p_.toolbar.ShowBoldPressed(pressed); };
  hooks.applyLayout = [this] { p_.layout.Apply(); };
  hooks.showPreviousPage = [this] { p_.navigator.ShowPreviousPage(); };
  hooks.showNextPage = [this] { p_.navigator.ShowNextPage(); };
  hooks.scrollOneScreen = [this](bool down) { p_.navigator.ScrollOneScreen(down); };
  hooks.showSelectedPage = [this] { p_.navigator.ShowSelectedPage(); };
  hooks.navigate = [this](const std::string& address) { p_.view.Navigate(address); };
  hooks.openSettingsDialog = [this] {
    if (windows_.settingsDialog) windows_.settingsDialog();
  };
  hooks.annotateSelection = [this] {
    if (windows_.annotateSelection) windows_.annotateSelection();
  };
  hooks.storedNovelName = [this] {
    return p_.state.novelSettingsPath.empty() ? std::string() : ReadKey(p_.state.novelSettingsPath, keys::kNovelName);
  };
  commands_ = std::make_unique<ToolbarCommands>(p_.state.program, p_.display.settings(), p_.layout.Sizes(),
                                                p_.layout.RestoreSizes(), p_.prompt, std::move(hooks));
  p_.toolbar.SetCommands(commands_.get());
  p_.view.SetLocalPageSource([this](const std::string& address) {
    if (IsNovelInfoAddress(address)) return NovelInfoPageHtml(CurrentNovelInfo());
    // The start page stands in with the welcome page; every other page says it could not
    // be reached.
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web || address == StartPageAddress()) return std::string();
    return UnreachablePageHtml(address);
  });
}

MainWindowChrome::~MainWindowChrome() { Stop(); }

void MainWindowChrome::Start(uint64_t windowId) {
  windowId_ = windowId;
  x11_ = std::make_unique<X11Events>(
      [this](int64_t identifier, int64_t value) {
        if (hotKeys_) hotKeys_->Post(identifier, value);
      },
      [this] { TakeHandedNovels(); });
  hotKeys_ = std::make_unique<HotKeyTable>(*x11_);
  if (!x11_->Start(windowId)) return;
  hotKeys_->InstallHook(windowId);
  startedWindow_ = windowId;
  // A setting that names no usable key falls back to the default.
  hotKey_ =
      ParseHotKey(ReadKey(p_.state.paths.configFile, keys::kHotKey)).value_or(*ParseHotKey(keys::kHotKey.defaultValue));
  hotKeyGrabbed_ = false;
  if (!hotKey_.NoKey()) {
    // Refused when another program (or another reader) holds the key: the registration
    // stays and the key does nothing here (ReportTakenHotKey says so).
    hotKeyGrabbed_ = hotKeys_->Register(hotKey_.modifiers, hotKey_.key, [this] { ToggleMainWindow(*visibility_); });
  }
  x11_->Listen();
}

void MainWindowChrome::ReportTakenHotKey() {
  if (hotKeyGrabbed_ || hotKey_.NoKey()) return;
  if (auto* view = dynamic_cast<MainWindowView*>(&p_.frame)) view->SetStatusText(0, HotKeyTakenMessage(hotKey_));
}

bool MainWindowChrome::ApplyHotKeySetting() {
  if (startedWindow_ == 0) return false;
  const HotKeyChoice wanted =
      ParseHotKey(ReadKey(p_.state.paths.configFile, keys::kHotKey)).value_or(*ParseHotKey(keys::kHotKey.defaultValue));
  if (wanted == hotKey_) return false;
  Restart();
  ReportTakenHotKey();
  return true;
}

bool MainWindowChrome::RetryTakenHotKey() {
  if (startedWindow_ == 0 || hotKeyGrabbed_ || hotKey_.NoKey()) return false;
  Restart();
  return hotKeyGrabbed_;
}

void MainWindowChrome::Restart() {
  // Keys are grabbed before the X connection is read, so the watcher starts afresh; the
  // window is shown (a dialog was open, or it came to the front), so no tray icon is lost.
  if (hotKeys_) hotKeys_->RemoveHook();
  x11_.reset();
  hotKeys_.reset();
  Start(startedWindow_);
}

void MainWindowChrome::Stop() {
  if (hotKeys_) hotKeys_->RemoveHook();
  x11_.reset();
  hotKeys_.reset();
  if (visibility_) visibility_->RemoveTrayIcon();
}

void MainWindowChrome::TakeHandedNovels() {
  std::vector<std::string> paths = ui::TakeHandedNovels(windowId_);
  if (paths.empty()) return;
  BringMainWindowBack(*visibility_);
  // Each opening supersedes the one before; the last novel handed over is the one shown.
  for (const std::string& path : paths)
    if (!path.empty()) p_.openNovel(path);
}

NovelInfo MainWindowChrome::CurrentNovelInfo() const {
  NovelInfo info;
  std::string path = p_.novelPath ? p_.novelPath() : std::string();
  if (p_.state.novelSettingsPath.empty() || path.empty()) return info;
  info.open = true;
  std::string stored = ReadKey(p_.state.novelSettingsPath, keys::kNovelName);
  info.name = stored.empty() ? p_.state.program.novelName : stored;
  info.author = AuthorFromFileName(FileNameOf(path));
  info.path = path;
  info.sizeBytes = p_.state.novelText.size();
  info.characters = p_.state.novelText.size() / 2;
  // The pages: items without children.
  std::vector<bool> hasChildren(static_cast<size_t>(p_.tree.Count()), false);
  for (int i = 0; i < p_.tree.Count(); ++i)
    if (int parent = p_.tree.Item(i).parent; parent >= 0) hasChildren[static_cast<size_t>(parent)] = true;
  for (bool parent : hasChildren) info.chapterCount += parent ? 0 : 1;
  info.readingPosition = p_.shownPageTitle ? p_.shownPageTitle() : std::string();
  info.progress = p_.progressText ? p_.progressText() : std::string();
  return info;
}

}  // namespace vm::ui
