// Chapter commands of the menu "查看(&V)": "跳转到章节…" (Ctrl+G: the ChapterJumpBox over the
// tree, its index built once per split) and "章节检查…" (the chapter check of the open
// novel's tree in a ChapterCheckDialog). Owned by the MainWindow.
#pragma once

#include <wx/frame.h>
#include <wx/weakref.h>

#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "ui/chapter_jump_box.h"
#include "view/chapter_jump.h"

namespace vm::ui {

class ChapterTreeView;
class PageReading;

class WxChapterCommands {
 public:
  // All references must outlive this object.
  WxChapterCommands(wxFrame& frame, const ReaderState& state, const ChapterTree& model, ChapterTreeView& tree,
                    PageReading& reading, UserPrompt& prompt);
  void Bind();

  // "跳转到章节…": opens the box over the tree (or brings the open one back to the front).
  void JumpToChapter();
  ChapterJumpBox* JumpBox() { return jumpBox_.get(); }
  // "章节检查…": the findings in their dialog (modal), or a message when there are none.
  void CheckChapters();
  // Selects the item and shows its page, as following a bookmark does.
  void ShowItem(int item);

 private:
  wxFrame& frame_;
  const ReaderState& state_;
  const ChapterTree& model_;
  ChapterTreeView& tree_;
  PageReading& reading_;
  UserPrompt& prompt_;
  ChapterJumpIndex jumpIndex_;
  wxWeakRef<ChapterJumpBox> jumpBox_;
};

inline constexpr const char* kNothingToCheckMessage = "没有打开小说，或者它的章节标题不带编号，无法检查。";
inline constexpr const char* kNothingFoundMessage = "章节检查没有发现问题：没有缺章、重复、乱序或过短的章节。";

}  // namespace vm::ui
