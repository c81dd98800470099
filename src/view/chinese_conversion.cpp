#include "view/chinese_conversion.h"

#include <algorithm>
#include <cstdio>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include "core/encoding.h"
#include "core/settings_keys.h"
#include "core/shared_library.h"
#include "core/text.h"

namespace vm {
namespace {

struct ModeWords {
  ConversionMode mode;
  const char* stored;
  const char* caption;
};
constexpr ModeWords kModeWords[] = {
    {ConversionMode::Unchanged, "不变化", "不改变"},
    {ConversionMode::Simplified, "始终简体", "始终简体"},
    {ConversionMode::Traditional, "始终繁体", "始终繁体"},
};

constexpr const char* kToSimplifiedDictionary = VELMORA_OPENCC_DIR "/TSCharacters.ocd2";
constexpr const char* kToTraditionalDictionary = VELMORA_OPENCC_DIR "/STCharacters.ocd2";

bool IsTwoByteCharacter(const std::string& gb) {
  return gb.size() == 2 && IsLeadByte(static_cast<unsigned char>(gb[0]));
}

// OpenCC is opened when a conversion is first wanted, not at every start of the program. Its
// dictionary reader is a C++ function, looked up by its mangled name; the objects it returns
// are used only through their virtual functions and inline members, so nothing else of the
// library needs to be linked.
using NewDictionaryFromFile = opencc::MarisaDictPtr(FILE*);
constexpr const char* kNewDictionaryFromFile = "_ZN6opencc10MarisaDict11NewFromFileEP8_IO_FILE";

SharedLibrary& OpenccLibrary() {
  static SharedLibrary library(kOpenccLibrary, kOpenccPackage);
  return library;
}

NewDictionaryFromFile* DictionaryReader() {
  static NewDictionaryFromFile* reader = OpenccLibrary().Function<NewDictionaryFromFile>(kNewDictionaryFromFile);
  return reader;
}

const CharacterMap& SimplifyingMap() {
  static const CharacterMap map = CharacterMap::FromDictionary(kToSimplifiedDictionary);
  return map;
}

const CharacterMap& TraditionalizingMap() {
  static const CharacterMap map = CharacterMap::FromDictionary(kToTraditionalDictionary);
  return map;
}

}  // namespace

CharacterMap::CharacterMap() : table_(65536, u'\0') {}

CharacterMap CharacterMap::FromDictionary(const std::string& dictionaryPath) {
  CharacterMap map;
  NewDictionaryFromFile* newFromFile = DictionaryReader();
  if (!newFromFile) return map;
  FILE* file = std::fopen(dictionaryPath.c_str(), "rb");
  if (!file) return map;
  opencc::MarisaDictPtr dict;
  try {
    dict = newFromFile(file);
  } catch (const std::exception&) {
    // A damaged dictionary leaves the text unconverted rather than ending the program.
  }
  std::fclose(file);
  if (!dict) return map;
  for (const auto& entry : *dict->GetLexicon()) {
    std::string from = Utf8ToGb(entry->Key());
    std::string to = Utf8ToGb(entry->GetDefault());
    if (!IsTwoByteCharacter(from) || !IsTwoByteCharacter(to) || from == to) continue;
    auto index = static_cast<size_t>(static_cast<unsigned char>(from[0]) << 8 | static_cast<unsigned char>(from[1]));
    map.table_[index] =
        static_cast<char16_t>(static_cast<unsigned char>(to[0]) << 8 | static_cast<unsigned char>(to[1]));
    ++map.mapped_;
  }
  return map;
}

std::string CharacterMap::Apply(std::string_view text) const {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    auto lead = static_cast<unsigned char>(out[i]);
    if (!IsLeadByte(lead)) continue;
    if (i + 1 >= out.size()) break;
    char16_t to = table_[static_cast<size_t>(lead << 8 | static_cast<unsigned char>(out[i + 1]))];
    if (to != 0) {
      out[i] = static_cast<char>(to >> 8);
      out[i + 1] = static_cast<char>(to & 0xFF);
    }
    ++i;
  }
  return out;
}

std::string ConversionLibraryError() {
  DictionaryReader();
  return OpenccLibrary().Error();
}

std::string ToSimplified(std::string_view text) { return SimplifyingMap().Apply(text); }
std::string ToTraditional(std::string_view text) { return TraditionalizingMap().Apply(text); }

std::string ConvertForDisplay(std::string_view text, ConversionMode mode) {
  switch (mode) {
    case ConversionMode::Simplified:
      return ToSimplified(text);
    case ConversionMode::Traditional:
      return ToTraditional(text);
    case ConversionMode::Unchanged:
      break;
  }
  return std::string(text);
}

TextScript JudgeScript(std::string_view text) {
  const CharacterMap& toSimplified = SimplifyingMap();
  const CharacterMap& toTraditional = TraditionalizingMap();
  if (toSimplified.empty() || toTraditional.empty()) return TextScript::Mixed;
  // Enough to count thousands of marked characters in any novel, read in the time of a page.
  constexpr size_t kSamples = 64;
  constexpr size_t kSampleBytes = 4096;
  // A traditional novel holds a character that also serves the simplified script (咸, 群, 峰)
  // for every few dozen of its own; a half-converted one holds both kinds in numbers.
  constexpr int64_t kOutnumbering = 8;
  int64_t simplifiedOnly = 0, traditionalOnly = 0;
  const size_t step = std::max(text.size() / kSamples, kSampleBytes);
  for (size_t at = 0; at < text.size(); at += step) {
    // A sample starts at a line start, where a character starts.
    size_t i = at == 0 ? 0 : text.find('\n', at);
    if (i == std::string_view::npos) break;
    const size_t end = std::min(text.size(), i + kSampleBytes);
    while (i + 1 < end) {
      if (!IsLeadByte(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      const bool simplifies = toSimplified.Changes(text.data() + i);
      const bool traditionalizes = toTraditional.Changes(text.data() + i);
      if (simplifies != traditionalizes) ++(simplifies ? traditionalOnly : simplifiedOnly);
      i += 2;
    }
  }
  if (traditionalOnly > 0 && traditionalOnly >= kOutnumbering * simplifiedOnly) return TextScript::Traditional;
  if (simplifiedOnly > 0 && simplifiedOnly >= kOutnumbering * traditionalOnly) return TextScript::Simplified;
  return TextScript::Mixed;
}

ConversionMode ConversionFor(ConversionMode chosen, TextScript script) {
  if ((chosen == ConversionMode::Traditional && script == TextScript::Traditional) ||
      (chosen == ConversionMode::Simplified && script == TextScript::Simplified))
    return ConversionMode::Unchanged;
  return chosen;
}

std::string ConversionStoredWord(ConversionMode mode) {
  for (const auto& w : kModeWords)
    if (w.mode == mode) return w.stored;
  return kModeWords[0].stored;
}

ConversionMode ConversionModeFromStored(std::string_view word) {
  for (const auto& w : kModeWords)
    if (word == w.stored) return w.mode;
  return ConversionMode::Unchanged;
}

std::string ConversionMenuCaption(ConversionMode mode) {
  for (const auto& w : kModeWords)
    if (w.mode == mode) return w.caption;
  return kModeWords[0].caption;
}

ConversionMode LoadConversionMode(std::string_view configFile) {
  return ConversionModeFromStored(ReadKey(configFile, keys::kConversion));
}

bool ChooseConversionMode(std::string_view configFile, ConversionMode mode) {
  WriteKey(configFile, keys::kConversion, ConversionStoredWord(mode));
  return mode != ConversionMode::Unchanged;
}

}  // namespace vm
