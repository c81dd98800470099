// What the main window shows of the opening logic, as plain state: its caption, the
// status-bar panes, the menu items whose state the logic changes, and the recent-file slots.
// The logic changes a part of this model and then hands that part to MainWindowView; other
// parts of the program (page display, menu commands) change the same widgets too, so the
// view is only ever told about the part that changed. All texts are GB18030; the wx side
// converts them for the widgets.
#pragma once

#include <array>
#include <string>

#include "core/novel_encoding.h"
#include "core/product.h"

namespace vm {

inline constexpr int kStatusPaneCount = 6;
inline constexpr int kRecentSlotCount = 5;

// One menu item that a list of the logic fills (recent files, bookmarks).
struct MenuSlot {
  std::string caption;  // a full path for recent files
  bool visible = false;
};

// Menu items that an opening disables at its start and enables when it completes.
struct LoadMenus {
  bool bookmarkMenuEnabled = false;    // "书签(&M)"
  bool bookmarkManageEnabled = false;  // "程序设置" > "书签管理"
  bool findEnabled = false;            // "查找...(&F)", enabled after the first completed load
};

// Check marks set at creation; afterwards the menu commands of the view own them.
struct CheckMarks {
  // "查看(&V)" > "简繁...": exactly one of the three is checked.
  bool conversionUnchanged = true;     // "不改变"
  bool conversionSimplified = false;   // "始终简体"
  bool conversionTraditional = false;  // "始终繁体"
  bool contextMenuEntry = false;       // "帮助(&H)" > "右键关键TXT文件"
};

struct MainWindowModel {
  std::string caption = kProductCaption;
  // Pane 3 holds the progress bar; its text stays empty.
  std::array<std::string, kStatusPaneCount> statusPanes;
  // "文件(&F)" > "最近打开...": slot 1 ("open1") is the most recent novel.
  std::array<MenuSlot, kRecentSlotCount> recentSlots;
  LoadMenus menus;
  CheckMarks marks;
  // Debug mode: the menu "调试菜单" and the address box "编辑框1" are shown.
  bool debugMode = false;
  // The checked item of the menu "编码": the choice the open novel is read with.
  EncodingChoice encodingChoice = EncodingChoice::Auto;
};

// Pane numbers of the status bar.
namespace pane {
inline constexpr int kNovelName = 0;
inline constexpr int kCharCount = 1;
inline constexpr int kProgress = 2;
inline constexpr int kProgressBar = 3;
inline constexpr int kLines = 4;
inline constexpr int kNumber = 5;
}  // namespace pane

}  // namespace vm
