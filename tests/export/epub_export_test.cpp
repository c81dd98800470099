#include "export/epub_export.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <map>
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

TEST(EpubTextTest, XmlTextEscapesAndDropsWhatXmlCannotCarry) {
  const std::pair<std::string, std::string> cases[] = {
      {"a&b<c>d\"e", "a&amp;b&lt;c&gt;d&quot;e"},
      {"x\x01y\x1Fz\tw\r\n", "xyz\tw"},
      {"甲&乙", GbToUtf8("甲") + "&amp;" + GbToUtf8("乙")},
      // A stray lead byte before "<" cannot take it out of the escaping.
      {"\x81<", GbToUtf8("\x81") + "&lt;"},
  };
  for (const auto& [gb, xml] : cases) EXPECT_EQ(XmlText(gb), xml) << gb;
  EXPECT_EQ(XmlText("\x81<").find('<'), std::string::npos);
}

TEST(EpubTextTest, ParagraphsAreTheReadersLines) {
  const std::vector<std::string> none;
  EXPECT_EQ(
      EpubParagraphs("第1章 甲\r\n　　一。\r\n\r\n  二。    三。\r\n", "第1章 甲", none, ConversionMode::Unchanged),
      (std::vector<std::string>{"一。", "二。", "三。"}));
  // The heading goes wherever it stands, as on the page; junk phrases go after the layout.
  EXPECT_EQ(EpubParagraphs("第1章 甲\r\n　　一广告。\r\n广告\r\n", "第1章 甲", {"广告"}, ConversionMode::Unchanged),
            (std::vector<std::string>{"一。"}));
  EXPECT_TRUE(EpubParagraphs("第2卷 夏\r\n", "第2卷 夏", none, ConversionMode::Unchanged).empty());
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
  EXPECT_EQ(done.files, 100);
  EXPECT_EQ(done.entries, 100);
  EXPECT_EQ(never.last, never.total);
  ASSERT_TRUE(RemoveFile(target));

  CancelAt early(40);
  EpubResult cancelled = Export(target, &early);
  EXPECT_EQ(cancelled.status, EpubResult::Status::Cancelled);
  EXPECT_FALSE(EpubFailureMessage(cancelled, target).empty());
  EXPECT_EQ(ListFiles(dir_.path()), std::vector<std::string>{});
}

// Past 65 535 entries the zip's end record cannot hold the count: a reader must still find
// every entry.
class EpubExportOfManyChaptersTest : public EpubExportTest {
 protected:
  void SetUp() override { MakeChapters(65600); }
};

TEST_F(EpubExportOfManyChaptersTest, MoreThan65535EntriesAreAllListed) {
  const std::string target = dir_.path() + "/book.epub";
  EpubResult done = Export(target, nullptr);
  ASSERT_EQ(done.status, EpubResult::Status::Written);
  ASSERT_GT(done.files, 0xFFFF);
  unzFile zip = unzOpen64(target.c_str());
  ASSERT_NE(zip, nullptr);
  unz_global_info64 info{};
  ASSERT_EQ(unzGetGlobalInfo64(zip, &info), UNZ_OK);
  EXPECT_GT(info.number_entry, static_cast<ZPOS64_T>(done.files));
  ZPOS64_T listed = 0;
  for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) ++listed;
  EXPECT_EQ(listed, info.number_entry);
  // The last chapter is whole.
  char name[256];
  ASSERT_EQ(unzGoToFirstFile(zip), UNZ_OK);
  std::string lastChapter;
  for (int at = UNZ_OK; at == UNZ_OK; at = unzGoToNextFile(zip)) {
    ASSERT_EQ(unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
    if (std::string(name).find("text/") != std::string::npos) lastChapter = name;
  }
  ASSERT_EQ(unzLocateFile(zip, lastChapter.c_str(), 1), UNZ_OK);
  ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
  std::string xhtml(4096, '\0');
  xhtml.resize(static_cast<size_t>(unzReadCurrentFile(zip, xhtml.data(), static_cast<unsigned>(xhtml.size()))));
  EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
  EXPECT_NE(xhtml.find(GbToUtf8("第65600章 题")), std::string::npos) << lastChapter;
  unzClose(zip);
}

// Every entry of a package: its bytes and whether it was stored rather than deflated.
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

// Chapters are made in batches by several threads: each file still holds its own chapter,
// small files are stored and larger ones deflated, and the spine keeps the reading order.
class EpubExportOfMixedChaptersTest : public EpubExportTest {
 protected:
  void SetUp() override {
    tree_.AddRoot("正文");
    for (int c = 1; c <= kChapters; ++c) {
      const int64_t position = static_cast<int64_t>(text_.size()) + 1;
      const std::string heading = "第" + std::to_string(c) + "章 题" + std::to_string(c);
      text_ += heading + "\r\n";
      const int lines = c % 7 == 0 ? 40 : 1;
      for (int l = 0; l < lines; ++l) text_ += "　　第" + std::to_string(c) + "章的第" + std::to_string(l) + "行。\r\n";
      tree_.AddChild(0, heading, position);
    }
  }
  static constexpr int kChapters = 3000;
};

TEST_F(EpubExportOfMixedChaptersTest, EveryFileHoldsItsOwnChapter) {
  const std::string target = dir_.path() + "/book.epub";
  ASSERT_EQ(Export(target, nullptr).status, EpubResult::Status::Written);
  const std::map<std::string, PackageEntry> package = ReadPackage(target);
  ASSERT_EQ(package.count("mimetype"), 1u);
  EXPECT_TRUE(package.at("mimetype").stored);
  std::string spine;
  for (int c = 1; c <= kChapters; ++c) {
    const std::string name = "OEBPS/text/" + EpubChapterFile(c, 1);
    ASSERT_EQ(package.count(name), 1u) << name;
    const PackageEntry& file = package.at(name);
    const int lines = c % 7 == 0 ? 40 : 1;
    EXPECT_NE(file.bytes.find("<h2>" + GbToUtf8("第" + std::to_string(c) + "章 题" + std::to_string(c)) + "</h2>"),
              std::string::npos)
        << name;
    EXPECT_NE(file.bytes.find(GbToUtf8("第" + std::to_string(c) + "章的第" + std::to_string(lines - 1) + "行。")),
              std::string::npos)
        << name;
    EXPECT_EQ(file.bytes.find(GbToUtf8("第" + std::to_string(c + 1) + "章的")), std::string::npos) << name;
    EXPECT_EQ(file.stored, lines == 1) << name << " of " << file.bytes.size() << " bytes";
    spine += "<itemref idref=\"" + EpubChapterFile(c, 1).substr(0, EpubChapterFile(c, 1).size() - 6) + "\"/>\n";
  }
  EXPECT_NE(package.at("OEBPS/content.opf").bytes.find(spine), std::string::npos);
}

// Cancelled while batches are with the workers and the lists are being made: the export
// stops, its threads end, and nothing is left in the folder.
TEST_F(EpubExportOfMixedChaptersTest, CancelWithBatchesUnderWayLeavesNoFile) {
  const std::string target = dir_.path() + "/book.epub";
  CancelAt late(kChapters - 100);
  EXPECT_EQ(Export(target, &late).status, EpubResult::Status::Cancelled);
  EXPECT_EQ(ListFiles(dir_.path()), std::vector<std::string>{});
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
