// The block-wise UTF-8 conversion (sixteen ASCII bytes or four three-byte characters at a
// time) against the character-wise one, on every kind of sequence, at every place relative to
// the blocks, and across the pieces a file is read in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "core/encoding_conversion.h"
#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

void ExpectSameAsOneByOne(const std::string& utf8, const std::string& label) {
  const ConvertedText fast = ConvertToGb18030(utf8, NovelEncoding::Utf8);
  const ConvertedText reference = ConvertUtf8OneByOne(utf8);
  ASSERT_EQ(fast.text, reference.text) << label;
  ASSERT_EQ(fast.characters, reference.characters) << label;
  ASSERT_EQ(fast.invalid, reference.invalid) << label;
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  size_t invalid;  // what the character-wise rules count, pinned here
};

const std::vector<Utf8Case>& Cases() {
  static const std::vector<Utf8Case> cases = {
      {"hanzi", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6", 0},
      {"cjk punctuation and full-width blank", "\xE3\x80\x80\xE3\x80\x82\xEF\xBC\x8C", 0},
      {"line end between hanzi", "\xE4\xB8\xAD\r\n\xE6\x96\x87", 0},
      {"two-byte characters", "\xC3\xA9\xC2\xA2\xD0\x96", 0},
      {"four-byte character", "\xF0\x9F\x98\x80\xF0\xA0\x80\x80", 0},
      {"ext-a hanzi (four bytes in GB18030)", "\xE3\x90\x80\xE4\xB6\xB5", 0},
      {"overlong three-byte form", "\xE0\x80\x80", 3},
      {"overlong three-byte form below U+0800", "\xE0\x9F\xBF", 3},
      {"smallest valid three-byte", "\xE0\xA0\x80", 0},
      {"surrogate D800", "\xED\xA0\x80", 3},
      {"surrogate DFFF", "\xED\xBF\xBF", 3},
      {"last before the surrogates", "\xED\x9F\xBF", 0},
      {"first after the surrogates", "\xEE\x80\x80", 0},
      {"noncharacter FFFF", "\xEF\xBF\xBF", 0},
      {"overlong two-byte form", "\xC0\xAF\xC1\xBF", 4},
      {"lone continuation bytes", "\x80\xBF", 2},
      {"lead byte F5 and FF", "\xF5\x80\x80\x80\xFF", 5},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 4},
      {"three-byte lead cut by ASCII",
       "\xE4\xB8"
       "a",
       2},
      {"three-byte lead cut by a lead", "\xE4\xE4\xB8\xAD", 1},
      {"truncated at the end", "\xE4\xB8", 2},
      {"truncated four-byte at the end", "\xF0\x9F\x98", 3},
      {"zero byte", std::string("a\0b", 3), 0},
  };
  return cases;
}

TEST(Utf8BlockConversion, EveryCaseAtEveryPlaceInTheBlocksMatchesTheCharacterWiseConversion) {
  const std::string hanzi = "\xE4\xB8\xAD";
  for (const Utf8Case& c : Cases()) {
    EXPECT_EQ(ConvertUtf8OneByOne(c.bytes).invalid, c.invalid) << c.name;
    // Before it ASCII or hanzi for every offset within a block, after it a run that starts a
    // block of its own or does not.
    for (int before = 0; before < 16; ++before) {
      for (const std::string& filler : {std::string("x"), hanzi}) {
        std::string lead;
        for (int i = 0; i < before; ++i) lead += filler;
        for (const std::string& tail : {std::string(), std::string(20, 'y'), hanzi + hanzi + hanzi + hanzi + hanzi}) {
          ExpectSameAsOneByOne(lead + c.bytes + tail, std::string(c.name) + " after " + std::to_string(before));
          ExpectSameAsOneByOne(lead + c.bytes + c.bytes + tail, std::string(c.name) + " twice");
        }
      }
    }
  }
}

TEST(Utf8BlockConversion, RandomMixturesMatchTheCharacterWiseConversion) {
  std::vector<std::string> pieces;
  for (const Utf8Case& c : Cases()) pieces.push_back(c.bytes);
  for (const char* s : {"a", "\r\n", "\n", "\xE4\xB8\xAD", "\xE6\x96\x87", "\xE3\x80\x80", "\xEF\xBC\x8C"})
    pieces.emplace_back(s);
  std::mt19937 random(20261213);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 120);
    // Mostly hanzi and line ends, like a novel, with the odd bad sequence or raw byte.
    for (int i = 0; i < length; ++i) {
      const unsigned pick = random() % 100;
      if (pick < 55)
        text += "\xE4\xB8\xAD";
      else if (pick < 70)
        text += 'a';
      else if (pick < 95)
        text += pieces[random() % pieces.size()];
      else
        text += static_cast<char>(random() % 256);
    }
    ExpectSameAsOneByOne(text, "round " + std::to_string(round));
  }
}

// A file is converted a piece (1 MB) at a time: a character cut by a piece's end is joined
// with the rest, and a bad or truncated one counts as the character-wise rules count it.
TEST(Utf8BlockConversion, FilesReadInPiecesMatchTheCharacterWiseConversionOfTheWhole) {
  test::TempDir dir;
  constexpr size_t kPiece = size_t{1} << 20;
  for (const Utf8Case& c : Cases()) {
    for (size_t back = 0; back <= 3; ++back) {
      std::string text;
      while (text.size() + 3 <= kPiece - back) text += "\xE4\xB8\xAD";
      text.append(kPiece - back - text.size(), 'x');
      text += c.bytes;
      text += "\xE6\x96\x87\r\n";
      text += c.bytes;  // and once more at the very end
      const std::string path = dir.path() + "/piece.txt";
      ASSERT_TRUE(WriteFileAtomically(path, text));
      const int fd = ::open(path.c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      const std::optional<ConvertedText> read = ConvertUtf8File(fd, 0, text.size());
      ::close(fd);
      ASSERT_TRUE(read) << c.name;
      const ConvertedText reference = ConvertUtf8OneByOne(text);
      ASSERT_EQ(read->text, reference.text) << c.name << " back " << back;
      ASSERT_EQ(read->characters, reference.characters) << c.name;
      ASSERT_EQ(read->invalid, reference.invalid) << c.name;
    }
  }
}

}  // namespace
}  // namespace vm
