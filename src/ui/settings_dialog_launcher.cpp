/*
 * Opens the settings dialog, either modally or modelessly, on the page each menu item asks for.
 * Both paths record the start page, except for kLastSettingsPage. They also read the junk phrase
 * file before the dialog opens. Closed runs after every closing: it calls the closed callback,
 * compares the file with that earlier reading and then opens the novel to reopen. The modeless
 * dialog is held through a wxWeakRef, which becomes null when the dialog destroys itself.
 */
#include "ui/settings_dialog_launcher.h"

#include "core/file_system.h"
#include "ui/main_menu.h"

namespace vm::ui {

SettingsDialogLauncher::~SettingsDialogLauncher() {
  // Clears the handler so a modeless dialog still on screen does not call into a destroyed
  // launcher.
  if (modeless_) modeless_->SetClosedHandler({});
}

void SettingsDialogLauncher::Bind() {
  using namespace menu_id;
  // Several items share a page: kBookmarkManage and kSettingsBookmarks both open page 2, and the
  // debug item keeps whatever page was last chosen.
  const std::pair<int, int> items[] = {{kSettingsDisplay, 0},
                                       {kDisplayOptions, 0},
                                       {kSettingsPagination, 1},
                                       {kBookmarkManage, 2},
                                       {kSettingsBookmarks, 2},
                                       {kSettingsFilter, 3},
                                       {kFilterSetup, 3},
                                       {kSettingsVoice, 4},
                                       {kAbout, 5},
                                       {kDebugSettings, kLastSettingsPage}};
  // The page is copied into the lambda explicitly, because a structured binding cannot be captured
  // directly in C++17.
  for (auto [id, page] : items)
    parts_.frame.Bind(
        wxEVT_MENU, [this, page = page](wxCommandEvent&) { Open(page); }, id);
}

SettingsServices SettingsDialogLauncher::Services() {
  return SettingsServices{parts_.state,   parts_.display,   parts_.fontDialog,
                          parts_.view,    parts_.bookmarks, parts_.prompt,
                          parts_.dialogs, parts_.browser,   parts_.bookmarkMenuEnabled};
}

void SettingsDialogLauncher::Closed(const std::string& reopenPath, const std::optional<std::string>& junkBefore) {
  if (parts_.closed) parts_.closed();
  // The comparison is between optional values: a file that was missing before and exists now
  // counts as changed, and one missing both times does not.
  if (parts_.junkPhrasesChanged && ReadFileBytes(parts_.state.paths.junkPhraseFile) != junkBefore)
    parts_.junkPhrasesChanged();
  if (!reopenPath.empty() && parts_.openNovel) parts_.openNovel(reopenPath);
}

void SettingsDialogLauncher::Open(int page) {
  // kLastSettingsPage leaves settingsStartPage as the last entry point set it.
  if (page != kLastSettingsPage) parts_.state.program.settingsStartPage = page;
  // Read before the dialog opens, so any change the dialog writes is detected afterwards.
  const std::optional<std::string> junk = ReadFileBytes(parts_.state.paths.junkPhraseFile);
  std::string reopen;
  {
    // An empty debugMode function counts as false, which hides the tabs.
    SettingsDialog dialog(&parts_.frame, Services(), parts_.debugMode && parts_.debugMode());
    // The block destroys the dialog before Closed runs, so the novel reopens with the dialog gone.
    if (dialog.ShowModal() == wxID_OK) reopen = dialog.ReopenPath();
  }
  Closed(reopen, junk);
}

void SettingsDialogLauncher::OpenModeless(int page) {
  // Cancelling the earlier dialog destroys it, and its handler still posts Closed with an empty
  // path.
  if (modeless_) modeless_->Cancel();
  if (page != kLastSettingsPage) parts_.state.program.settingsStartPage = page;
  auto* dialog = new SettingsDialog(&parts_.frame, Services(), parts_.debugMode && parts_.debugMode());
  // The file contents at opening time travel with the handler, because Closed runs long after this
  // call returns.
  dialog->SetClosedHandler([this, junk = ReadFileBytes(parts_.state.paths.junkPhraseFile)](const std::string& path) {
    // The dialog is on its way out; the novel opens once its handler has returned.
    parts_.frame.CallAfter([this, path, junk] { Closed(path, junk); });
  });
  modeless_ = dialog;
  dialog->Show();
}

}  // namespace vm::ui
