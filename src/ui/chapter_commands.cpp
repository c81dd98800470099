#include "ui/chapter_commands.h"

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
  ChapterCheckDialog dialog(&frame_, model_, std::move(findings), [this](int item) { ShowItem(item); });
  dialog.ShowModal();
}

void WxChapterCommands::ShowItem(int item) {
  tree_.Sync();
  reading_.SelectItem(item);
  reading_.Navigator().ShowSelectedPage();
}

}  // namespace vm::ui
