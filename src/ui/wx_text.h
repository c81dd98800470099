// Conversions between the program's GB18030 texts and wxString, for widget texts only.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

#include "core/encoding.h"

namespace vm::ui {

inline wxString Wx(std::string_view gb) { return wxString::FromUTF8(GbToUtf8(gb)); }
inline std::string Gb(const wxString& s) { return Utf8ToGb(s.utf8_string()); }

}  // namespace vm::ui

#include <wx/colour.h>

#include <cstdint>

namespace vm::ui {

// A Windows colour value (0x00BBGGRR), as the logic keeps colours, for a widget.
inline wxColour WxColour(uint32_t bgr) { return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace vm::ui
