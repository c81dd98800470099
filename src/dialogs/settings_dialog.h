// The SettingsDialog ("Velmora软件") without its windows: six pages, each filled from the
// current settings whenever it is shown; OK stores the current page only and Cancel stores
// nothing. The wx dialog is a view over this model. GB18030 texts.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "dialogs/bookmarks_page.h"
#include "dialogs/general_page.h"
#include "dialogs/pagination_panel.h"
#include "view/bookmarks.h"
#include "view/display_controller.h"
#include "window/help_menu.h"
#include "window/window_ports.h"

namespace vm {

enum class SettingsPage : int { General = 0, Pagination = 1, Bookmarks = 2, Filter = 3, Voice = 4, About = 5 };
inline constexpr int kSettingsPageCount = 6;

inline constexpr const char* kSettingsCaption = "Velmora软件";
inline constexpr std::array<const char*, kSettingsPageCount> kSettingsPageCaptions = {"常规",   "分页",   "书签",
                                                                                      "过滤器", "语音库", "说明"};
// Shown without tabs, the dialog is one page and is titled after the main menu's entry that
// opens that page; with the tabs (debug mode) it holds them all and keeps kSettingsCaption.
inline constexpr std::array<const char*, kSettingsPageCount> kSettingsPageTitles = {
    "显示选项", "分页设置", "管理书签", "设置过滤器", "语音库设置", "关于本程序"};
inline constexpr const char* kPageSizeBox = "编辑框_分页_字数";
inline constexpr const char* kFilterBox = "编辑框_过滤器";

// "Version:4012", the caption of "标签17".
std::string SettingsVersionText();

// Everything the dialog reads and changes; all must outlive the model.
struct SettingsServices {
  ReaderState& state;
  DisplayController& display;  // the display settings in memory; Apply() shows and saves them
  DisplayDialogs& fontDialog;
  PageView& view;
  Bookmarks& bookmarks;
  UserPrompt& prompt;
  ModalDialogs& dialogs;  // the X-definition dialog of the pagination page
  WebBrowser& browser;
  // Whether the menu "书签(&M)" is enabled (a novel is open and paginated).
  std::function<bool()> bookmarkMenuEnabled;
};

class SettingsDialogModel {
 public:
  // Opens on `program.settingsStartPage` (a value outside 0..5 counts as 0) and fills it.
  explicit SettingsDialogModel(SettingsServices services);

  int CurrentPage() const { return current_; }
  // Makes `page` current and fills it from the settings (a tab switch, or the start).
  void ShowPage(int page);

  struct Outcome {
    bool stored = true;      // false: refused; the dialog stays open
    SettingRefusal refusal;  // what to correct when refused (its message was shown)
    std::string reopenPath;  // a novel to open again once the dialog has closed
  };
  // OK: stores the current page only. The voice page is stored by its own panel.
  Outcome Confirm();

  // "查询资料": opens the book-information page of the name in the box in the browser.
  void LookUpNovel();
  // The pagination page's link "操作说明": the site's help page in the browser.
  void OpenPaginationHelp();
  // The three links of the about page.
  void OpenAboutLink(int link);  // 0 "发送邮件", 1 "在线咨询", 2 "访问官网"

  SettingsServices& Services() { return services_; }

  GeneralPageState general;
  PaginationPanelState pagination;
  BookmarksPageState bookmarks;
  std::string filterText;

 private:
  void Refuse(Outcome& outcome, SettingRefusal refusal);
  void OpenInBrowser(const std::string& address);
  SettingsServices services_;
  // The NovelSettingsFile of the novel open when the dialog opened: its pages are filled from
  // and stored into that file only, even if another novel has been opened meanwhile.
  std::string novelSettingsPath_;
  int current_ = 0;
};

}  // namespace vm
