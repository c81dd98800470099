// The main window's menu bar as its design lists it, and the pop-up menu "程序设置".
// Hidden menus: "程序设置" is never on the bar (it is shown as a pop-up menu); "调试菜单"
// joins the bar only in debug mode. Hidden items ("open1".."open5", "mark1".."mark9") live
// in MenuSlotLists.
#pragma once

#include <wx/menu.h>

#include <array>
#include <functional>
#include <memory>

#include "ui/menu_slot_list.h"
#include "view/bookmarks.h"
#include "window/main_window_model.h"

namespace vm::ui {

namespace menu_id {
enum : int {
  kOpen = wxID_HIGHEST + 100,
  kClearRecent,
  kRecent1,  // kRecent1 .. kRecent1 + 4
  kExit = kRecent1 + kRecentSlotCount,
  kFont,
  kFontColour,
  kBackgroundColour,
  kConversionUnchanged,
  kConversionSimplified,
  kConversionTraditional,
  kFind,
  kFindNext,
  kJumpToChapter,
  kChapterCheck,
  kPinyin,
  kFilterEnabled,
  kFilterSetup,
  kDisplayOptions,
  kBookmarkAdd,
  kBookmarkManage,
  kNoBookmark,  // bookmark slot 1; slots 2..10 are kMark1 .. kMark1 + 8
  kMark1,
  kReturnToPosition = kMark1 + 9,
  kHelpTopics,
  kDesktopShortcut,
  kContextMenuEntry,
  kNewVersion,
  kFeedback,
  kAboutExpressions,
  kAbout,
  kHotKeyCaption,
  kSettingsDisplay,
  kSettingsPagination,
  kSettingsBookmarks,
  kSettingsFilter,
  kSettingsVoice,
  kDebugFirstOpen,
  kDebugDigitDefinition,
  kDebugLoading,
  kDebugSettings,
  kDebugPinyin,
  kEncodingAuto,  // the menu "编码", in the order of EncodingChoice
  kEncodingLast = kEncodingAuto + 4,
  kExportEpub,
  kNightMode,
  kZoomIn,
  kZoomOut,
  kZoomReset,
  kReadAloud,
};
}  // namespace menu_id

class MainMenu {
 public:
  MainMenu();
  ~MainMenu();

  // The bar, to be handed to the frame (which then owns it); call Attached() after that.
  wxMenuBar* Bar() const { return bar_; }
  // Sets the states of the top-level menus at creation.
  void Attached();
  // The pop-up menu "程序设置" (owned here).
  wxMenu* SettingsMenu() const { return settingsMenu_.get(); }

  void ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots);
  void ShowLoadMenus(const LoadMenus& menus);
  void ShowCheckMarks(const CheckMarks& marks);
  void ShowDebugMenu();
  void ShowBookmarkSlots(const vm::BookmarkSlots& slots);
  // The menu "编码": the checked item, and where its items go.
  void ShowEncodingChoice(EncodingChoice choice);
  void BindEncodingMenu(wxEvtHandler& frame, std::function<void(EncodingChoice)> choose);
  bool DebugMenuShown() const { return debugMenu_ == nullptr; }

  const MenuSlotList& RecentSlots() const { return *recent_; }
  const MenuSlotList& MarkSlots() const { return *marks_; }
  // The caption that names the hot key: "[F11隐藏本窗口至右下角]" for the chosen key, "[无热键]"
  // for none, "[热键 Ctrl+Alt+R 不可用]" while another program holds the chosen key.
  void ShowHotKey(const std::string& keyText, bool none, bool taken);

 private:
  wxMenuBar* bar_;
  std::unique_ptr<wxMenu> settingsMenu_;
  wxMenu* debugMenu_;  // owned here until it joins the bar
  std::unique_ptr<MenuSlotList> recent_;
  std::unique_ptr<MenuSlotList> marks_;
  int bookmarkMenuIndex_ = 0;
  int hotKeyMenuIndex_ = 0;
};

}  // namespace vm::ui
