// The ExpressionHelpWindow ("关于正则表达式"): the built-in help text on the expressions of
// chapter and volume headings, in one multi-line edit box filling the window. Opened modal
// from "帮助(&H)" > "关于表达式" and from the pagination settings' link "表达式使用说明".
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace vm::ui {

class ExpressionHelpWindow final : public wxDialog {
 public:
  explicit ExpressionHelpWindow(wxWindow* parent);
  wxTextCtrl* TextBox() const { return text_; }

 private:
  wxTextCtrl* text_;
};

// Shows the window modal over `parent` (may be null) and returns when it is closed.
void ShowExpressionHelp(wxWindow* parent);

}  // namespace vm::ui
