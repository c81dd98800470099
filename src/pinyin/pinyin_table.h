// The pinyin of the hanzi GB18030 can hold (the GBK two-byte rows and the four-byte
// characters), from tables generated at build time out of the Unihan readings (each
// character's first Mandarin reading) and phrase tables (the readings and frequencies of words).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vm {

enum class PinyinStyle {
  Plain,      // lower-case ASCII letters, ü written u ("lu")
  ToneMarks,  // with the tone mark, GB18030 ("lǜ"); a neutral tone has none
};

// The first reading of one character given as its GB18030 bytes (two or four), for example
// "zhong". Empty for anything that is no hanzi with a Mandarin reading: full-width letters,
// digits, punctuation, symbols, control characters and texts of another length.
std::string GetPinyin(std::string_view character, PinyinStyle style = PinyinStyle::Plain);

// The readings of a run of characters (each element one character, as the pinyin window cuts
// them): each run of hanzi is cut into the likeliest words by their frequencies, and a word is
// read as a word ("银行" yin hang, "便宜" pian yi, "数一数" shu yi shu), every other character by
// its first reading. A word never spans anything but hanzi.
std::vector<std::string> ReadCharacters(const std::vector<std::string>& characters,
                                        PinyinStyle style = PinyinStyle::Plain);

}  // namespace vm
