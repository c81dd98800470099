// The page "书签" of the SettingsDialog.
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

class BookmarksPage final : public SettingsPageView {
 public:
  BookmarksPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent), model_(model) {
    list_ = Named(new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(320, 180))), "列表框_书签_查看");
    volume_ = Named(new wxTextCtrl(this, wxID_ANY), "编辑框_书签_卷名");
    chapter_ = Named(new wxTextCtrl(this, wxID_ANY), "编辑框_书签_节名");
    delete_ = Named(new wxButton(this, wxID_ANY, Wx("删除选中书签")), "按钮_书签_删除");
    clear_ = Named(new wxButton(this, wxID_ANY, Wx("清空书签")), "按钮_书签_清空");

    auto* fields = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, Wx("卷名")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(volume_, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, Wx("节名")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(chapter_, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(delete_, 0, wxRIGHT, FromDIP(8));
    buttons->Add(clear_);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(list_, 1, wxEXPAND | wxALL, FromDIP(10));
    column->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    column->Add(buttons, 0, wxALL, FromDIP(10));
    SetSizer(column);

    // Selecting a row lets the page logic load that bookmark's volume and chapter names, possibly
    // asking the user something, and then the two fields show them.
    list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
      SelectBookmark(page(), list_->GetSelection(), model_.Services().bookmarks, model_.Services().prompt);
      ShowSelected();
    });
    delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      // The list's selection is copied into the page state first, because the delete acts on
      // page().selected; with nothing selected, wxNOT_FOUND (-1) is passed on.
      page().selected = list_->GetSelection();
      DeleteSelectedBookmark(page());
      // After a delete or a clear, the list is rebuilt from the page state and the fields follow
      // the new selection.
      ShowList();
      ShowSelected();
    });
    clear_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      ClearBookmarkList(page());
      ShowList();
      ShowSelected();
    });
  }

  // Copies the page state into the controls; ChangeValue in ShowSelected sends no text events, so
  // mirroring does not feed back.
  void Mirror() override {
    ShowList();
    ShowSelected();
    // All five controls follow the single enabled flag.
    for (wxWindow* control :
         {static_cast<wxWindow*>(list_), static_cast<wxWindow*>(volume_), static_cast<wxWindow*>(chapter_),
          static_cast<wxWindow*>(delete_), static_cast<wxWindow*>(clear_)})
      control->Enable(page().enabled);
  }

 private:
  BookmarksPageState& page() { return model_.bookmarks; }

  void ShowSelected() {
    volume_->ChangeValue(Wx(page().volume));
    chapter_->ChangeValue(Wx(page().chapter));
  }

  void ShowList() {
    // The list is emptied and refilled, so no old labels remain. The selection is set only when
    // page().selected lies inside the new list: with 5 rows, -1 or 5 leaves nothing selected.
    list_->Clear();
    for (const std::string& label : page().list) list_->Append(Wx(label));
    if (page().selected >= 0 && page().selected < static_cast<int>(page().list.size()))
      list_->SetSelection(page().selected);
  }

  SettingsDialogModel& model_;
  wxListBox* list_;
  wxTextCtrl* volume_;
  wxTextCtrl* chapter_;
  wxButton* delete_;
  wxButton* clear_;
};

}  // namespace

SettingsPageView* NewBookmarksPage(wxWindow* parent, SettingsDialogModel& model) {
  return new BookmarksPage(parent, model);
}

}  // namespace vm::ui
