#include "ui/settings_dialog_launcher.h"

#include "ui/main_menu.h"

namespace vm::ui {

SettingsDialogLauncher::~SettingsDialogLauncher() {
  if (modeless_) modeless_->SetClosedHandler({});
}

void SettingsDialogLauncher::Bind() {
  using namespace menu_id;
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
  for (auto [id, page] : items)
    parts_.frame.Bind(
        wxEVT_MENU, [this, page = page](wxCommandEvent&) { Open(page); }, id);
}

SettingsServices SettingsDialogLauncher::Services() {
  return SettingsServices{parts_.state,   parts_.display,   parts_.fontDialog,
                          parts_.view,    parts_.bookmarks, parts_.prompt,
                          parts_.dialogs, parts_.browser,   parts_.bookmarkMenuEnabled};
}

void SettingsDialogLauncher::Reopen(const std::string& path) {
  if (!path.empty() && parts_.openNovel) parts_.openNovel(path);
}

void SettingsDialogLauncher::Open(int page) {
  if (page != kLastSettingsPage) parts_.state.program.settingsStartPage = page;
  std::string reopen;
  {
    SettingsDialog dialog(&parts_.frame, Services(), parts_.debugMode && parts_.debugMode());
    if (dialog.ShowModal() == wxID_OK) reopen = dialog.ReopenPath();
  }
  if (parts_.closed) parts_.closed();
  Reopen(reopen);
}

void SettingsDialogLauncher::OpenModeless(int page) {
  if (modeless_) modeless_->Cancel();
  if (page != kLastSettingsPage) parts_.state.program.settingsStartPage = page;
  auto* dialog = new SettingsDialog(&parts_.frame, Services(), parts_.debugMode && parts_.debugMode());
  dialog->SetClosedHandler([this](const std::string& path) {
    // The dialog is on its way out; the novel opens once its handler has returned.
    parts_.frame.CallAfter([this, path] {
      if (parts_.closed) parts_.closed();
      Reopen(path);
    });
  });
  modeless_ = dialog;
  dialog->Show();
}

}  // namespace vm::ui
