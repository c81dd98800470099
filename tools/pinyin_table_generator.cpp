// Build-time generator of the pinyin table for the GB2312 hanzi rows (lead bytes 0xB0..0xF7,
// trail bytes 0xA1..0xFE). For each such character it takes the first kMandarin reading of
// the Unihan database, drops the tone marks and writes u for u-umlaut.
//
// usage: pinyin_table_generator UNIHAN_READINGS(.txt or .txt.bz2) OUTPUT.cpp
#include <bzlib.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kFirstLead = 0xB0, kLastLead = 0xF7, kFirstTrail = 0xA1, kLastTrail = 0xFE;

bool ReadWhole(const std::string& path, std::string& out) {
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bz2") == 0) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    int error = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    char buffer[1 << 16];
    while (error == BZ_OK) {
      int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
      if (n > 0) out.append(buffer, static_cast<size_t>(n));
    }
    BZ2_bzReadClose(&error, bz);
    std::fclose(file);
    return !out.empty();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  out = all.str();
  return !out.empty();
}

// Decodes one UTF-8 sequence at text[i], advancing i; 0xFFFD when malformed.
char32_t NextCodePoint(const std::string& text, size_t& i) {
  unsigned char c = static_cast<unsigned char>(text[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return cp;
}

// One reading without tone marks, in lower-case ASCII.
std::string Plain(const std::string& reading) {
  static const std::map<char32_t, char> kBase = {
      {0xE0, 'a'},  {0xE1, 'a'},   {0x101, 'a'},  {0x1CE, 'a'}, {0xE8, 'e'},  {0xE9, 'e'},  {0xEA, 'e'},  {0x113, 'e'},
      {0x11B, 'e'}, {0x1EBF, 'e'}, {0x1EC1, 'e'}, {0xEC, 'i'},  {0xED, 'i'},  {0x12B, 'i'}, {0x1D0, 'i'}, {0xF2, 'o'},
      {0xF3, 'o'},  {0x14D, 'o'},  {0x1D2, 'o'},  {0xF9, 'u'},  {0xFA, 'u'},  {0x16B, 'u'}, {0x1D4, 'u'}, {0xFC, 'u'},
      {0x1D6, 'u'}, {0x1D8, 'u'},  {0x1DA, 'u'},  {0x1DC, 'u'}, {0x144, 'n'}, {0x148, 'n'}, {0x1F9, 'n'}, {0x1E3F, 'm'},
  };
  std::string out;
  for (size_t i = 0; i < reading.size();) {
    char32_t cp = NextCodePoint(reading, i);
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cp >= 'a' && cp <= 'z') {
      out += static_cast<char>(cp);
    } else if (auto it = kBase.find(cp); it != kBase.end()) {
      out += it->second;
    }
    // Combining tone marks (U+0300..U+036F) and anything else are dropped.
  }
  return out;
}

// The Unicode code point of a two-byte GB2312 character, 0 when it has none.
char32_t GbToCodePoint(iconv_t cd, unsigned char lead, unsigned char trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t inLeft = 2, outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != sizeof out - 4) return 0;
  return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 | static_cast<char32_t>(out[2]) << 16 |
         static_cast<char32_t>(out[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pinyin_table_generator UNIHAN_READINGS OUTPUT.cpp\n";
    return 2;
  }
  std::string data;
  if (!ReadWhole(argv[1], data)) {
    std::cerr << "pinyin_table_generator: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::unordered_map<char32_t, std::string> firstReading;
  std::istringstream lines(data);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("U+", 0) != 0) continue;
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos || line.compare(tab1 + 1, tab2 - tab1 - 1, "kMandarin") != 0) continue;
    char32_t cp = static_cast<char32_t>(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
    std::string readings = line.substr(tab2 + 1);
    if (!readings.empty() && readings.back() == '\r') readings.pop_back();
    firstReading[cp] = Plain(readings.substr(0, readings.find(' ')));
  }

  iconv_t cd = iconv_open("UTF-32LE", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "pinyin_table_generator: no GB2312 converter\n";
    return 1;
  }
  std::vector<std::string> syllables;
  std::map<std::string, int> syllableIndex;
  std::vector<int> index;
  int found = 0;
  for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
    for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      char32_t cp = GbToCodePoint(cd, static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      auto it = cp ? firstReading.find(cp) : firstReading.end();
      if (it == firstReading.end() || it->second.empty()) {
        index.push_back(0);
        continue;
      }
      auto [pos, added] = syllableIndex.emplace(it->second, static_cast<int>(syllables.size()) + 1);
      if (added) syllables.push_back(it->second);
      index.push_back(pos->second);
      ++found;
    }
  }
  iconv_close(cd);
  if (found < 6000) {
    std::cerr << "pinyin_table_generator: only " << found << " readings found in " << argv[1] << "\n";
    return 1;
  }

  std::ostringstream out;
  out << "// Generated by tools/pinyin_table_generator.cpp from the Unihan readings; do not edit.\n"
         "#include <cstdint>\n\nnamespace vm::pinyin_data {\n\n"
         "extern const char* const kSyllables[];\nextern const uint16_t kIndex[];\n\n"
         "// Index 0 is the empty reading.\nconst char* const kSyllables[] = {\"\"";
  for (size_t i = 0; i < syllables.size(); ++i) out << (i % 10 == 0 ? ",\n    " : ", ") << '"' << syllables[i] << '"';
  out << "};\n\n// Row-major over leads 0xB0..0xF7 and trails 0xA1..0xFE.\nconst uint16_t kIndex[] = {";
  for (size_t i = 0; i < index.size(); ++i) out << (i % 20 == 0 ? "\n    " : " ") << index[i] << ",";
  out << "\n};\n\n}  // namespace vm::pinyin_data\n";

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file.flush()) {
    std::cerr << "pinyin_table_generator: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
