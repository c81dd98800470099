// velmoratxt-cli epub: the package it writes is opened again and held against what `toc` and
// `page` print for the same novel.
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"
#include "test_support/cli_run.h"
#include "test_support/read_only_dir.h"
#include "test_support/temp_dir.h"
#include "view/chinese_conversion.h"

namespace vm {
namespace {

using test::CliRun;

struct ZipEntry {
  std::string name;
  int method = -1;  // 0 stored, 8 deflated
  std::string bytes;
};

// Every entry of the zip at `path`, in the order they are stored; empty when it is no zip.
std::vector<ZipEntry> ReadZip(const std::string& path) {
  std::vector<ZipEntry> entries;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return entries;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    ZipEntry e{name, static_cast<int>(info.compression_method), {}};
    if (unzOpenCurrentFile(zip) != UNZ_OK) break;
    char buf[1 << 15];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) e.bytes.append(buf, static_cast<size_t>(n));
    const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;  // checks the CRC
    EXPECT_TRUE(crcOk) << e.name;
    entries.push_back(std::move(e));
  }
  unzClose(zip);
  return entries;
}

const ZipEntry* Find(const std::vector<ZipEntry>& entries, const std::string& name) {
  for (const ZipEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// The package is UTF-8 and the program's text primitives walk GB18030, so the tests handle
// its texts byte by byte.
std::string U(const char* gb) { return GbToUtf8(gb); }

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  std::string out;
  size_t at = 0, hit;
  while ((hit = s.find(from, at)) != std::string::npos) {
    out.append(s, at, hit - at);
    out += to;
    at = hit + from.size();
  }
  return out + s.substr(at);
}

std::vector<std::string> Split(const std::string& s, char separator) {
  std::vector<std::string> out;
  size_t at = 0, hit;
  while ((hit = s.find(separator, at)) != std::string::npos) {
    out.push_back(s.substr(at, hit - at));
    at = hit + 1;
  }
  out.push_back(s.substr(at));
  return out;
}

std::string Unescape(std::string s) {
  for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
    s = ReplaceAll(s, from, to);
  return s;
}

// The texts between `open` and `close`, in order (UTF-8, unescaped).
std::vector<std::string> Between(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = text.find(open, at)) != std::string::npos) {
    at += open.size();
    size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    out.push_back(Unescape(text.substr(at, end - at)));
    at = end + close.size();
  }
  return out;
}

struct NavEntry {
  std::string file;
  std::string label;
  int depth;  // 0 for the top level
};

// The links of nav.xhtml with the depth of the list each stands in.
std::vector<NavEntry> NavEntries(const std::string& nav) {
  std::vector<NavEntry> out;
  int depth = -1;
  const std::string link = "<a href=\"text/";
  for (size_t i = 0; i < nav.size();) {
    if (nav.compare(i, 4, "<ol>") == 0) {
      ++depth;
      i += 4;
    } else if (nav.compare(i, 5, "</ol>") == 0) {
      --depth;
      i += 5;
    } else if (nav.compare(i, link.size(), link) == 0) {
      size_t quote = nav.find('"', i + link.size());
      size_t end = nav.find("</a>", quote);
      out.push_back({nav.substr(i + link.size(), quote - i - link.size()),
                     Unescape(nav.substr(quote + 2, end - quote - 2)), depth});
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

struct TocItem {
  int index, parent;
  std::string text;  // UTF-8
};

std::vector<TocItem> ParseToc(const std::string& out) {
  std::vector<TocItem> items;
  for (const std::string& line : Split(out, '\n')) {
    std::vector<std::string> f = Split(line, '\t');
    if (f.size() == 3) items.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2]});
  }
  return items;
}

// Text without any blank, as the page view would show it: ASCII and ideographic spaces, CR
// and LF taken out (UTF-8).
std::string Ink(std::string_view utf8) {
  std::string s(utf8);
  for (const char* blank : {" ", "\xE3\x80\x80", "\r", "\n", "\t"}) s = ReplaceAll(s, blank, "");
  return s;
}

// Every file the package's spine reads after the title page, in order.
std::vector<std::string> SpineFiles(const std::vector<ZipEntry>& entries) {
  const ZipEntry* opf = Find(entries, "OEBPS/content.opf");
  if (!opf) return {};
  std::vector<std::string> files;
  for (const std::string& id : Between(opf->bytes, "<itemref idref=\"", "\""))
    if (id != "titlepage") files.push_back(id + ".xhtml");
  return files;
}

// The document that holds chapter `item` ("d2.xhtml"), and the chapter's XHTML: from its
// heading, which carries the id "cN", to the next chapter's heading or the document's end.
struct Chapter {
  std::string file;
  std::string xhtml;
};
Chapter ChapterOf(const std::vector<ZipEntry>& entries, int item) {
  const std::string id = " id=\"c" + std::to_string(item) + "\">";
  for (const ZipEntry& e : entries) {
    if (e.name.rfind("OEBPS/text/", 0) != 0) continue;
    const size_t at = e.bytes.find(id);
    if (at == std::string::npos) continue;
    const size_t start = e.bytes.rfind("<h", at);
    const size_t next = e.bytes.find(" id=\"c", at + id.size());
    const size_t end = next == std::string::npos ? e.bytes.find("</body>") : e.bytes.rfind("<h", next);
    return {e.name.substr(std::string("OEBPS/text/").size()), e.bytes.substr(start, end - start)};
  }
  return {};
}

class CliEpubTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string novel_ = dir_.path() + "/《春秋》-张三.txt";
  std::string book_ = dir_.path() + "/book.epub";

  // A preface, two volumes with chapters, a volume with text of its own, and the novel's own
  // markup characters.
  void SetUp() override {
    ASSERT_TRUE(WriteFileAtomically(novel_,
                                    "前言第一行\r\n　　前言第二行\r\n"
                                    "第1卷 春\r\n卷首语。\r\n"
                                    "第1章 甲\r\n　　甲文&<b>一</b>。\r\n\r\n　　甲文\"二\"。\r\n"
                                    "第2章 乙\r\n　　乙文。    又一段。\r\n"
                                    "第2卷 夏\r\n第3章 丙\r\n　　丙文。\r\n"));
  }

  CliRun Cli(const std::vector<std::string>& args) { return test::RunCli(args, dir_.path()); }
  std::string Utf8Novel() const { return GbToUtf8(novel_); }
};

TEST_F(CliEpubTest, PackageIsAnEpubWithTheNovelsNameAndAuthor) {
  CliRun run = Cli({"epub", Utf8Novel(), book_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::vector<ZipEntry> entries = ReadZip(book_);
  ASSERT_FALSE(entries.empty());
  // The mimetype first, stored, with nothing else in it.
  EXPECT_EQ(entries[0].name, "mimetype");
  EXPECT_EQ(entries[0].method, 0);
  EXPECT_EQ(entries[0].bytes, "application/epub+zip");
  const std::string raw = ReadFileBytes(book_).value_or("");
  EXPECT_EQ(raw.substr(30, 28), "mimetypeapplication/epub+zip");  // no extra field in between
  const ZipEntry* container = Find(entries, "META-INF/container.xml");
  ASSERT_NE(container, nullptr);
  EXPECT_NE(container->bytes.find("full-path=\"OEBPS/content.opf\""), std::string::npos);
  const ZipEntry* opf = Find(entries, "OEBPS/content.opf");
  ASSERT_NE(opf, nullptr);
  EXPECT_EQ(Between(opf->bytes, "<dc:title>", "</dc:title>"), std::vector<std::string>{U("春秋")});
  EXPECT_EQ(Between(opf->bytes, "<dc:creator>", "</dc:creator>"), std::vector<std::string>{U("张三")});
  // A simplified text; "zh" only where the conversion library that tells them apart is missing.
  EXPECT_EQ(Between(opf->bytes, "<dc:language>", "</dc:language>"),
            std::vector<std::string>{ConversionLibraryError().empty() ? "zh-Hans" : "zh"});
  ASSERT_NE(Find(entries, "OEBPS/toc.ncx"), nullptr);
  ASSERT_NE(Find(entries, "OEBPS/style.css"), nullptr);
  // Every member but the mimetype is deflated.
  for (size_t k = 1; k < entries.size(); ++k) EXPECT_EQ(entries[k].method, 8) << entries[k].name;
  // The title page comes first and names the book and its author.
  EXPECT_EQ(Between(opf->bytes, "<itemref idref=\"", "\"").front(), "titlepage");
  const ZipEntry* titlePage = Find(entries, "OEBPS/title.xhtml");
  ASSERT_NE(titlePage, nullptr);
  EXPECT_NE(titlePage->bytes.find(U("<h1>春秋</h1>")), std::string::npos);
  EXPECT_NE(titlePage->bytes.find(U("<p>张三</p>")), std::string::npos);
  // Every file the spine reads is in the package, and the manifest names them all.
  for (const std::string& file : SpineFiles(entries)) {
    EXPECT_NE(Find(entries, "OEBPS/text/" + file), nullptr) << file;
    EXPECT_NE(opf->bytes.find("href=\"text/" + file + "\""), std::string::npos) << file;
  }
  // The identifier comes from the text: the same novel exported again keeps it, another
  // text gets another.
  const std::vector<std::string> identifier = Between(opf->bytes, "<dc:identifier id=\"bookid\">", "<");
  ASSERT_EQ(identifier.size(), 1u);
  EXPECT_EQ(identifier[0].rfind("urn:uuid:", 0), 0u);
  ASSERT_EQ(Cli({"epub", Utf8Novel(), book_}).status, 0);
  EXPECT_EQ(Between(Find(ReadZip(book_), "OEBPS/content.opf")->bytes, "<dc:identifier id=\"bookid\">", "<"),
            identifier);
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 甲\r\n　　另一本书。\r\n"));
  ASSERT_EQ(Cli({"epub", Utf8Novel(), book_}).status, 0);
  EXPECT_NE(Between(Find(ReadZip(book_), "OEBPS/content.opf")->bytes, "<dc:identifier id=\"bookid\">", "<"),
            identifier);
}

// The navigation holds toc's items in toc's order and nesting (the root "正文" adds no
// level), and each chapter file holds the heading and exactly the text `page` gives.
TEST_F(CliEpubTest, ChaptersMatchTocAndPage) {
  for (const char* method : {"支持分卷", "直接分页"}) {
    SCOPED_TRACE(method);
    CliRun toc = Cli({"toc", Utf8Novel(), "--method", GbToUtf8(method)});
    ASSERT_EQ(toc.status, 0) << toc.err;
    const std::vector<TocItem> items = ParseToc(toc.out);
    ASSERT_GE(items.size(), 4u);
    CliRun run = Cli({"epub", Utf8Novel(), book_, "--method", GbToUtf8(method)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ZipEntry> entries = ReadZip(book_);
    const ZipEntry* nav = Find(entries, "OEBPS/nav.xhtml");
    ASSERT_NE(nav, nullptr);
    const std::vector<NavEntry> links = NavEntries(nav->bytes);

    std::vector<NavEntry> expected;
    std::vector<int> depth(items.size(), 0);
    for (const TocItem& item : items) {
      const bool mainText = item.parent < 0 && item.text == U("正文");
      depth[item.index] = item.parent < 0 ? 0 : depth[item.parent] + (items[item.parent].text == U("正文") ? 0 : 1);
      // An item without a page of its own (the root "序") leads to the first page after it.
      if (!mainText) expected.push_back({"#c" + std::to_string(std::max(item.index, 1)), item.text, depth[item.index]});
    }
    ASSERT_EQ(links.size(), expected.size()) << nav->bytes;
    for (size_t k = 0; k < links.size(); ++k) {
      EXPECT_EQ(links[k].label, expected[k].label) << k;
      EXPECT_EQ(links[k].depth, expected[k].depth) << k;
      // The link leads to the document that holds the chapter, at its heading.
      const size_t hash = links[k].file.find('#');
      ASSERT_NE(hash, std::string::npos) << links[k].file;
      EXPECT_EQ(links[k].file.substr(hash), expected[k].file);
      EXPECT_EQ(ChapterOf(entries, std::stoi(expected[k].file.substr(2))).file, links[k].file.substr(0, hash));
    }

    for (const TocItem& item : items) {
      if (item.index < 1) continue;
      SCOPED_TRACE(item.text);
      const Chapter chapter = ChapterOf(entries, item.index);
      ASSERT_FALSE(chapter.xhtml.empty());
      const std::string level = depth[item.index] == 0 ? "h1" : "h2";
      EXPECT_EQ(
          Between(chapter.xhtml, "<" + level + " id=\"c" + std::to_string(item.index) + "\">", "</" + level + ">"),
          std::vector<std::string>{item.text});
      CliRun page = Cli({"page", Utf8Novel(), std::to_string(item.index), "--method", GbToUtf8(method)});
      ASSERT_EQ(page.status, 0) << page.err;
      const std::string pageText = ReplaceAll(GbToUtf8(page.out), item.text, "");
      // The novel's start stands before the first chapter's heading, in the novel's order.
      std::string xhtml = chapter.xhtml;
      if (item.index == 1) {
        const std::string& document = Find(entries, "OEBPS/text/" + chapter.file)->bytes;
        xhtml = document.substr(0, document.find(chapter.xhtml)) + xhtml;
      }
      std::string paragraphs;
      for (const std::string& p : Between(xhtml, "<p>", "</p>")) {
        EXPECT_FALSE(p.empty());
        EXPECT_NE(p.front(), ' ');
        EXPECT_NE(p.back(), ' ');
        EXPECT_NE(p.rfind("\xE3\x80\x80", 0), 0u);
        paragraphs += p;
      }
      EXPECT_EQ(Ink(paragraphs), Ink(pageText));
    }
  }
}

TEST_F(CliEpubTest, ParagraphsComeFromTheLinesAndTheMarkupIsEscaped) {
  CliRun toc = Cli({"toc", Utf8Novel(), "--method", GbToUtf8("支持分卷")});
  int chapterA = -1;
  for (const TocItem& item : ParseToc(toc.out))
    if (item.text == U("第1章 甲")) chapterA = item.index;
  ASSERT_GT(chapterA, 0);
  ASSERT_EQ(Cli({"epub", Utf8Novel(), book_, "--method", GbToUtf8("支持分卷")}).status, 0);
  const std::vector<ZipEntry> entries = ReadZip(book_);
  const std::string chapter = ChapterOf(entries, chapterA).xhtml;
  EXPECT_EQ(Between(chapter, "<p>", "</p>"), (std::vector<std::string>{U("甲文&<b>一</b>。"), U("甲文\"二\"。")}));
  EXPECT_NE(chapter.find(U("<p>甲文&amp;&lt;b&gt;一&lt;/b&gt;。</p>")), std::string::npos);
  // Four spaces start a paragraph, as in the page view.
  EXPECT_EQ(Between(ChapterOf(entries, chapterA + 1).xhtml, "<p>", "</p>"),
            (std::vector<std::string>{U("乙文。"), U("又一段。")}));
}

// The first page runs from the novel's first byte: what stands before its heading (a
// preface, the first volume's heading and text) comes before it in the book, in the novel's
// order, and the first volume's entry leads to its own heading.
TEST_F(CliEpubTest, TheNovelsStartKeepsItsOrder) {
  ASSERT_TRUE(
      WriteFileAtomically(novel_, "第1卷 春\r\n　　卷首。\r\n第1章 甲\r\n　　文。\r\n第2卷 夏\r\n第2章 乙\r\n"));
  ASSERT_EQ(Cli({"epub", Utf8Novel(), book_, "--method", GbToUtf8("支持分卷")}).status, 0);
  std::vector<ZipEntry> entries = ReadZip(book_);
  const std::vector<NavEntry> links = NavEntries(Find(entries, "OEBPS/nav.xhtml")->bytes);
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].file, "d1.xhtml#c0");
  EXPECT_EQ(links[1].file, "d1.xhtml#c1");
  EXPECT_NE(
      Find(entries, "OEBPS/text/d1.xhtml")
          ->bytes.find(U("<h1 id=\"c0\">第1卷 春</h1>\n<p>卷首。</p>\n<h2 id=\"c1\">第1章 甲</h2>\n<p>文。</p>\n")),
      std::string::npos);

  ASSERT_TRUE(WriteFileAtomically(novel_, "序言。\r\n第1章 甲\r\n　　文。\r\n"));
  ASSERT_EQ(Cli({"epub", Utf8Novel(), book_}).status, 0);
  entries = ReadZip(book_);
  EXPECT_NE(Find(entries, "OEBPS/text/d1.xhtml")->bytes.find(U("<body>\n<p>序言。</p>\n<h1 id=\"c1\">第1章 甲</h1>\n")),
            std::string::npos);
}

// A chapter larger than a document's share stands alone in a document of its own, whole;
// the short chapters around it are not put with it.
TEST_F(CliEpubTest, LongChapterStandsAloneWhole) {
  std::string text = "第1章 前\r\n　　始。\r\n第2章 长\r\n";
  const std::string line = "　　" + std::string(4000, 'a') + "。\r\n";  // about 4 KB a paragraph
  for (int i = 0; i < 200; ++i) text += line;
  text += "第3章 短\r\n　　完。\r\n";
  ASSERT_TRUE(WriteFileAtomically(novel_, text));
  ASSERT_EQ(Cli({"epub", Utf8Novel(), book_}).status, 0);
  const std::vector<ZipEntry> entries = ReadZip(book_);
  ASSERT_EQ(SpineFiles(entries), (std::vector<std::string>{"d1.xhtml", "d2.xhtml", "d3.xhtml"}));
  const Chapter longChapter = ChapterOf(entries, 2);
  EXPECT_EQ(longChapter.file, "d2.xhtml");
  EXPECT_EQ(Between(longChapter.xhtml, "<p>", "</p>"), std::vector<std::string>(200, std::string(4000, 'a') + U("。")));
  EXPECT_EQ(Between(Find(entries, "OEBPS/text/d2.xhtml")->bytes, "<h1", "</h1>").size(), 1u);
  EXPECT_EQ(ChapterOf(entries, 1).file, "d1.xhtml");
  EXPECT_EQ(ChapterOf(entries, 3).file, "d3.xhtml");
  EXPECT_EQ(NavEntries(Find(entries, "OEBPS/nav.xhtml")->bytes).size(), 3u);
}

// A full-width space inside a line is the page's, not two spaces XHTML would collapse; a
// control character XML cannot carry becomes U+FFFD, and the command says how many.
TEST_F(CliEpubTest, FullWidthSpacesStayAndControlCharactersAreReplaced) {
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 甲\r\n　　居大國之　，\x03無\x1F。\r\n"));
  CliRun run = Cli({"epub", Utf8Novel(), book_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(U("2个")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("U+FFFD"), std::string::npos) << run.err;
  const std::string chapter = ChapterOf(ReadZip(book_), 1).xhtml;
  EXPECT_EQ(Between(chapter, "<p>", "</p>"),
            std::vector<std::string>{U("居大國之　，") + "\xEF\xBF\xBD" + U("無") + "\xEF\xBF\xBD" + U("。")});
  // Without such characters nothing is said.
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 甲\r\n　　文。\r\n"));
  run = Cli({"epub", Utf8Novel(), book_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(CliEpubTest, SizePagesAndJunkFilter) {
  const std::string junk = dir_.path() + "/junk.txt";
  ASSERT_TRUE(WriteFileAtomically(junk, "文&\r\n"));
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 甲\r\n　　甲文&一。\r\n　　二。\r\n"));
  CliRun run =
      Cli({"epub", Utf8Novel(), book_, "--method", GbToUtf8("按字数分"), "--page-size", "500", "--junk", junk});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<ZipEntry> entries = ReadZip(book_);
  CliRun toc = Cli({"toc", Utf8Novel(), "--method", GbToUtf8("按字数分"), "--page-size", "500"});
  const std::vector<TocItem> items = ParseToc(toc.out);
  ASSERT_EQ(NavEntries(Find(entries, "OEBPS/nav.xhtml")->bytes).size(), items.size() - 1);
  std::string all;
  for (const std::string& file : SpineFiles(entries))
    for (const std::string& p : Between(Find(entries, "OEBPS/text/" + file)->bytes, "<p>", "</p>")) all += p;
  EXPECT_EQ(all.find(U("文&")), std::string::npos);
  EXPECT_NE(all.find(U("甲一。")), std::string::npos);
}

TEST_F(CliEpubTest, ConversionAppliesToTextAndHeadings) {
  ASSERT_TRUE(WriteFileAtomically(novel_, "第1章 开门\r\n　　书里说话。\r\n"));
  CliRun run = Cli({"epub", Utf8Novel(), book_, "--convert", U("始终繁体")});
  if (run.status == 1 && run.err.find("conversion is not available") != std::string::npos)
    GTEST_SKIP() << "OpenCC is not installed";
  ASSERT_EQ(run.status, 0) << run.err;
  const auto entries = ReadZip(book_);
  const std::string chapter = ChapterOf(entries, 1).xhtml;
  EXPECT_EQ(Between(chapter, "<p>", "</p>"), std::vector<std::string>{U("書裏說話。")});
  EXPECT_EQ(Between(chapter, "<h1 id=\"c1\">", "</h1>"), std::vector<std::string>{U("第1章 開門")});
  EXPECT_EQ(Between(Find(entries, "OEBPS/content.opf")->bytes, "<dc:language>", "</dc:language>"),
            std::vector<std::string>{"zh-Hant"});
}

TEST_F(CliEpubTest, UsageErrors) {
  const std::vector<std::string> cases[] = {
      {"epub"},
      {"epub", Utf8Novel()},
      {"epub", Utf8Novel(), book_, "extra"},
      {"epub", Utf8Novel(), book_, "--bogus"},
      {"epub", Utf8Novel(), book_, "--convert", "whatever"},
      {"epub", Utf8Novel(), book_, "--junk"},
  };
  for (const auto& args : cases) {
    CliRun run = Cli(args);
    EXPECT_EQ(run.status, 2) << args.size();
    EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(FileExists(book_));
  CliRun missing = Cli({"epub", dir_.path() + "/none.txt", book_});
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(FileExists(book_));
}

// No temporary is left beside the target, whatever happened.
void ExpectOnlyFiles(const std::string& dir, std::vector<std::string> names) {
  std::vector<std::string> found = ListFiles(dir);
  std::sort(found.begin(), found.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(found, names);
}

TEST_F(CliEpubTest, UnwritableTargetSaysSoAndLeavesNothing) {
  CliRun noFolder = Cli({"epub", Utf8Novel(), dir_.path() + "/missing/book.epub"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find(U("无法写入")), std::string::npos) << noFolder.err;
  EXPECT_NE(noFolder.err.find(U("文件夹不存在")), std::string::npos) << noFolder.err;

  // A device as the target: the reason in words, not a number.
  CliRun device = Cli({"epub", Utf8Novel(), "/dev/full"});
  EXPECT_EQ(device.status, 1);
  EXPECT_NE(device.err.find(U("无法写入 /dev/full：目标不是普通文件（设备或管道）。")), std::string::npos)
      << device.err;
  EXPECT_EQ(device.err.find(U("错误代码")), std::string::npos) << device.err;

  test::ReadOnlyDir readOnly(std::map<std::string, std::string>{{"old.epub", "old"}});
  if (!readOnly.ok()) GTEST_SKIP() << "no read-only folder can be made here";
  CliRun run = Cli({"epub", Utf8Novel(), readOnly.path() + "/old.epub"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(U("无法写入")), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(readOnly.path() + "/old.epub").value_or(""), "old");
  ExpectOnlyFiles(readOnly.path(), {"old.epub"});
}

// A disk that fills up in the middle of the export: a small file system of its own (root
// only), the old book under the target's name stays as it was.
TEST_F(CliEpubTest, FullDiskSaysSoAndKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string small = dir_.path() + "/small";
  ASSERT_EQ(::mkdir(small.c_str(), 0755), 0);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount";
  std::string text;
  for (int c = 1; c <= 2000; ++c) {
    text += "第" + std::to_string(c) + "章 标题\r\n";
    for (int l = 0; l < 8; ++l)
      text += "　　" + std::to_string(c * 7919 + l * 104729) + "这是一段不太容易压缩的文字。\r\n";
  }
  ASSERT_TRUE(WriteFileAtomically(novel_, text));
  ASSERT_TRUE(WriteFileAtomically(small + "/book.epub", "old"));
  CliRun run = Cli({"epub", Utf8Novel(), small + "/book.epub"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(U("磁盘空间不足")), std::string::npos) << run.err;
  EXPECT_EQ(ReadFileBytes(small + "/book.epub").value_or(""), "old");
  ExpectOnlyFiles(small, {"book.epub"});
  ::umount(small.c_str());
}

}  // namespace
}  // namespace vm
