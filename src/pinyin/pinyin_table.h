// The pinyin of the GB2312 hanzi, from a table generated at build time out of the Unihan
// readings (the first Mandarin reading, without tone marks, u-umlaut written u).
#pragma once

#include <string>
#include <string_view>

namespace vm {

// The pinyin of one character given as its two GBK bytes, in lower-case ASCII letters
// (for example "zhong"). Empty for anything that is not a hanzi of the GB2312 rows (lead
// byte 0xB0..0xF7, trail byte 0xA1..0xFE): full-width letters, digits, punctuation,
// symbols, control characters, other GBK characters and texts of another length.
std::string GetPinyin(std::string_view character);

}  // namespace vm
