// A limit on what the user may type into a text box, as the design's "at most n
// characters". GTK's own maximum length would also cut texts the program sets (a page size
// of "10000" in a box that takes four digits), so only typing and pasting are limited here.
#pragma once

#include <wx/textctrl.h>

namespace vm::ui {

void LimitTyping(wxTextCtrl* box, size_t maxCharacters);

}  // namespace vm::ui
