/*
 * Model behind the settings dialog. The constructor builds the settings-host pagination panel,
 * fixes the novel settings path as it was at opening and shows the start page. ShowPage refills
 * the chosen page's state every time, so edits on a page left without OK are lost. Confirm acts on
 * the current page only: refusals are shown through the prompt and mark the outcome as not stored.
 * Browser links report a failed launch with an error prompt.
 */
#include "dialogs/settings_dialog.h"

#include "core/product.h"
#include "core/text.h"
#include "dialogs/about_page.h"
#include "dialogs/filter_page.h"
#include "view/toolbar_commands.h"

namespace vm {

std::string SettingsVersionText() { return "Version:" + NumberToText(static_cast<int32_t>(kProductVersion)); }

SettingsDialogModel::SettingsDialogModel(SettingsServices services)
    : pagination(NewPaginationPanel(PanelHost::SettingsDialog)),
      services_(std::move(services)),
      novelSettingsPath_(services_.state.novelSettingsPath) {
  // A start page outside 0 to kSettingsPageCount - 1 falls back to the general page; for example 7
  // opens page 0.
  int start = services_.state.program.settingsStartPage;
  ShowPage(start >= 0 && start < kSettingsPageCount ? start : 0);
}

void SettingsDialogModel::ShowPage(int page) {
  // An out-of-range page is ignored and the current page stays as it was.
  if (page < 0 || page >= kSettingsPageCount) return;
  current_ = page;
  ReaderState& state = services_.state;
  switch (static_cast<SettingsPage>(page)) {
    case SettingsPage::General:
      general = FillGeneralPage(services_.display.settings(), state);
      break;
    case SettingsPage::Pagination:
      FillSettingsPaginationTab(pagination, state.paths.configFile, novelSettingsPath_);
      break;
    case SettingsPage::Bookmarks:
      bookmarks =
          FillBookmarksPage(services_.bookmarks, services_.bookmarkMenuEnabled && services_.bookmarkMenuEnabled());
      break;
    case SettingsPage::Filter:
      filterText = FillFilterPage(state.paths.junkPhraseFile);
      break;
    case SettingsPage::Voice:
    case SettingsPage::About:
      break;
  }
}

void SettingsDialogModel::Refuse(Outcome& outcome, SettingRefusal refusal) {
  // The message is shown before the outcome is marked, so the caller only has to keep the dialog
  // open and point at `refusal.control`.
  services_.prompt.Ask(refusal.message, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  outcome.stored = false;
  outcome.refusal = std::move(refusal);
}

SettingsDialogModel::Outcome SettingsDialogModel::Confirm() {
  Outcome outcome;
  ReaderState& state = services_.state;
  switch (static_cast<SettingsPage>(current_)) {
    case SettingsPage::General: {
      SettingRefusal refusal = ConfirmGeneralPage(general, state, services_.display, services_.view);
      if (refusal.refused()) Refuse(outcome, std::move(refusal));
      break;
    }
    case SettingsPage::Pagination:
      // The page size is checked before anything is written, so a refused size leaves both
      // settings files untouched.
      if (SettingRefusal refusal = CheckPageSize(pagination.pageSize, kPageSizeBox); refusal.refused()) {
        Refuse(outcome, std::move(refusal));
        break;
      }
      outcome.reopenPath = ConfirmSettingsPaginationTab(pagination, state.paths.configFile, novelSettingsPath_);
      // The novel is opened again only when it is still the open one.
      if (state.novelSettingsPath != novelSettingsPath_) outcome.reopenPath.clear();
      break;
    case SettingsPage::Bookmarks:
      // The list belongs to the novel the dialog was opened for; another novel's set stays.
      if (state.novelSettingsPath == novelSettingsPath_ && !ConfirmBookmarksPage(bookmarks, services_.bookmarks))
        services_.prompt.Ask(BookmarkNotSavedMessage(novelSettingsPath_), kErrorTitle, PromptIcon::Error,
                             PromptButtons::Ok);
      break;
    case SettingsPage::Filter:
      if (!ConfirmFilterPage(state.paths.junkPhraseFile, filterText))
        Refuse(outcome, {kFilterBox, FilterWriteFailedMessage(state.paths.junkPhraseFile)});
      break;
    case SettingsPage::Voice:
    case SettingsPage::About:
      break;
  }
  return outcome;
}

void SettingsDialogModel::OpenInBrowser(const std::string& address) {
  if (!services_.browser.OpenInBrowser(address))
    services_.prompt.Ask("无法启动网页浏览器打开“" + address + "”。", kErrorTitle, PromptIcon::Error,
                         PromptButtons::Ok);
}

void SettingsDialogModel::LookUpNovel() { OpenInBrowser(NovelInfoAddress(general.novelName)); }

void SettingsDialogModel::OpenPaginationHelp() { OpenInBrowser(std::string(kProductSite) + "/help.asp"); }

void SettingsDialogModel::OpenAboutLink(int link) {
  // Link 0 gives the mail address and 1 the chat address; any other value, not only 2, opens the
  // home page.
  std::string address = link == 0 ? AboutMailAddress() : link == 1 ? AboutChatAddress() : AboutHomeAddress();
  OpenInBrowser(address);
}

}  // namespace vm
