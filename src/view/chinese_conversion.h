// Simplified/traditional conversion of the displayed text, and the ConversionMode chosen in
// the "简繁..." menu and stored as key "简繁" of section "程序" in the ConfigFile.
//
// The conversion maps character by character and keeps the byte length: a two-byte GBK
// character is replaced only when OpenCC's character dictionary gives a counterpart that is
// again one two-byte GBK character; everything else stays as it is. The maps are built once,
// on first use, from the dictionaries in VELMORA_OPENCC_DIR, read with OpenCC, which is loaded
// then (by its soname, "libopencc.so.1.1"); when the library or a dictionary cannot be read
// the text is returned unchanged. All texts are GB18030.
#pragma once

#include <string>
#include <string_view>

namespace vm {

enum class ConversionMode { Unchanged, Simplified, Traditional };

// The script a novel is written in, judged on its text as a whole: a traditional novel still
// holds characters that only look simplified (咸亨, 群, 峰), and converting them would change
// names and words the author wrote.
enum class TextScript { Mixed, Simplified, Traditional };

inline constexpr const char* kOpenccLibrary = "libopencc.so.1.1";
inline constexpr const char* kOpenccPackage = "libopencc1.1";

// What the window says when a converting mode is chosen and OpenCC cannot be loaded.
inline constexpr const char* kNoConversionMessage =
    "简繁转换不可用，可能是未安装 OpenCC 简繁转换库！\r\n"
    "注意libopencc1.1和libopencc-data两个软件包都要安装（sudo apt-get install libopencc1.1 libopencc-data）。";

// Why OpenCC cannot be loaded (the soname, its Debian package and the loader's reason), or
// empty when it can. Loads it when nothing has yet.
std::string ConversionLibraryError();

std::string ToSimplified(std::string_view text);
std::string ToTraditional(std::string_view text);
std::string ConvertForDisplay(std::string_view text, ConversionMode mode);

// Samples spread over `text` (a few hundred kilobytes at most, whatever its size): characters
// that only the simplified script writes against those that only the traditional one writes.
// One script outnumbering the other many times over names the text's script; anything else,
// and a text without either kind, is Mixed. Without OpenCC every text is Mixed.
TextScript JudgeScript(std::string_view text);
// The conversion a text in `script` gets for the chosen mode: none toward the script it is
// already in, so 始终繁体 shows a traditional novel as written; a mixed one converts.
ConversionMode ConversionFor(ConversionMode chosen, TextScript script);

// The stored words "不变化", "始终简体", "始终繁体"; any other stored text means Unchanged.
std::string ConversionStoredWord(ConversionMode mode);
ConversionMode ConversionModeFromStored(std::string_view word);
// The menu captions "不改变", "始终简体", "始终繁体".
std::string ConversionMenuCaption(ConversionMode mode);

ConversionMode LoadConversionMode(std::string_view configFile);

// A choice in the menu: stores the mode and tells whether the page on display is to be
// rendered again (only for the two converting modes; "不改变" leaves the page as shown).
bool ChooseConversionMode(std::string_view configFile, ConversionMode mode);

// One direction's character table, exposed for tests: maps two-byte GBK characters.
class CharacterMap {
 public:
  // Reads an OpenCC character dictionary (.ocd2). An unreadable file gives the identity.
  static CharacterMap FromDictionary(const std::string& dictionaryPath);
  std::string Apply(std::string_view text) const;
  bool empty() const { return mapped_ == 0; }
  // Whether the two bytes at `c` are a character this map changes.
  bool Changes(const char* c) const {
    return table_[static_cast<size_t>(static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]))] != 0;
  }

 private:
  CharacterMap();
  std::u16string table_;  // indexed by lead << 8 | trail; 0 where the character stays
  int mapped_ = 0;
};

}  // namespace vm
