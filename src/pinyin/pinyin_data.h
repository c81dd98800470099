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
// Words are spelt in kPhraseWords, not pointed to: a pointer per word would be relocated, and
// so made resident, by every start of the programs.
struct Phrase {
  uint32_t wordStart;  // its GB18030 bytes of hanzi (simplified forms) in kPhraseWords
  uint16_t wordBytes;
  uint16_t cost;           // from its frequency: the likeliest cutting costs least
  uint32_t firstSyllable;  // a word's: index into kPhraseSyllables, one per character
};
struct Simplification {
  uint32_t traditional;  // GB18030 bytes as a big-endian number
  uint32_t simplified;
};

extern const Syllable kSyllables[];
extern const size_t kSyllableCount;
extern const uint16_t kTwoByteIndex[];
extern const FourByteReading kFourByte[];
extern const size_t kFourByteCount;
extern const char kPhraseWords[];
extern const Phrase kPhrases[];
extern const size_t kPhraseCount;
extern const uint16_t kPhraseSyllables[];
extern const size_t kMaxPhraseCharacters;
extern const uint16_t kUncountedCharacterCost;
extern const Simplification kSimplifications[];
extern const size_t kSimplificationCount;

}  // namespace vm::pinyin_data
