#include "pinyin/pinyin_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pinyin/pinyin_data.h"

namespace vm {

namespace {
constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr unsigned kTrailsPerLead = kLastTrail - kFirstTrail + 1;

std::string SyllableText(unsigned index, PinyinStyle style) {
  if (index == 0 || index >= pinyin_data::kSyllableCount) return {};
  const pinyin_data::Syllable& syllable = pinyin_data::kSyllables[index];
  return style == PinyinStyle::ToneMarks ? syllable.toned : syllable.plain;
}

unsigned SyllableOf(std::string_view character) {
  if (character.size() == 2) {
    unsigned lead = static_cast<unsigned char>(character[0]);
    unsigned trail = static_cast<unsigned char>(character[1]);
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail || trail == 0x7F) return 0;
    return pinyin_data::kTwoByteIndex[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)];
  }
  if (character.size() == 4) {
    uint32_t code = 0;
    for (char c : character) code = code << 8 | static_cast<unsigned char>(c);
    const pinyin_data::FourByteReading* begin = pinyin_data::kFourByte;
    const pinyin_data::FourByteReading* end = begin + pinyin_data::kFourByteCount;
    auto it = std::lower_bound(begin, end, code, [](const pinyin_data::FourByteReading& entry, uint32_t sought) {
      return entry.code < sought;
    });
    return it != end && it->code == code ? it->syllable : 0;
  }
  return 0;
}

// The word of the phrase dictionary spelt by these bytes, or null.
const pinyin_data::Phrase* FindPhrase(std::string_view word) {
  const pinyin_data::Phrase* begin = pinyin_data::kPhrases;
  const pinyin_data::Phrase* end = begin + pinyin_data::kPhraseCount;
  auto it = std::lower_bound(begin, end, word, [](const pinyin_data::Phrase& entry, std::string_view sought) {
    return std::string_view(entry.word) < sought;
  });
  return it != end && std::string_view(it->word) == word ? it : nullptr;
}
}  // namespace

std::string GetPinyin(std::string_view character, PinyinStyle style) {
  return SyllableText(SyllableOf(character), style);
}

std::vector<std::string> ReadCharacters(const std::vector<std::string>& characters, PinyinStyle style) {
  std::vector<std::string> readings(characters.size());
  for (size_t i = 0; i < characters.size();) {
    size_t longest = std::min(pinyin_data::kMaxPhraseCharacters, characters.size() - i);
    const pinyin_data::Phrase* phrase = nullptr;
    size_t length = longest;
    for (; length >= 2 && !phrase; --length) {
      std::string word;
      bool hanzi = true;
      for (size_t k = 0; k < length && hanzi; ++k) {
        hanzi = SyllableOf(characters[i + k]) != 0;
        word += characters[i + k];
      }
      if (hanzi) phrase = FindPhrase(word);
      if (phrase) break;
    }
    if (phrase) {
      for (size_t k = 0; k < length; ++k)
        readings[i + k] = SyllableText(pinyin_data::kPhraseSyllables[phrase->firstSyllable + k], style);
      i += length;
    } else {
      readings[i] = GetPinyin(characters[i], style);
      ++i;
    }
  }
  return readings;
}

}  // namespace vm
