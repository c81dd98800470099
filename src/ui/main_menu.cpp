/*
 * Builds the main window's menu bar, the "程序设置" pop-up menu and a debug menu that is held back
 * until ShowDebugMenu appends it, giving each item an id from menu_id. The recent-file and
 * bookmark items are handed to MenuSlotLists, which the Show methods later fill with captions and
 * states. The bar must be given to a frame before Attached() runs, because top-level menus can be
 * disabled only then. Positions of the bookmark and hot-key menus are recorded at creation, so
 * later calls can address them by index.
 */
#include "ui/main_menu.h"

#include <vector>

#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// Appends an item; `label` is GB18030 and may carry an accelerator after a tab.
wxMenuItem* Add(wxMenu* menu, int id, const char* label, wxItemKind kind = wxITEM_NORMAL) {
  return menu->Append(id, Wx(label), wxString(), kind);
}

// Consecutive ids from `first`, e.g. first = kRecent1 and count 5 give kRecent1 .. kRecent1 + 4; a
// count of zero or less gives none.
std::vector<int> IdRun(int first, int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}

}  // namespace

MainMenu::MainMenu() : bar_(new wxMenuBar), settingsMenu_(new wxMenu), debugMenu_(new wxMenu) {
  using namespace menu_id;

  auto* file = new wxMenu;
  Add(file, kOpen, "打开(&O)\tCtrl+O");
  auto* recent = new wxMenu;
  Add(recent, kClearRecent, "清空列表");
  recent->AppendSeparator();
  // The slots go after the two items already in the submenu, "清空列表" and its separator.
  recent_ = std::make_unique<MenuSlotList>(recent, 2, IdRun(kRecent1, kRecentSlotCount));
  file->AppendSubMenu(recent, Wx("最近打开..."));
  Add(file, kExportEpub, "导出为EPUB…");
  file->AppendSeparator();
  Add(file, kExit, "退出(&X)");
  bar_->Append(file, Wx("文件(&F)"));

  auto* view = new wxMenu;
  Add(view, kFont, "字体");
  Add(view, kFontColour, "字体颜色");
  Add(view, kBackgroundColour, "背景颜色");
  Add(view, kNightMode, "夜间模式\tCtrl+Shift+N", wxITEM_CHECK);
  Add(view, kZoomIn, "放大字号\tCtrl+=");
  Add(view, kZoomOut, "缩小字号\tCtrl+-");
  Add(view, kZoomReset, "恢复字号\tCtrl+0");
  auto* conversion = new wxMenu;
  Add(conversion, kConversionUnchanged, "不改变", wxITEM_CHECK);
  conversion->AppendSeparator();
  Add(conversion, kConversionSimplified, "始终简体", wxITEM_CHECK);
  Add(conversion, kConversionTraditional, "始终繁体", wxITEM_CHECK);
  view->AppendSubMenu(conversion, Wx("简繁..."));
  auto* encoding = new wxMenu;
  // Each id is kEncodingAuto plus the item count before the append: "自动" gets +0 and "Big5" gets
  // +4, which is kEncodingLast; the label order must follow EncodingChoice.
  for (const char* label : {"自动", "GBK(GB18030)", "UTF-8", "UTF-16", "Big5"})
    Add(encoding, kEncodingAuto + encoding->GetMenuItemCount(), label, wxITEM_RADIO);
  view->AppendSubMenu(encoding, Wx("编码"));
  Add(view, kFind, "查找...(&F)\tCtrl+F")->Enable(false);
  Add(view, kFindNext, "查找下一个\tF3")->Enable(false);
  Add(view, kJumpToChapter, "跳转到章节…\tCtrl+G");
  Add(view, kChapterCheck, "章节检查…");
  Add(view, kPinyin, "汉字拼音标注及发声");
  Add(view, kReadAloud, "朗读本章\tF9", wxITEM_CHECK);
  auto* filter = new wxMenu;
  Add(filter, kFilterEnabled, "启用字符过滤功能", wxITEM_CHECK)->Check(true);
  Add(filter, kFilterSetup, "设置过滤器");
  view->AppendSubMenu(filter, Wx("过滤器..."));
  view->AppendSeparator();
  Add(view, kDisplayOptions, "显示选项(&O)");
  bar_->Append(view, Wx("查看(&V)"));

  auto* bookmarks = new wxMenu;
  Add(bookmarks, kBookmarkAdd, "添加(&N)\tCtrl+N");
  Add(bookmarks, kBookmarkManage, "管理书签");
  bookmarks->AppendSeparator();
  // Ten slots from kNoBookmark follow the three items above them; slot 0 shows kNoBookmarkCaption,
  // visible but disabled.
  marks_ = std::make_unique<MenuSlotList>(bookmarks, 3, IdRun(kNoBookmark, kBookmarkSlotCount));
  marks_->Set(0, kNoBookmarkCaption, true, false);
  bookmarks->AppendSeparator();
  Add(bookmarks, kReturnToPosition, "返回上次打开位置(&R)");
  // Read before the append, the count is the index this menu takes; EnableTop later addresses it
  // by that index.
  bookmarkMenuIndex_ = static_cast<int>(bar_->GetMenuCount());
  bar_->Append(bookmarks, Wx("书签(&M)"));

  auto* help = new wxMenu;
  Add(help, kHelpTopics, "帮助主题");
  Add(help, kDesktopShortcut, "在桌面创建快捷方式");
  Add(help, kContextMenuEntry, "右键关键TXT文件", wxITEM_CHECK);
  Add(help, kNewVersion, "获取新版本");
  Add(help, kFeedback, "问题建议提交");
  help->AppendSeparator();
  Add(help, kAboutExpressions, "关于表达式");
  Add(help, kAbout, "关于本程序");
  bar_->Append(help, Wx("帮助(&H)"));

  // A caption that names the hot key; it does nothing.
  auto* hotKey = new wxMenu;
  Add(hotKey, kHotKeyCaption, "kestrune");
  // Same index rule; the debug menu is only appended after this, so this index stays valid.
  hotKeyMenuIndex_ = static_cast<int>(bar_->GetMenuCount());
  bar_->Append(hotKey, Wx("[F11隐藏本窗口至右下角]"));

  Add(settingsMenu_.get(), kSettingsDisplay, "显示设置");
  Add(settingsMenu_.get(), kSettingsPagination, "分页设置");
  Add(settingsMenu_.get(), kSettingsBookmarks, "书签管理")->Enable(false);
  Add(settingsMenu_.get(), kSettingsFilter, "过滤器项目管理");
  Add(settingsMenu_.get(), kSettingsVoice, "语音库设置");

  Add(debugMenu_, kDebugFirstOpen, "打开文件窗口");
  Add(debugMenu_, kDebugDigitDefinition, "X设定窗口");
  Add(debugMenu_, kDebugLoading, "LOADING窗口");
  Add(debugMenu_, kDebugSettings, "配置窗口");
  Add(debugMenu_, kDebugPinyin, "发音朗读窗口");

  // Starts every check item from a default CheckMarks.
  ShowCheckMarks(CheckMarks{});
}

void MainMenu::Attached() {
  // Top-level menus can be disabled only once the bar belongs to a frame (wxGTK).
  bar_->EnableTop(static_cast<size_t>(hotKeyMenuIndex_), false);
  ShowLoadMenus(LoadMenus{});
}

// Once ShowDebugMenu has run, debugMenu_ is null and the bar owns the menu, so the delete does
// nothing; the bar itself belongs to the frame.
MainMenu::~MainMenu() { delete debugMenu_; }

void MainMenu::ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) recent_->Set(i, slots[i].caption, slots[i].visible);
}

void MainMenu::ShowLoadMenus(const LoadMenus& menus) {
  bar_->EnableTop(static_cast<size_t>(bookmarkMenuIndex_), menus.bookmarkMenuEnabled);
  settingsMenu_->Enable(menu_id::kSettingsBookmarks, menus.bookmarkManageEnabled);
  // Enable by id reaches the item in whichever menu of the bar holds it.
  bar_->Enable(menu_id::kFind, menus.findEnabled);
}

void MainMenu::ShowCheckMarks(const CheckMarks& marks) {
  auto check = [&](int id, bool on) {
    // Items missing from the bar are skipped instead of dereferenced.
    if (wxMenuItem* item = bar_->FindItem(id)) item->Check(on);
  };
  check(menu_id::kConversionUnchanged, marks.conversionUnchanged);
  check(menu_id::kConversionSimplified, marks.conversionSimplified);
  check(menu_id::kConversionTraditional, marks.conversionTraditional);
  check(menu_id::kContextMenuEntry, marks.contextMenuEntry);
}

void MainMenu::ShowBookmarkSlots(const vm::BookmarkSlots& slots) {
  for (size_t i = 0; i < slots.size(); ++i) marks_->Set(i, slots[i].caption, slots[i].visible, slots[i].enabled);
}

void MainMenu::ShowEncodingChoice(EncodingChoice choice) {
  // Checking one radio item unchecks the other items of the "编码" group.
  if (wxMenuItem* item = bar_->FindItem(menu_id::kEncodingAuto + static_cast<int>(choice))) item->Check(true);
}

void MainMenu::BindEncodingMenu(wxEvtHandler& frame, std::function<void(EncodingChoice)> choose) {
  // One binding covers the whole inclusive id range; kEncodingAuto + 2 becomes choice 2.
  frame.Bind(
      wxEVT_MENU,
      [choose](wxCommandEvent& event) { choose(static_cast<EncodingChoice>(event.GetId() - menu_id::kEncodingAuto)); },
      menu_id::kEncodingAuto, menu_id::kEncodingLast);
}

void MainMenu::ShowDebugMenu() {
  // A second call finds the pointer null and appends nothing.
  if (!debugMenu_) return;
  bar_->Append(debugMenu_, Wx("调试菜单"));
  debugMenu_ = nullptr;
}

void MainMenu::ShowHotKey(const std::string& keyText, bool none, bool taken) {
  // "none" takes precedence over "taken", so a missing key never reads as unavailable.
  bar_->SetMenuLabel(static_cast<size_t>(hotKeyMenuIndex_), Wx(none    ? std::string("[无热键]")
                                                               : taken ? "[热键 " + keyText + " 不可用]"
                                                                       : "[" + keyText + "隐藏本窗口至右下角]"));
}

}  // namespace vm::ui
