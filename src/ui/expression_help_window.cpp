#include "ui/expression_help_window.h"

#include <wx/sizer.h>

#include <string>

#include "shell/expression_help.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {
constexpr int kWidth = 439;
constexpr int kHeight = 323;

// The widget keeps lines apart with a line feed alone; a carriage return would show.
wxString WidgetText(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return Wx(lines);
}
}  // namespace

ExpressionHelpWindow::ExpressionHelpWindow(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Wx(kExpressionHelpCaption), wxDefaultPosition, wxSize(kWidth, kHeight),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "ExpressionHelpWindow") {
  // Read-only: the text is the program's own, and an edit would be lost on closing anyway.
  text_ = new wxTextCtrl(this, wxID_ANY, WidgetText(ExpressionHelpText()), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxTE_BESTWRAP);
  text_->SetName(Wx("编辑框1"));
  auto* fill = new wxBoxSizer(wxVERTICAL);
  fill->Add(text_, 1, wxEXPAND);
  SetSizer(fill);
  SetSize(wxSize(kWidth, kHeight));
  CentreOnParent();
  // Without a button the dialog would not close on Escape by itself.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && IsModal())
      EndModal(wxID_CANCEL);
    else
      event.Skip();
  });
}

void ShowExpressionHelp(wxWindow* parent) {
  ExpressionHelpWindow window(parent);
  window.ShowModal();
}

}  // namespace vm::ui
