// The FindDialog ("内容查找"): a thin view over FindDialogState. The link "查找" and Enter in
// the edit box confirm through ConfirmFind; Escape and the close box close it and find
// nothing.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "core/ports.h"
#include "view/content_find.h"

namespace vm::ui {

class FindDialog final : public wxDialog {
 public:
  // The dialog opens with the request's text and choices; `request` and `prompt` must
  // outlive it.
  FindDialog(wxWindow* parent, FindRequest& request, UserPrompt& prompt);

  // What the link "查找" does (also Enter in the edit box).
  void Confirm();

 private:
  void TakeInput();
  void Mirror();

  FindRequest& request_;
  UserPrompt& prompt_;
  FindDialogState model_;
  wxTextCtrl* text_;
  wxRadioButton* page_;
  wxRadioButton* book_;
  wxCheckBox* caseSensitive_;
  wxRadioButton* up_;
  wxRadioButton* down_;
  wxHyperlinkCtrl* find_;
};

}  // namespace vm::ui
