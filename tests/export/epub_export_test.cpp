#include "export/epub_export.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "export/epub_grouping.h"
#include "export/epub_lists.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

TEST(EpubTextTest, XmlTextEscapesAndReplacesWhatXmlCannotCarry) {
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    std::string gb, xml;
    size_t replaced;
  } cases[] = {
      {"a&b<c>d\"e", "a&amp;b&lt;c&gt;d&quot;e", 0},
      {"x\x01y\x1Fz\tw\r\n", "x" + replacement + "y" + replacement + "z\tw\r\n", 2},
      {"甲&乙", GbToUtf8("甲") + "&amp;" + GbToUtf8("乙"), 0},
      // A stray lead byte before "<" cannot take it out of the escaping.
      {"\x81<", GbToUtf8("\x81") + "&lt;", 0},
      // U+FFFF (GB18030 84 31 A4 39) is no XML character either; U+FFFD itself stays.
      {"a\x84\x31\xA4\x39"
       "b",
       "a" + replacement + "b", 1},
      {"\x84\x31\xA4\x37", replacement, 0},
  };
  for (const auto& c : cases) {
    std::string out, scratch;
    EXPECT_EQ(AppendXml(out, c.gb, scratch), c.replaced) << c.gb;
    EXPECT_EQ(out, c.xml) << c.gb;
  }
  EXPECT_EQ(XmlText("\x81<").find('<'), std::string::npos);
}

TEST(EpubTextTest, ParagraphsAreTheReadersLines) {
  const std::vector<std::string> none;
  EXPECT_EQ(
      EpubParagraphs("第1章 甲\r\n　　一。\r\n\r\n  二。    三。\r\n", "第1章 甲", none, ConversionMode::Unchanged),
      (std::vector<std::string>{"一。", "二。", "三。"}));
  // Two full-width spaces end a line as on the page; one inside a line stays itself.
  EXPECT_EQ(EpubParagraphs("　　居大國之　，爲　　下。\r\n", "", none, ConversionMode::Unchanged),
            (std::vector<std::string>{"居大國之　，爲", "下。"}));
  // The heading goes wherever it stands, as on the page; junk phrases go after the layout.
  EXPECT_EQ(EpubParagraphs("第1章 甲\r\n　　一广告。\r\n广告\r\n", "第1章 甲", {"广告"}, ConversionMode::Unchanged),
            (std::vector<std::string>{"一。"}));
  EXPECT_TRUE(EpubParagraphs("第2卷 夏\r\n", "第2卷 夏", none, ConversionMode::Unchanged).empty());
}

TEST(EpubBookTest, NamesFromTheFileOrTheSettings) {
  const struct {
    const char *file, *stored, *title, *author;
  } cases[] = {
      {"《书名》作者.txt", "", "书名", "作者"},
      {"《书名》-作者.TXT", "", "书名", "作者"},
      {"书名-作者.txt", "", "书名", "作者"},
      {"书名 - 作者：某人.txt", "", "书名", "某人"},
      {"《书名》.txt", "", "书名", ""},
      {"书名.txt", "", "书名", ""},
      {"书名", "", "书名", ""},
      {"《书名》作者.txt", "设定的名字", "设定的名字", "作者"},
  };
  for (const auto& c : cases) {
    const BookNames names = BookNamesFor(c.file, c.stored);
    EXPECT_EQ(names.title, c.title) << c.file;
    EXPECT_EQ(names.author, c.author) << c.file;
  }
}

TEST(EpubBookTest, IdentifierFollowsTheText) {
  const std::string id = BookIdentifier("第1章 甲\r\n", ConversionMode::Unchanged);
  EXPECT_EQ(id.size(), std::string("urn:uuid:").size() + 36);
  EXPECT_EQ(id.rfind("urn:uuid:", 0), 0u);
  EXPECT_EQ(BookIdentifier("第1章 甲\r\n", ConversionMode::Unchanged), id);
  EXPECT_NE(BookIdentifier("第1章 乙\r\n", ConversionMode::Unchanged), id);
  EXPECT_NE(BookIdentifier("第1章 甲\r\n", ConversionMode::Traditional), id);
}

TEST(EpubBookTest, LanguageFollowsTheScriptAfterTheConversion) {
  struct Case {
    ConversionMode conversion;
    TextScript script;
    const char* tag;
  };
  const Case cases[] = {
      {ConversionMode::Simplified, TextScript::Traditional, "zh-Hans"},
      {ConversionMode::Traditional, TextScript::Simplified, "zh-Hant"},
      {ConversionMode::Unchanged, TextScript::Simplified, "zh-Hans"},
      {ConversionMode::Unchanged, TextScript::Traditional, "zh-Hant"},
      {ConversionMode::Unchanged, TextScript::Mixed, "zh"},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageTagFor(c.conversion, c.script), c.tag);
}

TEST(EpubTextTest, TargetNamesAndStylesheet) {
  const std::pair<const char*, const char*> targets[] = {
      {"/home/a/《书》-某.txt", "/home/a/《书》-某.epub"},
      {"/home/a/BOOK.TXT", "/home/a/BOOK.epub"},
      {"/home/a.b/novel", "/home/a.b/novel.epub"},
  };
  for (const auto& [novel, book] : targets) EXPECT_EQ(EpubTargetFor(novel), book);
  EXPECT_EQ(WithEpubExtension("/x/book"), "/x/book.epub");
  EXPECT_EQ(WithEpubExtension("/x/book.zip"), "/x/book.zip");
  EXPECT_NE(EpubStylesheet(2).find("line-height: 2;"), std::string::npos);
  EXPECT_NE(EpubStylesheet(0).find("line-height: 1.5;"), std::string::npos);
  EXPECT_NE(EpubStylesheet(1.5f).find("text-indent: 2em"), std::string::npos);
}

class CancelAt final : public EpubProgress {
 public:
  explicit CancelAt(int at) : at_(at) {}
  bool Advance(int done, int count) override {
    last = done;
    total = count;
    return done < at_;
  }
  int last = 0, total = 0;

 private:
  int at_;
};

class EpubExportTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeChapters(100); }
  void MakeChapters(int count) {
    tree_.AddRoot("正文");
    for (int c = 1; c <= count; ++c) {
      const int64_t position = static_cast<int64_t>(text_.size()) + 1;
      text_ += "第" + std::to_string(c) + "章 题\r\n　　文。\r\n";
      tree_.AddChild(0, "第" + std::to_string(c) + "章 题", position);
    }
  }
  EpubResult Export(const std::string& target, EpubProgress* progress) {
    return ExportEpub(target, tree_, text_, "直接分页", store_, EpubMetadata{"书", "某", {}, {}}, EpubOptions{},
                      progress);
  }
  test::TempDir dir_;
  ChapterTree tree_;
  std::string text_;
  PageStore store_{dir_.path() + "/Temp.edb"};
};

TEST_F(EpubExportTest, ProgressReachesTheEndAndCancelLeavesNoFile) {
  const std::string target = dir_.path() + "/book.epub";
  CancelAt never(1 << 30);
  EpubResult done = Export(target, &never);
  EXPECT_EQ(done.status, EpubResult::Status::Written);
  EXPECT_EQ(done.documents, 1);
  EXPECT_EQ(done.entries, 100);
  EXPECT_EQ(never.last, never.total);
  ASSERT_TRUE(RemoveFile(target));

  CancelAt early(40);
  EpubResult cancelled = Export(target, &early);
  EXPECT_EQ(cancelled.status, EpubResult::Status::Cancelled);
  EXPECT_FALSE(EpubFailureMessage(cancelled, target).empty());
  EXPECT_EQ(ListFiles(dir_.path()), std::vector<std::string>{});
}

// Every entry of a package, by name: its bytes and whether it was stored rather than deflated.
struct PackageEntry {
  std::string bytes;
  bool stored = false;
};
std::map<std::string, PackageEntry> ReadPackage(const std::string& path) {
  std::map<std::string, PackageEntry> entries;
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) return entries;
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
    char name[256];
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK)
      break;
    PackageEntry& entry = entries[name];
    entry.stored = info.compression_method == 0;
    entry.bytes.resize(static_cast<size_t>(info.uncompressed_size));
    const int read = unzReadCurrentFile(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
    entry.bytes.resize(read < 0 ? 0 : static_cast<size_t>(read));
    if (unzCloseCurrentFile(zip) != UNZ_OK) entry.bytes = "CRC error";
  }
  unzClose(zip);
  return entries;
}

// The navigation's links, in order ("text/d1.xhtml#c1").
std::vector<std::string> NavLinks(const std::string& nav) {
  std::vector<std::string> links;
  const std::string open = "<a href=\"";
  for (size_t at = nav.find(open); at != std::string::npos; at = nav.find(open, at)) {
    at += open.size();
    links.push_back(nav.substr(at, nav.find('"', at) - at));
  }
  return links;
}

// The NCX's targets in order, checking that its play order counts 1, 2, 3, … along them.
std::vector<std::string> NcxTargets(const std::string& ncx) {
  std::vector<std::string> targets;
  const std::string play = "playOrder=\"", src = "<content src=\"";
  for (size_t at = ncx.find(play); at != std::string::npos; at = ncx.find(play, at)) {
    at += play.size();
    EXPECT_EQ(ncx.substr(at, ncx.find('"', at) - at), std::to_string(targets.size() + 1));
    const size_t from = ncx.find(src, at) + src.size();
    targets.push_back(ncx.substr(from, ncx.find('"', from) - from));
  }
  return targets;
}

// The NCX lists every entry of a small book; a large one's lists the first chapter of each
// document.
void ExpectNcxFollowsTheNavigation(const std::map<std::string, PackageEntry>& package) {
  const std::vector<std::string> links = NavLinks(package.at("OEBPS/nav.xhtml").bytes);
  std::vector<std::string> expected;
  std::string lastDocument;
  for (const std::string& link : links) {
    const std::string document = link.substr(0, link.find('#'));
    if (links.size() <= static_cast<size_t>(kNcxEveryEntryUpTo) || document != lastDocument) expected.push_back(link);
    lastDocument = document;
  }
  EXPECT_EQ(NcxTargets(package.at("OEBPS/toc.ncx").bytes), expected);
}

// The part of a document from the heading with id `id` (found from `from` on) to the next
// heading or the end; `from` is moved past it.
std::string ChapterIn(const std::string& document, const std::string& id, size_t& from) {
  const size_t at = document.find(" id=\"" + id + "\">", from);
  if (at == std::string::npos) return {};
  from = at + 1;
  const size_t next = document.find(" id=\"c", at + 1);
  const size_t end = next == std::string::npos ? document.find("</body>") : document.rfind("<h", next);
  return document.substr(document.rfind("<h", at), end - document.rfind("<h", at));
}

// Each navigation link leads to the document holding its chapter, where the chapter stands
// whole from its heading; every member but "mimetype" is deflated; the spine reads the title
// page, then the documents in order. Returns the documents' count.
void ExpectChaptersWholeWhereTheNavigationLeads(const std::string& target, int chapters,
                                                const std::function<std::string(int)>& heading,
                                                const std::function<std::string(int)>& lastLine) {
  const std::map<std::string, PackageEntry> package = ReadPackage(target);
  ASSERT_EQ(package.count("mimetype"), 1u);
  for (const auto& [name, entry] : package) EXPECT_EQ(entry.stored, name == "mimetype") << name;
  const std::vector<std::string> links = NavLinks(package.at("OEBPS/nav.xhtml").bytes);
  ASSERT_EQ(links.size(), static_cast<size_t>(chapters));
  std::map<std::string, size_t> searchedTo;  // chapters follow each other within a document
  for (int c = 1; c <= chapters; ++c) {
    const std::string& link = links[static_cast<size_t>(c - 1)];
    const size_t hash = link.find('#');
    ASSERT_NE(hash, std::string::npos) << link;
    EXPECT_EQ(link.substr(hash + 1), "c" + std::to_string(c));
    const auto document = package.find("OEBPS/" + link.substr(0, hash));
    ASSERT_NE(document, package.end()) << link;
    const std::string chapter = ChapterIn(document->second.bytes, "c" + std::to_string(c), searchedTo[document->first]);
    EXPECT_EQ(chapter.rfind("<h1 id=\"c" + std::to_string(c) + "\">" + GbToUtf8(heading(c)) + "</h1>", 0), 0u) << link;
    EXPECT_NE(chapter.find(GbToUtf8(lastLine(c))), std::string::npos) << link;
    if (c < chapters) {
      EXPECT_EQ(chapter.find(GbToUtf8(heading(c + 1))), std::string::npos) << link;
    }
  }
  std::string spine = "<itemref idref=\"titlepage\"/>\n";
  int documents = 0;
  while (package.count("OEBPS/text/d" + std::to_string(documents + 1) + ".xhtml") == 1)
    spine += "<itemref idref=\"d" + std::to_string(++documents) + "\"/>\n";
  EXPECT_EQ(package.size(), static_cast<size_t>(documents) + 7) << "mimetype, container, stylesheet, title page, "
                                                                   "navigation, NCX, package document";
  EXPECT_NE(package.at("OEBPS/content.opf").bytes.find(spine), std::string::npos);
  ExpectNcxFollowsTheNavigation(package);
}

// A novel of many tiny chapters makes a few documents, and every chapter is listed.
class EpubExportOfManyChaptersTest : public EpubExportTest {
 protected:
  void SetUp() override { MakeChapters(65600); }
};

TEST_F(EpubExportOfManyChaptersTest, TinyChaptersShareDocumentsAndAllAreListed) {
  const std::string target = dir_.path() + "/book.epub";
  EpubResult done = Export(target, nullptr);
  ASSERT_EQ(done.status, EpubResult::Status::Written);
  EXPECT_EQ(done.entries, 65600);
  // Each document but the last is full but for less than a chapter.
  const int full = static_cast<int>((text_.size() + kDocumentTextBytes - 1) / kDocumentTextBytes);
  EXPECT_GE(done.documents, full);
  EXPECT_LE(done.documents, full + 1);
  ExpectChaptersWholeWhereTheNavigationLeads(
      target, 65600, [](int c) { return "第" + std::to_string(c) + "章 题"; }, [](int) { return "文。"; });
}

// Chapters of many sizes are made by several threads: each stays whole in its document.
class EpubExportOfMixedChaptersTest : public EpubExportTest {
 protected:
  void SetUp() override {
    tree_.AddRoot("正文");
    for (int c = 1; c <= kChapters; ++c) {
      const int64_t position = static_cast<int64_t>(text_.size()) + 1;
      text_ += Heading(c) + "\r\n";
      for (int l = 0; l < Lines(c); ++l)
        text_ += "　　第" + std::to_string(c) + "章的第" + std::to_string(l) + "行。\r\n";
      tree_.AddChild(0, Heading(c), position);
    }
  }
  static std::string Heading(int c) { return "第" + std::to_string(c) + "章 题" + std::to_string(c); }
  static int Lines(int c) { return c % 7 == 0 ? 400 : c % 3 == 0 ? 40 : 1; }
  static std::string LastLine(int c) {
    return "第" + std::to_string(c) + "章的第" + std::to_string(Lines(c) - 1) + "行。";
  }
  static constexpr int kChapters = 3000;
};

TEST_F(EpubExportOfMixedChaptersTest, EveryChapterIsWholeInTheDocumentItsEntryNames) {
  const std::string target = dir_.path() + "/book.epub";
  const EpubResult done = Export(target, nullptr);
  ASSERT_EQ(done.status, EpubResult::Status::Written);
  EXPECT_GT(done.documents, 20);
  ExpectChaptersWholeWhereTheNavigationLeads(target, kChapters, Heading, LastLine);
}

// Cancelled while documents are with the workers and the lists are being made: the export
// stops, its threads end, and nothing is left in the folder.
TEST_F(EpubExportOfMixedChaptersTest, CancelWithDocumentsUnderWayLeavesNoFile) {
  const std::string target = dir_.path() + "/book.epub";
  CancelAt late(kChapters - 100);
  EXPECT_EQ(Export(target, &late).status, EpubResult::Status::Cancelled);
  EXPECT_EQ(ListFiles(dir_.path()), std::vector<std::string>{});
}

// Chapters of an ordinary size go some ten to a document: 200 of them make about a dozen
// documents, none past its share unless a single chapter is.
class EpubExportOfOrdinaryChaptersTest : public EpubExportTest {
 protected:
  void SetUp() override {
    tree_.AddRoot("正文");
    for (int c = 1; c <= 200; ++c) {
      const size_t start = text_.size();
      text_ += Heading(c) + "\r\n";
      // 8 to 12 KB, and one chapter past a document's share.
      const size_t size = c == 77 ? 300 * 1024 : (8 + c % 5) * 1024;
      while (text_.size() - start < size) text_ += "　　" + std::string(60, 'a' + c % 26) + "。\r\n";
      text_ += "　　" + LastLine(c) + "\r\n";
      tree_.AddChild(0, Heading(c), static_cast<int64_t>(start) + 1);
      sizes_.push_back(text_.size() - start);
    }
  }
  static std::string Heading(int c) { return "第" + std::to_string(c) + "章 平常"; }
  static std::string LastLine(int c) { return "第" + std::to_string(c) + "章完。"; }
  std::vector<size_t> sizes_;
};

TEST_F(EpubExportOfOrdinaryChaptersTest, TwoHundredChaptersMakeAboutADozenDocuments) {
  const std::string target = dir_.path() + "/book.epub";
  const EpubResult done = Export(target, nullptr);
  ASSERT_EQ(done.status, EpubResult::Status::Written);
  EXPECT_GE(done.documents, 10);
  EXPECT_LE(done.documents, 16);
  ExpectChaptersWholeWhereTheNavigationLeads(target, 200, Heading, LastLine);
  // The novel's text a document holds: the long chapter alone, the others within the share.
  const std::map<std::string, PackageEntry> package = ReadPackage(target);
  std::map<std::string, size_t> textOf;
  std::map<std::string, int> chaptersOf;
  const std::vector<std::string> links = NavLinks(package.at("OEBPS/nav.xhtml").bytes);
  for (size_t k = 0; k < links.size(); ++k) {
    const std::string document = links[k].substr(0, links[k].find('#'));
    textOf[document] += sizes_[k];
    ++chaptersOf[document];
  }
  for (const auto& [document, bytes] : textOf) {
    if (chaptersOf[document] > 1) {
      EXPECT_LE(bytes, kDocumentTextBytes) << document;
    }
  }
  EXPECT_EQ(chaptersOf[links[76].substr(0, links[76].find('#'))], 1);
}

TEST_F(EpubExportTest, TargetThatIsAFolderIsRefused) {
  EpubResult result = Export(dir_.path(), nullptr);
  EXPECT_EQ(result.status, EpubResult::Status::WriteFailed);
  EXPECT_NE(EpubFailureMessage(result, dir_.path()).find("目标是一个文件夹"), std::string::npos);
}

TEST_F(EpubExportTest, TreeWithoutPagesWritesNothing) {
  ChapterTree empty;
  empty.AddRoot("正文");
  const std::string target = dir_.path() + "/book.epub";
  EpubResult result = ExportEpub(target, empty, text_, "直接分页", store_, {}, {});
  EXPECT_EQ(result.status, EpubResult::Status::EmptyTree);
  EXPECT_FALSE(FileExists(target));
}

}  // namespace
}  // namespace vm
