/*
 * Implements a modal dialog with a multiline box that starts with the clipboard's text. "清空"
 * empties the box. "确定" stores the box's text in pinyinText and ends the dialog with wxID_OK.
 * "语音设置" calls the given callback. Closing the dialog any other way leaves pinyinText unchanged.
 */
#include "ui/pinyin_input_window.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "pinyin/pinyin_window_model.h"
#include "ui/voice_page.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// Returns an empty string when the clipboard cannot be opened or holds no Unicode text. The locker
// closes the clipboard on every return.
wxString ClipboardText() {
  wxString text;
  wxClipboardLocker lock;
  if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return text;
  wxTextDataObject data;
  if (wxTheClipboard->GetData(data)) text = data.GetText();
  return text;
}

// The button's window name is its caption.
wxButton* NamedButton(wxWindow* parent, const char* caption) {
  auto* button = new wxButton(parent, wxID_ANY, Wx(caption));
  button->SetName(Wx(caption));
  return button;
}

}  // namespace

PinyinInputWindow::PinyinInputWindow(wxWindow* parent, ReaderState& state, std::function<void()> openVoiceSettings)
    : wxDialog(parent, wxID_ANY, Wx(kPinyinInputCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      state_(state) {
  SetName("PinyinInputWindow");
  auto* label = new wxStaticText(this, wxID_ANY, Wx(kPinyinInputLabel));
  text_ = new wxTextCtrl(this, wxID_ANY, ClipboardText(), wxDefaultPosition, FromDIP(wxSize(420, 160)),
                         wxTE_MULTILINE | wxTE_WORDWRAP);
  text_->SetName(Wx("编辑框1"));
  wxButton* voice = NamedButton(this, "语音设置");
  wxButton* clear = NamedButton(this, "清空");
  wxButton* ok = NamedButton(this, "确定");

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(voice, 0);
  buttons->AddStretchSpacer();
  buttons->Add(clear, 0, wxRIGHT, FromDIP(8));
  buttons->Add(ok, 0);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(label, 0, wxALL, FromDIP(8));
  all->Add(text_, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
  all->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizerAndFit(all);

  clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { text_->Clear(); });
  // pinyinText is written only here, before EndModal, so the caller can read it once ShowModal
  // returns wxID_OK.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    state_.program.pinyinText = Gb(text_->GetValue());
    EndModal(wxID_OK);
  });
  // The callback moves into the handler. If it is empty, the button does nothing.
  voice->Bind(wxEVT_BUTTON, [open = std::move(openVoiceSettings)](wxCommandEvent&) {
    if (open) open();
  });
  CentreOnParent();
}

}  // namespace vm::ui
