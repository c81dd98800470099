// The strict decoding of one UTF-8 character, shared by the detection and the conversion.
#pragma once

#include <cstdint>

namespace vm {

// Decodes one strict UTF-8 character at `p` (no overlong forms, no surrogates, nothing above
// U+10FFFF). Returns its length, 0 when the bytes there are invalid, or -1 when the text ends
// inside an otherwise valid character.
inline int DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  unsigned c = p[0];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  int len;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  for (int i = 1; i < len; ++i) {
    if (p + i >= end) return -1;
    unsigned t = p[i];
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace vm
