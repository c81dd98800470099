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

// A character's bytes read as a big-endian number, as the tables keep them.
uint32_t CodeOf(std::string_view character) {
  uint32_t code = 0;
  for (char c : character) code = code << 8 | static_cast<unsigned char>(c);
  return code;
}

// The entry of a table sorted by `code` whose code is `code`, or null.
template <typename Entry, typename Key>
const Entry* FindByCode(const Entry* table, size_t count, uint32_t code, Key key) {
  const Entry* end = table + count;
  const Entry* it =
      std::lower_bound(table, end, code, [&](const Entry& entry, uint32_t sought) { return entry.*key < sought; });
  return it != end && it->*key == code ? it : nullptr;
}

unsigned SyllableOf(std::string_view character) {
  if (character.size() == 2) {
    unsigned lead = static_cast<unsigned char>(character[0]);
    unsigned trail = static_cast<unsigned char>(character[1]);
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail || trail == 0x7F) return 0;
    return pinyin_data::kTwoByteIndex[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)];
  }
  if (character.size() == 4) {
    const pinyin_data::FourByteReading* reading = FindByCode(pinyin_data::kFourByte, pinyin_data::kFourByteCount,
                                                             CodeOf(character), &pinyin_data::FourByteReading::code);
    return reading ? reading->syllable : 0;
  }
  return 0;
}

std::string_view PhraseWord(const pinyin_data::Phrase& phrase) {
  return {pinyin_data::kPhraseWords + phrase.wordStart, phrase.wordBytes};
}

// The word or character of the phrase table spelt by these bytes, or null.
const pinyin_data::Phrase* FindPhrase(std::string_view word) {
  const pinyin_data::Phrase* begin = pinyin_data::kPhrases;
  const pinyin_data::Phrase* end = begin + pinyin_data::kPhraseCount;
  auto it = std::lower_bound(begin, end, word, [](const pinyin_data::Phrase& entry, std::string_view sought) {
    return PhraseWord(entry) < sought;
  });
  return it != end && PhraseWord(*it) == word ? it : nullptr;
}

// The simplified form of a traditional character (words are kept in simplified forms).
std::string_view Simplified(const std::string& character, std::string& buffer) {
  if (character.size() != 2 && character.size() != 4) return character;
  const pinyin_data::Simplification* it = FindByCode(pinyin_data::kSimplifications, pinyin_data::kSimplificationCount,
                                                     CodeOf(character), &pinyin_data::Simplification::traditional);
  if (!it) return character;
  buffer.clear();
  for (int shift = it->simplified > 0xFFFF ? 24 : 8; shift >= 0; shift -= 8)
    buffer += static_cast<char>(it->simplified >> shift & 0xFF);
  return buffer;
}

// Reads the hanzi characters[begin, end): the run is cut into the words and single characters
// whose costs add up to the least (the likeliest reading), fewer pieces winning a tie; a word
// is read as the table gives it, a single character by its first reading.
void ReadRun(const std::vector<std::string>& characters, size_t begin, size_t end, PinyinStyle style,
             std::vector<std::string>& readings) {
  const size_t n = end - begin;
  std::vector<std::string> simple(n);
  for (size_t k = 0; k < n; ++k) {
    std::string buffer;
    simple[k] = std::string(Simplified(characters[begin + k], buffer));
  }
  struct Best {
    uint64_t cost = UINT64_MAX;
    size_t pieces = 0;
    size_t length = 0;  // of the last piece
    const pinyin_data::Phrase* word = nullptr;
  };
  std::vector<Best> best(n + 1);
  best[0].cost = 0;
  for (size_t i = 0; i < n; ++i) {
    if (best[i].cost == UINT64_MAX) continue;
    std::string key;
    for (size_t length = 1; length <= std::min(pinyin_data::kMaxPhraseCharacters, n - i); ++length) {
      key += simple[i + length - 1];
      const pinyin_data::Phrase* phrase = FindPhrase(key);
      if (length > 1 && !phrase) continue;
      const uint64_t cost = best[i].cost + (phrase ? phrase->cost : pinyin_data::kUncountedCharacterCost);
      Best& next = best[i + length];
      if (cost < next.cost || (cost == next.cost && best[i].pieces + 1 < next.pieces))
        next = {cost, best[i].pieces + 1, length, length > 1 ? phrase : nullptr};
    }
  }
  for (size_t at = n; at > 0; at -= best[at].length) {
    const Best& piece = best[at];
    const size_t start = at - piece.length;
    if (!piece.word) {
      readings[begin + start] = GetPinyin(characters[begin + start], style);
      continue;
    }
    for (size_t k = 0; k < piece.length; ++k)
      readings[begin + start + k] = SyllableText(pinyin_data::kPhraseSyllables[piece.word->firstSyllable + k], style);
  }
}
}  // namespace

std::string GetPinyin(std::string_view character, PinyinStyle style) {
  return SyllableText(SyllableOf(character), style);
}

std::vector<std::string> ReadCharacters(const std::vector<std::string>& characters, PinyinStyle style) {
  std::vector<std::string> readings(characters.size());
  for (size_t i = 0; i < characters.size();) {
    size_t end = i;
    while (end < characters.size() && SyllableOf(characters[end]) != 0) ++end;
    if (end == i) {
      ++i;  // no hanzi: no reading
      continue;
    }
    ReadRun(characters, i, end, style, readings);
    i = end;
  }
  return readings;
}

}  // namespace vm
