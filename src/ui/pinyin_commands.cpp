/*
 * Each entry point ends in PinyinWindow::Open; they differ in where pinyinText comes from and in
 * whether the window opens modal.
 */
#include "ui/pinyin_commands.h"

#include "pinyin/pinyin_window_model.h"
#include "ui/pinyin_input_window.h"
#include "ui/pinyin_window.h"
#include "ui/voice_page.h"

namespace vm::ui {

// The window opens only when TakeSelectionForPinyin accepts the page's selected text.
void AnnotateSelection(wxWindow* parent, PageView& view, ReaderState& state, UserPrompt& prompt, bool debugMode) {
  if (TakeSelectionForPinyin(view.GetSelectedText(), state.program, prompt))
    PinyinWindow::Open(parent, state, prompt, debugMode, false);
}

void ShowPinyinInput(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode,
                     std::function<void()> openVoiceSettings) {
  bool confirmed = false;
  {
    // The scope destroys the input dialog before the pinyin window opens.
    PinyinInputWindow input(parent, state, std::move(openVoiceSettings));
    confirmed = input.ShowModal() == wxID_OK;
  }
  if (confirmed) PinyinWindow::Open(parent, state, prompt, debugMode, false);
}

// The window opens modal with pinyinText as it stands; nothing is selected or typed first.
void ShowPinyinWindowModal(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode) {
  PinyinWindow::Open(parent, state, prompt, debugMode, true);
}

}  // namespace vm::ui
