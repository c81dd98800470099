// The dialog of "章节检查…": the chapter check's summary and every finding in a list (kind,
// the chapter's tree text, what was found); activating a finding (double click, Enter) shows
// its chapter in the main window, the dialog staying open for the next one.
#pragma once

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include <functional>
#include <vector>

#include "pagination/chapter_check.h"
#include "pagination/chapter_tree.h"

namespace vm::ui {

inline constexpr const char* kChapterCheckCaption = "章节检查";

class ChapterCheckDialog final : public wxDialog {
 public:
  // `tree` must outlive the dialog; `show` is called with a finding's item.
  ChapterCheckDialog(wxWindow* parent, const ChapterTree& tree, std::vector<ChapterFinding> findings,
                     std::function<void(int item)> show);

  int FindingCount() const { return static_cast<int>(findings_.size()); }
  // What activating the finding in row `row` does.
  void ShowFinding(int row);

 private:
  class FindingList;
  std::vector<ChapterFinding> findings_;
  std::function<void(int)> show_;
};

}  // namespace vm::ui
