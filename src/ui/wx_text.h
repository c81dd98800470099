// Conversions between the program's GB18030 texts and wx's strings and colours, for widgets.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/encoding.h"

namespace vm::ui {

inline wxString Wx(std::string_view gb) { return wxString::FromUTF8(GbToUtf8(gb)); }
inline std::string Gb(const wxString& s) { return Utf8ToGb(s.utf8_string()); }

// A Windows colour value (0x00BBGGRR), as the logic keeps colours, for a widget.
inline wxColour WxColour(uint32_t bgr) { return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// `window` with the (GB18030) name the tests and the dialogs' logic find it by.
template <typename T>
T* Named(T* window, std::string_view name) {
  window->SetName(Wx(name));
  return window;
}

}  // namespace vm::ui
