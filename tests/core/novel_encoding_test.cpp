#include "core/novel_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/encoding_conversion.h"
#include "core/encoding_detection.h"
#include "core/file_system.h"
#include "core/novel_file.h"
#include "session/novel_opening.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// An independent reference: glibc's iconv, whole input at once, failing on any error.
std::string Iconv(const std::string& in, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<size_t>(-1)) << from << " -> " << to;
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

// Literals are GB18030 at run time.
const std::string kSimplified =
    "第一章 风起\r\n　　天色渐暗，山间的风吹过竹林，发出沙沙的声响。少年背着书箱，走在回家的路上。\r\n"
    "第二章 云涌\r\n　　城里来了一位陌生的客人，他穿着青色的长袍，腰间挂着一把旧剑。“你是谁？”\r\n";
const std::string kTraditional =
    "第一章 風起\r\n　　天色漸暗，山間的風吹過竹林，發出沙沙的聲響。少年背著書箱，走在回家的路上。\r\n"
    "第二章 雲湧\r\n　　城裡來了一位陌生的客人，他穿著青色的長袍，腰間掛著一把舊劍。「你是誰？」\r\n";

std::string Repeat(const std::string& s, size_t atLeast) {
  std::string r;
  while (r.size() < atLeast) r += s;
  return r;
}

struct DetectCase {
  const char* name;
  std::string bytes;
  NovelEncoding expected;
  size_t bom;
};

std::vector<DetectCase> DetectCases() {
  const std::string utf8 = GbToUtf8(kSimplified);
  // GBK bytes that are, by chance, valid UTF-8 ("中文" in UTF-8 read as GBK is "涓枃"): a
  // whole first sample of them, then ordinary GBK text.
  const std::string gbkLookingLikeUtf8 =
      Repeat(Iconv("中文，", "UTF-8", "GB18030"), 70 * 1024) + Repeat(kSimplified, 300 * 1024);
  std::string utf8WithStrays = Repeat(utf8, 8 * 1024);
  utf8WithStrays.insert(100, "\xFF");
  utf8WithStrays.insert(2000, "\xC3(");
  return {
      {"GbkSimplified", kSimplified, NovelEncoding::Gbk, 0},
      {"GbkTraditional", Iconv(GbToUtf8(kTraditional), "GB18030", "UTF-8"), NovelEncoding::Gbk, 0},
      {"Utf8", utf8, NovelEncoding::Utf8, 0},
      {"Utf8Bom", "\xEF\xBB\xBF" + utf8, NovelEncoding::Utf8, 3},
      {"Utf16LeBom", "\xFF\xFE" + Iconv(kSimplified, "UTF-16LE", "GB18030"), NovelEncoding::Utf16Le, 2},
      {"Utf16BeBom", "\xFE\xFF" + Iconv(kSimplified, "UTF-16BE", "GB18030"), NovelEncoding::Utf16Be, 2},
      {"Utf16LeNoBom", Iconv(kSimplified, "UTF-16LE", "GB18030"), NovelEncoding::Utf16Le, 0},
      {"Utf16BeNoBom", Iconv(kSimplified, "UTF-16BE", "GB18030"), NovelEncoding::Utf16Be, 0},
      {"Big5Traditional", Iconv(GbToUtf8(kTraditional), "BIG5", "UTF-8"), NovelEncoding::Big5, 0},
      {"ShortGbk", "第一章", NovelEncoding::Gbk, 0},
      {"GbkWithAStrayZeroByte", std::string(100, 'a') + std::string("\0tail", 5), NovelEncoding::Gbk, 0},
      {"ShortUtf8", GbToUtf8("第一章"), NovelEncoding::Utf8, 0},
      {"Ascii", "Chapter 1\r\nIt was a dark night.\r\n", NovelEncoding::Gbk, 0},
      {"Empty", "", NovelEncoding::Gbk, 0},
      {"LargeUtf8SampledInsideCharacters", Repeat(utf8 + "x", 1 << 20), NovelEncoding::Utf8, 0},
      {"LargeBig5", Repeat(Iconv(GbToUtf8(kTraditional), "BIG5", "UTF-8"), 1 << 20), NovelEncoding::Big5, 0},
      {"GbkValidUtf8ForItsFirstKilobytes", gbkLookingLikeUtf8, NovelEncoding::Gbk, 0},
      {"Utf8WithInvalidSequences", utf8WithStrays, NovelEncoding::Utf8, 0},
  };
}

class DetectEncodingTest : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectEncodingTest, FindsTheEncoding) {
  const DetectCase& c = GetParam();
  DetectedEncoding d = DetectEncoding(c.bytes);
  EXPECT_EQ(EncodingName(d.encoding), std::string(EncodingName(c.expected)));
  EXPECT_EQ(d.bomLength, c.bom);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DetectEncodingTest, ::testing::ValuesIn(DetectCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConvertCase {
  const char* name;
  const char* iconvName;
  std::string prefix;
  std::string gb;
};

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

// Read through detection, every encoding gives exactly the GB18030 text.
TEST_P(ConvertTest, GivesTheGb18030Text) {
  const ConvertCase& c = GetParam();
  NovelReading r = ReadNovelText(c.prefix + Iconv(GbToUtf8(c.gb), c.iconvName, "UTF-8"), EncodingChoice::Auto);
  ASSERT_EQ(r.problem, NovelFileProblem::None);
  EXPECT_EQ(r.novel.text, c.gb);
  EXPECT_EQ(r.novel.invalid, 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConvertTest,
                         ::testing::Values(ConvertCase{"Gbk", "GB18030", "", kSimplified},
                                           ConvertCase{"Utf8", "UTF-8", "", kSimplified},
                                           ConvertCase{"Utf8Bom", "UTF-8", "\xEF\xBB\xBF", kSimplified},
                                           ConvertCase{"Utf16Le", "UTF-16LE", "\xFF\xFE", kSimplified},
                                           ConvertCase{"Utf16Be", "UTF-16BE", "\xFE\xFF", kSimplified},
                                           ConvertCase{"Utf16LeNoBom", "UTF-16LE", "", kSimplified},
                                           ConvertCase{"Big5", "BIG5", "", kTraditional}),
                         [](const auto& info) { return std::string(info.param.name); });

// The table-driven conversion against iconv over characters of every GB18030 form: ASCII,
// two-byte GBK, four-byte BMP (Latin, euro, Hangul) and four-byte beyond the BMP (emoji,
// CJK extension B).
TEST(ConvertToGb18030, MatchesIconvOnEveryKindOfCharacter) {
  const std::string utf8 =
      "ab\r\n\xC3\xA9\xE2\x82\xAC\xED\x95\x9C\xF0\x9F\x98\x80\xF0\xA0\x80\x80\xEF\xBF\xBD\xE4\xB8\xAD\xEF\xBC\x81"
      "\xC2\x80\xEF\xBF\xBF";
  const std::string expected = Iconv(utf8, "GB18030", "UTF-8");
  EXPECT_EQ(ConvertToGb18030(utf8, NovelEncoding::Utf8).text, expected);
  EXPECT_EQ(ConvertToGb18030(Iconv(utf8, "UTF-16LE", "UTF-8"), NovelEncoding::Utf16Le).text, expected);
  EXPECT_EQ(ConvertToGb18030(Iconv(utf8, "UTF-16BE", "UTF-8"), NovelEncoding::Utf16Be).text, expected);
}

// A large text is converted in two halves at once; the result is that of one pass, with
// invalid bytes and characters of every length around the cut.
TEST(ConvertToGb18030, LargeTextsConvertedInHalvesMatchOnePass) {
  const std::string piece = GbToUtf8(kSimplified) + "\xC3\xA9\xF0\x9F\x98\x80";
  std::string utf8 = Repeat(piece, 9 << 20);
  // Stray bytes between characters, around the middle where the cut falls.
  for (size_t at : {utf8.size() / 2 - 1, utf8.size() / 2, utf8.size() / 2 + 1, size_t{10}}) {
    while ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
    utf8.insert(at, "\xFF");
  }
  const std::string expected = Iconv(Repeat(piece, 9 << 20), "GB18030", "UTF-8");
  ConvertedText r = ConvertToGb18030(utf8, NovelEncoding::Utf8);
  EXPECT_EQ(r.invalid, 4u);
  // Every 0xFF became U+FFFD: taking those out leaves exactly the text.
  std::string withoutReplacements;
  for (size_t from = 0;;) {
    size_t at = r.text.find("\x84\x31\xA4\x37", from);
    withoutReplacements.append(r.text, from, at == std::string::npos ? std::string::npos : at - from);
    if (at == std::string::npos) break;
    from = at + 4;
  }
  EXPECT_TRUE(withoutReplacements == expected);
}

TEST(ConvertToGb18030, CountsInvalidSequencesAndShowsTheReplacementCharacter) {
  const std::string fffd = "\x84\x31\xA4\x37";
  struct Case {
    const char* name;
    std::string bytes;
    NovelEncoding encoding;
    std::string expected;
    size_t invalid;
  } cases[] = {
      {"Utf8StrayAndOverlong",
       "a\xFF"
       "b\xC0\xAF"
       "c\xE4\xB8",
       NovelEncoding::Utf8, "a" + fffd + "b" + fffd + fffd + "c" + fffd + fffd, 5},
      {"Utf8Surrogate", "\xED\xA0\x80", NovelEncoding::Utf8, fffd + fffd + fffd, 3},
      {"Utf16LoneSurrogateAndOddByte",
       std::string("\x3D\xD8"
                   "a\0"
                   "b",
                   5),
       NovelEncoding::Utf16Le, fffd + "a" + fffd, 2},
      {"Big5BadByte",
       "\xA4\xA4\xFF"
       "x",
       NovelEncoding::Big5, "中" + fffd + "x", 1},
  };
  for (const Case& c : cases) {
    ConvertedText r = ConvertToGb18030(c.bytes, c.encoding);
    EXPECT_EQ(r.text, c.expected) << c.name;
    EXPECT_EQ(r.invalid, c.invalid) << c.name;
  }
  GbCount gbk = CountInvalidGbk(
      "中\xFF"
      "a\x81");
  EXPECT_EQ(gbk.invalid, 2u);
  EXPECT_EQ(gbk.characters, 4u);
}

// Runs of ASCII and of two-byte characters are counted many bytes at a time: the counts are
// those of a walk character by character, wherever the runs begin and end and whatever
// stands between them (four-byte sequences, stray bytes, a lead byte at the very end).
TEST(CountInvalidGbk, CountsAsACharacterWalkDoes) {
  auto walk = [](std::string_view bytes) {
    GbCount c;
    for (size_t i = 0; i < bytes.size(); ++c.characters) {
      auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
      const unsigned b = at(i);
      const bool lead = b >= 0x81 && b <= 0xFE && i + 1 < bytes.size();
      const bool four = lead && i + 3 < bytes.size() && at(i + 1) >= 0x30 && at(i + 1) <= 0x39 && at(i + 2) >= 0x81 &&
                        at(i + 2) <= 0xFE && at(i + 3) >= 0x30 && at(i + 3) <= 0x39;
      if (b < 0x80) {
        i += 1;
      } else if (lead && at(i + 1) >= 0x40 && at(i + 1) <= 0xFE && at(i + 1) != 0x7F) {
        i += 2;
      } else if (four) {
        i += 4;
      } else {
        ++c.invalid;
        i += 1;
      }
    }
    return c;
  };
  // Pieces that make runs of every kind and the edges between them.
  const std::string pieces[] = {
      "a",    "\r\n",     "中文",     "\x81\x40", "\x81\x30\x81\x30", "\x80",
      "\xFF", "\x81\x7F", "\xFE\xFE", "\x81",     "abcdefghijklmnop", "中华人民共和国中华人民共和国"};
  std::mt19937 random(23);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t count = random() % 12;
    for (size_t k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    const GbCount expected = walk(text);
    const GbCount got = CountInvalidGbk(text);
    ASSERT_EQ(got.characters, expected.characters) << round;
    ASSERT_EQ(got.invalid, expected.invalid) << round;
  }
}

TEST(ResolveEncoding, AChoiceOverridesDetectionAndSkipsItsOwnMark) {
  const std::string utf8Bom = "\xEF\xBB\xBF" + GbToUtf8(kSimplified);
  EXPECT_EQ(ResolveEncoding(utf8Bom, EncodingChoice::Gbk).encoding, NovelEncoding::Gbk);
  EXPECT_EQ(ResolveEncoding(utf8Bom, EncodingChoice::Gbk).bomLength, 0u);
  EXPECT_EQ(ResolveEncoding(utf8Bom, EncodingChoice::Utf8).bomLength, 3u);
  EXPECT_EQ(ResolveEncoding("\xFE\xFF\x4E\x2D", EncodingChoice::Utf16).encoding, NovelEncoding::Utf16Be);
  EXPECT_EQ(ResolveEncoding(kSimplified, EncodingChoice::Big5).encoding, NovelEncoding::Big5);
  EXPECT_EQ(ParseEncodingChoice("UTF8"), EncodingChoice::Utf8);
  EXPECT_EQ(ParseEncodingChoice("gb18030"), EncodingChoice::Gbk);
  EXPECT_EQ(ParseEncodingChoice("latin1"), std::nullopt);
}

TEST(ReadNovelText, GbkIsKeptAsItIsAndManyInvalidCharactersAreReported) {
  NovelReading gbk = ReadNovelText(std::string(kSimplified + std::string("\0ta\0\0il", 8)), EncodingChoice::Auto);
  EXPECT_EQ(gbk.novel.text, kSimplified + std::string("tail"));  // zero bytes stand for nothing
  // In UTF-16 too: a zero character is left out, and the text goes on.
  NovelReading utf16 = ReadNovelText(
      Iconv("第1章\r\n", "UTF-16LE", "GB18030") + std::string("\0\0", 2) + Iconv("第2章\r\n", "UTF-16LE", "GB18030"),
      EncodingChoice::Auto);
  ASSERT_EQ(utf16.problem, NovelFileProblem::None);
  EXPECT_EQ(utf16.novel.text, "第1章\r\n第2章\r\n");
  EXPECT_EQ(EncodingStatusText(gbk.novel), "  GBK");

  // GBK read as UTF-8: nearly every character is invalid, and the status bar says so.
  NovelReading forced = ReadNovelText(std::string(kSimplified), EncodingChoice::Utf8);
  ASSERT_EQ(forced.problem, NovelFileProblem::None);
  EXPECT_GT(forced.novel.invalid, 50u);
  EXPECT_NE(EncodingStatusText(forced.novel).find("%无法识别)"), std::string::npos);
  EXPECT_EQ(EncodingStatusText(forced.novel).substr(0, 7), "  UTF-8");

  // UTF-16 is text; a program is not, in any encoding.
  EXPECT_EQ(ReadNovelText(Iconv(kSimplified, "UTF-16LE", "GB18030"), EncodingChoice::Auto).problem,
            NovelFileProblem::None);
  std::string binary(4096, '\x01');
  for (size_t i = 0; i < binary.size(); i += 3) binary[i] = '\0';
  EXPECT_EQ(ReadNovelText(binary, EncodingChoice::Auto).problem, NovelFileProblem::NotText);
  EXPECT_EQ(ReadNovelText(binary, EncodingChoice::Utf16).problem, NovelFileProblem::NotText);
  EXPECT_EQ(ReadNovelText(std::string(), EncodingChoice::Auto).problem, NovelFileProblem::Empty);
  EXPECT_EQ(ReadNovelText(std::nullopt, EncodingChoice::Auto).problem, NovelFileProblem::Unreadable);
}

// Large files are judged by samples read from the file before the whole is read; the text
// is the same as when the bytes are read first.
TEST(ReadNovelFile, LargeFilesInEveryEncodingGiveTheGb18030Text) {
  test::TempDir dir;
  const std::string simplified = Repeat(kSimplified, 5 << 20);
  // Past 8 MB of UTF-8 it is converted on two threads, a megabyte piece at a time.
  const std::string longer = Repeat(kSimplified, 7 << 20);
  const std::string traditional = Repeat(kTraditional, 5 << 20);
  struct Case {
    const char* name;
    std::string bytes;
    const std::string& gb;
    NovelEncoding encoding;
  } cases[] = {
      {"gbk", simplified, simplified, NovelEncoding::Gbk},
      {"utf8", "\xEF\xBB\xBF" + GbToUtf8(simplified), simplified, NovelEncoding::Utf8},
      {"utf8TwoThreads", GbToUtf8(longer), longer, NovelEncoding::Utf8},
      {"utf16be", Iconv(simplified, "UTF-16BE", "GB18030"), simplified, NovelEncoding::Utf16Be},
      {"big5", Iconv(GbToUtf8(traditional), "BIG5", "UTF-8"), traditional, NovelEncoding::Big5},
  };
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/" + c.name + ".txt";
    ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
    NovelReading r = ReadNovelFile(path, EncodingChoice::Auto);
    ASSERT_EQ(r.problem, NovelFileProblem::None) << c.name;
    EXPECT_EQ(r.novel.encoding, c.encoding) << c.name;
    EXPECT_TRUE(r.novel.text == c.gb) << c.name;
  }
}

// Every line end is read as CR LF, in every encoding and also past the size where a file is
// judged by samples; the status text says what the file held.
TEST(ReadNovelFile, LineEndsAreReadAsCrLf) {
  test::TempDir dir;
  const std::string crLf = "第一章 甲\r\n　　正文。\r\n\r\n第二章 乙\r\n　　又一行。\r\n";
  const std::string big = Repeat(crLf, 5 << 20);
  auto ends = [](const std::string& text, const char* lineEnd) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        out += lineEnd;
        ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const std::string& gb;
    const char* status;
  } cases[] = {
      {"gbkLf", ends(crLf, "\n"), crLf, "  GBK LF"},
      {"gbkCr", ends(crLf, "\r"), crLf, "  GBK CR"},
      {"gbkCrLf", crLf, crLf, "  GBK"},
      {"mixedMostlyCrLf", crLf + "尾\n", crLf + "尾\r\n", "  GBK"},
      {"endsWithLoneCr", "甲\r\n乙\r", "甲\r\n乙\r\n", "  GBK"},
      {"utf8Lf", GbToUtf8(ends(crLf, "\n")), crLf, "  UTF-8 LF"},
      {"utf16leCr", "\xFF\xFE" + Iconv(ends(crLf, "\r"), "UTF-16LE", "GB18030"), crLf, "  UTF-16LE CR"},
      {"largeGbkLf", ends(big, "\n"), big, "  GBK LF"},
      {"largeUtf8Lf", GbToUtf8(ends(big, "\n")), big, "  UTF-8 LF"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.path() + "/" + c.name + ".txt";
    ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
    NovelReading r = ReadNovelFile(path, EncodingChoice::Auto);
    ASSERT_EQ(r.problem, NovelFileProblem::None) << c.name;
    EXPECT_TRUE(r.novel.text == c.gb) << c.name;
    EXPECT_EQ(EncodingStatusText(r.novel), c.status) << c.name;
  }
}

// Line ends are judged many bytes at a time: a lone CR or LF is found wherever it stands
// against those blocks, also beside a CR LF cut by a block's edge, and a text of CR LF only is
// left as it is.
TEST(MendLineEnds, FindsALoneBreakAtEveryPlace) {
  auto mendOneByOne = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        out += "\r\n";
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        out += text[i];
      }
    }
    return out;
  };
  for (size_t crLfAt = 0; crLfAt + 2 <= 40; ++crLfAt) {
    std::string crLf(40, 'a');
    crLf.replace(crLfAt, 2, "\r\n");
    std::string same = crLf;
    EXPECT_EQ(MendLineEnds(same), LineEnds::CrLf);
    EXPECT_EQ(same, crLf) << crLfAt;
    for (size_t loneAt = 0; loneAt < 40; ++loneAt) {
      if (loneAt == crLfAt || loneAt == crLfAt + 1) continue;
      for (char lone : {'\r', '\n'}) {
        std::string text = crLf;
        text[loneAt] = lone;
        const std::string expected = mendOneByOne(text);
        MendLineEnds(text);
        EXPECT_EQ(text, expected) << "CR LF at " << crLfAt << ", lone " << int(lone) << " at " << loneAt;
      }
    }
  }
}

// What is no regular file is refused at once: a named pipe with no writer does not hold the
// opening, a folder is no novel.
TEST(ReadNovelFile, OnlyRegularFilesAreRead) {
  test::TempDir dir;
  const std::string pipe = dir.path() + "/pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomically(dir.path() + "/empty.txt", ""));
  const std::pair<std::string, NovelFileProblem> cases[] = {
      {dir.path() + "/missing.txt", NovelFileProblem::Unreadable},
      {pipe, NovelFileProblem::NotRegularFile},
      {dir.path(), NovelFileProblem::NotRegularFile},
      {"/dev/zero", NovelFileProblem::NotRegularFile},
      {dir.path() + "/empty.txt", NovelFileProblem::Empty},
  };
  for (const auto& [path, problem] : cases)
    EXPECT_EQ(ReadNovelFile(path, EncodingChoice::Auto).problem, problem) << path;
}

}  // namespace
}  // namespace vm
