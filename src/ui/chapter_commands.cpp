/*
 * Handles the two chapter commands of the main window, each first syncing the ChapterTreeView with
 * the model so the item indexes it uses are current. The jump box is held by a weak reference,
 * which becomes null once the box is destroyed. Its index is rebuilt only when it no longer fits
 * the model. The chapter check runs on the tree's headings and shows its findings in a modal
 * dialog.
 */
#include "ui/chapter_commands.h"

#include <algorithm>

#include "pagination/chapter_check.h"
#include "ui/chapter_check_dialog.h"
#include "ui/chapter_tree_view.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"

namespace vm::ui {

WxChapterCommands::WxChapterCommands(wxFrame& frame, const ReaderState& state, const ChapterTree& model,
                                     ChapterTreeView& tree, PageReading& reading, UserPrompt& prompt)
    : frame_(frame), state_(state), model_(model), tree_(tree), reading_(reading), prompt_(prompt) {}

void WxChapterCommands::Bind() {
  frame_.Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { CheckChapters(); }, menu_id::kChapterCheck);
  frame_.Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { JumpToChapter(); }, menu_id::kJumpToChapter);
}

void WxChapterCommands::JumpToChapter() {
  tree_.Sync();
  // An open box whose index still fits is only raised; otherwise it is destroyed and a new one is
  // built below.
  if (jumpBox_) {
    if (jumpIndex_.Fits(model_)) {
      jumpBox_->Raise();
      return;
    }
    jumpBox_->Destroy();
  }
  // An empty tree opens no box.
  if (model_.Count() == 0) return;
  if (!jumpIndex_.Fits(model_)) jumpIndex_.Build(model_);
  jumpBox_ = new ChapterJumpBox(&frame_, model_, jumpIndex_, [this](int item) { ShowItem(item); });
  // Over the tree, as wide as it and at most as high: it never covers the page, whose view
  // does not always paint again what a window over it had hidden.
  const wxRect tree = tree_.GetScreenRect();
  // The box is never taller than the tree: for example, a 200-pixel tree and a 320-pixel fitted
  // box give 200.
  const int height = std::min(tree.height, jumpBox_->GetSize().y);
  // The minimum size is at most 120 by 120 and never larger than the tree itself.
  jumpBox_->SetMinSize(wxSize(std::min(tree.width, 120), std::min(height, 120)));
  jumpBox_->SetSize(tree.x, tree.y, tree.width, height);
  jumpBox_->Show();
  jumpBox_->Raise();
}

void WxChapterCommands::CheckChapters() {
  tree_.Sync();
  const std::vector<CheckedHeading> headings = TreeHeadings(model_, state_.novelText.size());
  if (headings.empty()) {
    prompt_.Ask(kNothingToCheckMessage, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  std::vector<ChapterFinding> findings = CheckHeadings(headings);
  if (findings.empty()) {
    prompt_.Ask(kNothingFoundMessage, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  // ShowModal blocks until the dialog closes; chapters shown in the meantime come through
  // ShowItem.
  ChapterCheckDialog dialog(&frame_, model_, std::move(findings), [this](int item) { ShowItem(item); });
  dialog.ShowModal();
}

void WxChapterCommands::ShowItem(int item) {
  tree_.Sync();
  reading_.SelectItem(item);
  reading_.Navigator().ShowSelectedPage();
}

}  // namespace vm::ui
