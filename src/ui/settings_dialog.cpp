/*
 * Builds the settings dialog over SettingsDialogModel. Six page views come from factories into a
 * wxNotebook, or into a wxSimplebook when tabs are hidden. Only the start page is mirrored during
 * construction; every later switch calls model_.ShowPage and then mirrors that page. Confirm
 * collects input from the current page only and stores it either through the page itself or
 * through the model. A refusal moves focus and keeps the dialog open. Finish either ends the modal
 * loop or hides and destroys the dialog and then calls the closed handler. finished_ turns any
 * further Confirm or Cancel into a no-op.
 */
#include "ui/settings_dialog.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/wx_text.h"

namespace vm::ui {

SettingsDialog::SettingsDialog(wxWindow* parent, SettingsServices services, bool showTabs)
    : wxDialog(parent, wxID_ANY, Wx(kSettingsCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "SettingsDialog"),
      model_(std::move(services)) {
  // Without the tabs the user sees only the page the entry point chose.
  if (showTabs)
    book_ = new wxNotebook(this, wxID_ANY);
  else
    book_ = new wxSimplebook(this, wxID_ANY);
  book_->SetName(Wx("选项卡1"));
  using Factory = SettingsPageView* (*)(wxWindow*, SettingsDialogModel&);
  // The order gives each page its index, which must match kSettingsPageCaptions,
  // kSettingsPageTitles and the page numbers the launcher uses.
  constexpr std::array<Factory, kSettingsPageCount> factories = {NewGeneralPage, NewPaginationPage, NewBookmarksPage,
                                                                 NewFilterPage,  NewVoicePage,      NewAboutPage};
  const int start = model_.CurrentPage();
  for (int i = 0; i < kSettingsPageCount; ++i) {
    pages_[static_cast<size_t>(i)] = factories[static_cast<size_t>(i)](book_, model_);
    // The third argument selects the page whose index equals the model's current page.
    book_->AddPage(pages_[static_cast<size_t>(i)], Wx(kSettingsPageCaptions[static_cast<size_t>(i)]), i == start);
  }
  // ChangeSelection sends no page-changed event, so the start page is mirrored directly below.
  book_->ChangeSelection(static_cast<size_t>(start));
  // Without tabs no caption is visible, so the window title names the page instead.
  if (!showTabs) SetTitle(Wx(kSettingsPageTitles[static_cast<size_t>(start)]));
  pages_[static_cast<size_t>(start)]->Mirror();

  auto* version = new wxStaticText(this, wxID_ANY, Wx(SettingsVersionText()));
  version->SetName(Wx("标签17"));
  // Only opens the information page, which "查询资料" does itself.
  auto* lookUp = new wxHyperlinkCtrl(this, wxID_ANY, Wx("查询"), " ");
  lookUp->SetName(Wx("超级链接框_查询"));
  lookUp->Hide();
  auto* cancel = new wxButton(this, wxID_CANCEL, Wx("取消(&C)"));
  cancel->SetName(Wx("按钮_取消"));
  auto* ok = new wxButton(this, wxID_OK, Wx("确认(&A)"));
  ok->SetName(Wx("按钮_确认"));
  ok->SetDefault();
  // Enter maps to OK and Escape to Cancel, which both run through the handlers bound below.
  SetAffirmativeId(wxID_OK);
  SetEscapeId(wxID_CANCEL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(version, 0, wxALIGN_CENTER_VERTICAL);
  buttons->Add(lookUp, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(cancel, 0, wxRIGHT, 8);
  buttons->Add(ok);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(book_, 1, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
  // The dialog is sized to the pages' best size.
  SetSizerAndFit(column);
  CentreOnParent();
  // Enter confirms at once; Tab leads into the page.
  ok->SetFocus();

  book_->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    int page = event.GetSelection();
    // Page-changed events bubble up, so any that come from a book control inside a page are
    // ignored, as are out-of-range indices.
    if (page < 0 || page >= kSettingsPageCount || event.GetEventObject() != book_) return;
    model_.ShowPage(page);
    pages_[static_cast<size_t>(page)]->Mirror();
  });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); });
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
  // The close box goes through Cancel, so closing never stores anything.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

void SettingsDialog::Confirm() {
  // Guards against a second click arriving after Finish has already run.
  if (finished_) return;
  // Only the page on display hands over its input and decides how it is stored.
  SettingsPageView& page = *pages_[static_cast<size_t>(model_.CurrentPage())];
  page.TakeInput();
  if (page.StoresItself()) {
    // A false result from Store keeps the dialog open and leaves reopenPath_ as it was.
    if (!page.Store()) return;
  } else {
    SettingsDialogModel::Outcome outcome = model_.Confirm();
    if (!outcome.stored) {
      // The refusal names a control by the name set with SetName; focus moves there if it exists,
      // and the dialog stays open.
      if (wxWindow* control = FindWindowByName(Wx(outcome.refusal.control), this)) control->SetFocus();
      return;
    }
    // Only a confirmation stored by the model can set a novel to reopen.
    reopenPath_ = outcome.reopenPath;
  }
  Finish(wxID_OK);
}

void SettingsDialog::Cancel() {
  if (finished_) return;
  // Clearing here means a closing through Cancel never reports a novel to reopen.
  reopenPath_.clear();
  Finish(wxID_CANCEL);
}

void SettingsDialog::Finish(int code) {
  finished_ = true;
  // A modal caller reads ReopenPath after ShowModal returns.
  if (IsModal()) {
    EndModal(code);
    return;
  }
  Hide();
  // The handler and path are taken out before Destroy, so the callback does not read the dialog's
  // members.
  auto closed = std::move(closed_);
  std::string reopen = reopenPath_;
  Destroy();
  if (closed) closed(reopen);
}

}  // namespace vm::ui
