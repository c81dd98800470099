// Find in content: the FindDialog's rules, the find command ("查找...(&F)"), "查找下一个"
// (F3), the marking in the page on display and the whole-book search that moves the
// ChapterTree to the page holding the hit. All texts are GB18030; nothing throws.
#pragma once

#include <string>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "core/reader_window.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/find_in_book.h"
#include "view/page_navigation.h"

namespace vm {

inline constexpr const char* kFindDialogCaption = "内容查找";
inline constexpr const char* kFindTitle = "提示";
inline constexpr const char* kFindNothingEntered = "请输入待查找内容！";
inline constexpr const char* kFindEnded = "查找结束！";
inline constexpr const char* kFindTextEmpty = "待找内容不能为空！";
inline constexpr const char* kFindTextEmptyTitle = "信息";
// "当前页没有找到“…”": a page find that marks nothing.
std::string NotInPageMessage(std::string_view text);

// The FindDialog's controls. The first time it opens with an empty text, "当前页", "区分大小写"
// not ticked and "向下"; after that with the last find's.
struct FindDialogState {
  std::string text;
  bool wholeBook = false;      // "全文查找"; otherwise "当前页"
  bool caseSensitive = false;  // "区分大小写"
  bool upward = false;         // "向上"; otherwise "向下"
};

// "向上" and "向下" are enabled only for "全文查找".
inline bool FindDirectionEnabled(const FindDialogState& state) { return state.wholeBook; }

// What the dialog shows when it opens: the request's last text and choices.
FindDialogState DialogStateOf(const FindRequest& request);

// The link "查找" (and Enter): with an empty text, shows "请输入待查找内容！" and returns false
// (the dialog stays open, the focus goes back to the edit box); otherwise copies the dialog
// into `request` and returns true (the dialog closes).
bool ConfirmFind(const FindDialogState& state, FindRequest& request, UserPrompt& prompt);

// What the find command asks of the main window.
class FindWindow {
 public:
  virtual ~FindWindow() = default;
  // Shows the FindDialog modally, holding the request's text and choices of the last find
  // (they last for the session); its confirmation (ConfirmFind) fills the request. True when
  // it was confirmed, false when it was closed in any other way.
  virtual bool ShowFindDialog(FindRequest& request) = 0;
  // The menu item "查找下一个".
  virtual void EnableFindNext(bool enabled) = 0;
};

class ContentFinder {
 public:
  // Every reference must outlive the finder.
  ContentFinder(ReaderState& state, const ChapterTree& tree, PageStore& store, ReaderWindow& window,
                PageNavigator& navigator, PageView& view, UserPrompt& prompt, FindWindow& findWindow);

  // "查找...(&F)": disables "查找下一个", asks in the FindDialog, then marks the text in the
  // page or searches the whole book; enables "查找下一个" after a find was made.
  void RunFindCommand();
  // "查找下一个" (F3): a whole-book find goes on from just past its last hit in the same
  // direction; a page find scrolls to the next mark. Nothing happens before a first find.
  void FindNext();

  // Marks every occurrence in the page on display ("区分大小写" as the request says), taking
  // away earlier marks; an empty text only shows "待找内容不能为空！".
  void HighlightInPage(const std::string& text, int focus = 0);
  // "当前页": marks the text in the page on display; when the page does not hold it, says
  // "当前页没有找到“…”" and leaves no mark of an earlier find.
  void FindInPage();
  // Searches what the pages show as the request says, from the reading place (the line at
  // the top of the page; with `continuing`, from just past the last hit), selects the item
  // whose page shows the hit, shows it (on its SubPage, its line at the top) and marks the
  // text there. Nothing found: "查找结束！", and the selection and the page stay.
  void FindInBook(bool continuing = false);

  const FindRequest& Request() const { return request_; }

  // Another novel replaced the open one: "查找下一个" has nothing to repeat until a new find.
  void ForgetLastFind();

 private:
  ReaderState& state_;
  const ChapterTree& tree_;
  PageStore& store_;
  ReaderWindow& window_;
  PageNavigator& navigator_;
  PageView& view_;
  UserPrompt& prompt_;
  FindWindow& findWindow_;
  FindRequest request_;
  bool found_ = false;  // a find was completed, so "查找下一个" has something to repeat
};

}  // namespace vm
