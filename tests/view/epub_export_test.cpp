/*
 * Tests the EPUB export path. XmlText turns GBK text into escaped UTF-8 XML text, and
 * EpubParagraphs turns one page into the paragraphs a reader sees. Helpers derive the target name
 * and the stylesheet. ExportEpub writes a 100-chapter tree through a PageStore while reporting
 * progress. CancelAt stops the export at a chosen step, and the fixture checks what a finished,
 * cancelled, refused or empty export leaves on disk.
 */
#include "view/epub_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// CR, LF and control bytes other than tab are dropped. 0x81 followed by '<' must not take the '<'
// as its trail byte, so the '<' is still escaped.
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

// The heading line is removed wherever it stands and leading full-width or ASCII blanks are
// trimmed. Empty lines give no paragraph, and a run of four spaces inside a line splits it. A line
// left empty by junk removal ("广告") is dropped. A page holding only its heading yields nothing.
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

// An extension of any case is replaced by .epub, a dot in a folder name is not taken as one, and a
// bare name gets .epub appended. WithEpubExtension, by contrast, keeps any existing extension. A
// line spacing of 0 falls back to 1.5 in the stylesheet.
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
  // Records the latest step and total, then asks to continue while done is below the limit;
  // returning false cancels the export.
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
  void SetUp() override {
    tree_.AddRoot("正文");
    for (int c = 1; c <= 100; ++c) {
      // Each chapter item records the 1-based byte offset where its heading line starts in text_.
      const int64_t position = static_cast<int64_t>(text_.size()) + 1;
      text_ += "第" + std::to_string(c) + "章 题\r\n　　文。\r\n";
      tree_.AddChild(0, "第" + std::to_string(c) + "章 题", position);
    }
  }
  EpubResult Export(const std::string& target, EpubProgress* progress) {
    // Every export here uses the 直接分页 method, fixed metadata, default options and the given
    // progress, which may be null.
    return ExportEpub(target, tree_, text_, "直接分页", store_, EpubMetadata{"书", "某", {}, {}}, EpubOptions{},
                      progress);
  }
  test::TempDir dir_;
  ChapterTree tree_;
  std::string text_;
  PageStore store_{dir_.path() + "/Temp.edb"};
};

// With a limit of 2^30 nothing cancels, so the final call reports done equal to count. Cancelling
// at step 40 must remove the partial file, leaving the folder empty.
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

// Using the temp folder itself as the target fails as WriteFailed, and the message says the target
// is a folder.
TEST_F(EpubExportTest, TargetThatIsAFolderIsRefused) {
  EpubResult result = Export(dir_.path(), nullptr);
  EXPECT_EQ(result.status, EpubResult::Status::WriteFailed);
  EXPECT_NE(EpubFailureMessage(result, dir_.path()).find("目标是一个文件夹"), std::string::npos);
}

// A tree holding only its root has no pages, so the result is EmptyTree and no file is created.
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
