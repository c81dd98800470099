// The entry points of the pinyin and voice windows, for the menus and the toolbar.
#pragma once

#include <wx/window.h>

#include <functional>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"

namespace vm::ui {

// The toolbar command "注音及发声": the page's selection, trimmed, into the pinyin window
// (modeless), or the hint "未选中任何文本内容！" when nothing is selected.
void AnnotateSelection(wxWindow* parent, PageView& view, ReaderState& state, UserPrompt& prompt, bool debugMode);

// "汉字拼音标注及发声": the input window (modal); its "确定" opens the pinyin window modeless.
void ShowPinyinInput(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode,
                     std::function<void()> openVoiceSettings);

// "发音朗读窗口" of the debug menu: the pinyin window, modal, with whatever pinyinText holds.
void ShowPinyinWindowModal(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode);

}  // namespace vm::ui
