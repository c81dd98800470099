// Ports of the main window's logic: what it asks of the windows around it. The wx layer
// implements them; tests fake them. All texts are GB18030.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "window/main_window_model.h"

namespace vm {

// The main window itself, as far as the opening logic changes it.
class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetStatusText(int pane, const std::string& text) = 0;
  // The items "open1" to "open5": caption (a GB18030 path) and visibility.
  virtual void ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots) = 0;
  // Enabled states of "书签(&M)", "书签管理" and "查找...(&F)".
  virtual void ShowLoadMenus(const LoadMenus& menus) = 0;
  // The check marks at creation; called once, by the start-up.
  virtual void ShowCheckMarks(const CheckMarks& marks) = 0;
  // Shows the menu "调试菜单" and the address box; called once, by the start-up.
  virtual void ShowDebugMode() = 0;
  // The checked item of the menu "编码".
  virtual void ShowEncodingChoice(EncodingChoice /*choice*/) {}
};

// Reads the caption of a top-level window of the display by its id (the X11 window id). A
// window hidden in the tray still exists and keeps its caption.
class WindowCaptions {
 public:
  virtual ~WindowCaptions() = default;
  // The caption converted to GB18030 (the X11 side reads _NET_WM_NAME in UTF-8, or WM_NAME),
  // or the empty text when `windowId` names no window (a stale id); never an X error.
  virtual std::string CaptionOf(uint64_t windowId) = 0;
  // Whether that window is a reader's main window: it carries the mark every reader puts on
  // its own window (MarkReaderWindow). A stale id or another program's window, whatever its
  // caption holds, is none.
  virtual bool IsReaderWindow(uint64_t windowId) = 0;
  // Whether the program owning that window still handles its events: asked, it answers
  // within about a second. A window that cannot be asked counts as answering.
  virtual bool WindowAnswers(uint64_t windowId) = 0;
  // Hands `novelPath` to the reader owning that window, which opens it and comes to the
  // front. True once that reader has taken it (within about a second); a window that cannot
  // take novels says false.
  virtual bool HandOverNovel(uint64_t /*windowId*/, const std::string& /*novelPath*/) { return false; }
};

// Ends the program. The real one does not return; a fake records the call and returns, and
// the logic then leaves the operation that asked for it.
class ProgramExit {
 public:
  virtual ~ProgramExit() = default;
  virtual void EndProgram(int exitCode) = 0;
};

// The non-modal "Loading..." window shown while a large novel is split.
class LoadingWindow {
 public:
  virtual ~LoadingWindow() = default;
  // Shows it (again showing an already shown one changes nothing). The title-bar buttons
  // are shown only in debug mode.
  virtual void ShowLoadingWindow(bool withTitleBarButtons) = 0;
  // Closes it; nothing happens when it is not shown.
  virtual void CloseLoadingWindow() = 0;
  // The share of the novel's text scanned so far, 0..100, while it is shown.
  virtual void ShowLoadingProgress(int /*percent*/) {}
  // True once the user asked to cancel the opening (its "取消" button or Esc) since it was
  // last shown.
  virtual bool LoadingCancelRequested() { return false; }
};

// The novel a first-open dialog asks about: its derived name, and the settings file that
// the dialog's OK creates. The open novel stays as it is while the dialog is up.
struct FirstOpenTarget {
  std::string novelName;
  std::string settingsPath;
  // The pagination that fits the novel's headings, preselected in the dialog; an empty
  // method leaves the program-wide settings, an empty expression the program-wide one.
  std::string suggestedMethod = {};
  std::string suggestedPageExpression = {};
  std::string suggestedVolumeExpression = {};
  std::string suggestionSummary = {};  // one line on what was found
  bool suggestedSkipContents = false;  // a table of contents was found: "开头的目录不分章" checked
};

// Shows a dialog modally and returns when it has been closed. The dialogs build their
// models from ReaderState themselves; their outcome comes back through ProgramState:
// `firstOpenConfirmed` for the first-open dialog, `digitDefinition` for the X dialog.
class ModalDialogs {
 public:
  virtual ~ModalDialogs() = default;
  virtual void ShowFirstOpenDialog(const FirstOpenTarget& target) = 0;
  virtual void ShowDigitDefinitionDialog() = 0;
};

}  // namespace vm
