// The pinyin input window ("汉字注音输入"): the user types or pastes the text to annotate.
// It starts with the clipboard's text; "确定" hands the text to the pinyin window.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <functional>

#include "core/program_state.h"

namespace vm::ui {

class PinyinInputWindow final : public wxDialog {
 public:
  // `state` must outlive the window. ShowModal() gives wxID_OK after "确定", when
  // state.program.pinyinText holds the text and the pinyin window is to be opened.
  // `openVoiceSettings` opens the settings dialog on its voice page ("语音设置").
  PinyinInputWindow(wxWindow* parent, ReaderState& state, std::function<void()> openVoiceSettings);

 private:
  ReaderState& state_;
  wxTextCtrl* text_;
};

}  // namespace vm::ui
