// The generated pinyin tables (tools/pinyin_table_generator.cpp writes their definitions into
// the build folder); only pinyin/pinyin_table.cpp reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vm::pinyin_data {

struct Syllable {
  const char* toned;  // with its tone mark, GB18030 ("zhōng"); ü as ü
  const char* plain;  // lower-case ASCII letters ("zhong"); ü written u
};
struct FourByteReading {
  uint32_t code;  // the character's four GB18030 bytes as a big-endian number
  uint16_t syllable;
};
struct Phrase {
  const char* word;        // GB18030 bytes of two or more hanzi
  uint32_t firstSyllable;  // index into kPhraseSyllables; one syllable per character
};

extern const Syllable kSyllables[];
extern const size_t kSyllableCount;
extern const uint16_t kTwoByteIndex[];
extern const FourByteReading kFourByte[];
extern const size_t kFourByteCount;
extern const Phrase kPhrases[];
extern const size_t kPhraseCount;
extern const uint16_t kPhraseSyllables[];
extern const size_t kMaxPhraseCharacters;

}  // namespace vm::pinyin_data
