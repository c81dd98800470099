#include "ui/wx_prompt.h"

#include <wx/msgdlg.h>
// wx's own box, which needs the toolkit's declarations before it.
#include <wx/generic/msgdlgg.h>

#include "ui/wx_text.h"

namespace vm::ui {

namespace {

constexpr const char* kYesLabel = "是";
constexpr const char* kNoLabel = "否";
constexpr const char* kOkLabel = "确定";

long IconStyle(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Error:
      return wxICON_ERROR;
    case PromptIcon::Information:
      return wxICON_INFORMATION;
    case PromptIcon::Question:
      return wxICON_QUESTION;
    case PromptIcon::Warning:
      return wxICON_WARNING;
  }
  return wxICON_INFORMATION;
}

}  // namespace

PromptAnswer WxUserPrompt::Ask(const std::string& text, const std::string& title, PromptIcon icon,
                               PromptButtons buttons) {
  ShownPrompt shown{text, title, icon, buttons};
  asked_.push_back(shown);
  if (!answers_.empty()) {
    PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  if (scriptedOnly_) {
    unexpected_.push_back(shown);
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
  }
  long style = IconStyle(icon) | wxCENTRE | (buttons == PromptButtons::YesNo ? wxYES_NO : wxOK);
  // No owner: the box belongs to the program, not to whichever window is in front. The
  // toolkit's own message box shows no icon (GTK 3 dropped it), so the box is wx's own, which
  // shows the icon the message asks for.
  wxGenericMessageDialog dialog(nullptr, Wx(text), Wx(title), style);
  // The program's own words on the buttons, whatever the desktop's language.
  if (buttons == PromptButtons::YesNo) {
    dialog.SetYesNoLabels(Wx(kYesLabel), Wx(kNoLabel));
  } else {
    dialog.SetOKLabel(Wx(kOkLabel));
  }
  int result = dialog.ShowModal();
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  return result == wxID_YES ? PromptAnswer::Yes : PromptAnswer::No;
}

void WxUserPrompt::Reset() {
  answers_.clear();
  asked_.clear();
  unexpected_.clear();
}

}  // namespace vm::ui
