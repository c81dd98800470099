/*
 * Holds a text box to maxCharacters by dropping printable keys once it is full, and by trimming a
 * paste after it lands.
 */
#include "ui/typing_limit.h"

namespace vm::ui {

void LimitTyping(wxTextCtrl* box, size_t maxCharacters) {
  box->Bind(wxEVT_CHAR, [box, maxCharacters](wxKeyEvent& event) {
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    const bool printable = event.GetUnicodeKey() >= 0x20 && !event.HasModifiers();
    // Keys typed over a selection replace text and pass, as do control keys and Ctrl or Alt
    // chords.
    if (printable && to == from && box->GetValue().length() >= maxCharacters) return;
    event.Skip();
  });
  box->Bind(wxEVT_TEXT_PASTE, [box, maxCharacters](wxClipboardTextEvent& event) {
    // A paste that would overflow is cut to what still fits.
    event.Skip();
    box->CallAfter([box, maxCharacters] {
      if (box->GetValue().length() > maxCharacters) box->ChangeValue(box->GetValue().Left(maxCharacters));
    });
  });
}

}  // namespace vm::ui
