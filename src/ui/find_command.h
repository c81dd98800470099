// Find in the main window: the menu items "查找...(&F)" and "查找下一个" (F3), the FindDialog
// and the ContentFinder that does the work. Owned by the MainWindow.
#pragma once

#include <wx/frame.h>

#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/content_find.h"

namespace vm::ui {

class PageReading;
class WebPageView;

class WxFindCommand final : public FindWindow {
 public:
  // All references must outlive this object.
  WxFindCommand(wxFrame& frame, ReaderState& state, const ChapterTree& tree, PageStore& store, PageReading& reading,
                WebPageView& view, UserPrompt& prompt);

  void Find() { finder_.RunFindCommand(); }
  void FindNext() { finder_.FindNext(); }
  void ForgetLastFind() { finder_.ForgetLastFind(); }
  const FindRequest& Request() const { return finder_.Request(); }

  // FindWindow
  bool ShowFindDialog(FindRequest& request) override;
  void EnableFindNext(bool enabled) override;

 private:
  wxFrame& frame_;
  UserPrompt& prompt_;
  ContentFinder finder_;
};

}  // namespace vm::ui
