// The SettingsDialog ("Velmora软件"): a thin view over SettingsDialogModel. Six pages in a
// book whose tab headers show only in debug mode; "确认(&A)" (Enter) stores the current page,
// "取消(&C)" (Escape, the close box) stores nothing. Modal from menus, modeless from the
// splitting-failure prompts.
#pragma once

#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <string>

#include "dialogs/settings_dialog.h"

namespace vm::ui {

// One page of the dialog. Pages backed by the model mirror its state and hand back what the
// user typed; a page that stores its own settings (the voice page) overrides Store().
class SettingsPageView : public wxPanel {
 public:
  explicit SettingsPageView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}
  // The model has just filled this page: show it.
  virtual void Mirror() = 0;
  // Copies what the user typed into the model before OK.
  virtual void TakeInput() {}
  // OK while this page is current, for a page the model does not store; false keeps the
  // dialog open.
  virtual bool StoresItself() const { return false; }
  virtual bool Store() { return true; }
};

class SettingsDialog final : public wxDialog {
 public:
  // `services` and `showTabs` as the entry point finds them; the start page is
  // `services.state.program.settingsStartPage`. The services must outlive the dialog.
  SettingsDialog(wxWindow* parent, SettingsServices services, bool showTabs);

  SettingsDialogModel& Model() { return model_; }
  wxBookCtrlBase& Book() { return *book_; }
  SettingsPageView& Page(int page) { return *pages_[static_cast<size_t>(page)]; }

  // A modeless dialog destroys itself when closed and then calls `closed` with the novel to
  // open again (empty: none).
  void SetClosedHandler(std::function<void(const std::string&)> closed) { closed_ = std::move(closed); }
  // The novel to open again after a modal dialog has closed with OK (empty: none).
  const std::string& ReopenPath() const { return reopenPath_; }

  // The buttons' actions, as a click gives them.
  void Confirm();
  void Cancel();

 private:
  void Finish(int code);

  SettingsDialogModel model_;
  wxBookCtrlBase* book_ = nullptr;
  std::array<SettingsPageView*, kSettingsPageCount> pages_{};
  std::function<void(const std::string&)> closed_;
  std::string reopenPath_;
  bool finished_ = false;
};

// The pages, one file each.
SettingsPageView* NewGeneralPage(wxWindow* parent, SettingsDialogModel& model);
SettingsPageView* NewPaginationPage(wxWindow* parent, SettingsDialogModel& model);
SettingsPageView* NewBookmarksPage(wxWindow* parent, SettingsDialogModel& model);
SettingsPageView* NewFilterPage(wxWindow* parent, SettingsDialogModel& model);
// The voice page: the speech engine's voices; until they are known, the state without voice.
SettingsPageView* NewVoicePage(wxWindow* parent, SettingsDialogModel& model);
SettingsPageView* NewAboutPage(wxWindow* parent, SettingsDialogModel& model);

}  // namespace vm::ui
