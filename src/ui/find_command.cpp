/*
 * Connects ContentFinder to the wx main frame. The constructor hands the finder the shared reading
 * objects and this object as its FindWindow, which answers by running a modal FindDialog and
 * toggling the find-next menu item.
 */
#include "ui/find_command.h"

#include <wx/menu.h>

#include "ui/find_dialog.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"
#include "ui/web_page_view.h"

namespace vm::ui {

WxFindCommand::WxFindCommand(wxFrame& frame, ReaderState& state, const ChapterTree& tree, PageStore& store,
                             PageReading& reading, WebPageView& view, UserPrompt& prompt)
    : frame_(frame), prompt_(prompt), finder_(state, tree, store, reading, reading.Navigator(), view, prompt, *this) {}

bool WxFindCommand::ShowFindDialog(FindRequest& request) {
  FindDialog dialog(&frame_, request, prompt_);
  return dialog.ShowModal() == wxID_OK;
}

void WxFindCommand::EnableFindNext(bool enabled) {
  // Without a menu bar the call does nothing.
  if (wxMenuBar* bar = frame_.GetMenuBar()) bar->Enable(menu_id::kFindNext, enabled);
}

}  // namespace vm::ui
