// "文件 > 导出为EPUB…" in the real window: the book holds the open novel as the page view shows
// it, and a target that cannot be written is said in a message box.
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <wx/dialog.h>

#include <string>

#include "core/encoding.h"
#include "core/settings_keys.h"
#include "gui/gui_harness.h"
#include "gui/main_window_fixture.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"

namespace vm::ui {
namespace {

// The entry `name` of the zip at `path` (GB18030 path), or nothing.
std::string ZipEntryText(const std::string& path, const char* name) {
  unzFile zip = unzOpen64(GbToUtf8(path).c_str());
  if (!zip) return {};
  std::string bytes;
  if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buf[4096];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return bytes;
}

class EpubExportWindowTest : public MainWindowTest {
 protected:
  MainWindow& OpenNovel(const std::string& path) {
    test::WhenDialogShown confirm("FirstOpenDialog",
                                  [](wxDialog& dialog) { EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮2"))); });
    MainWindow& window = Open({path});
    EXPECT_TRUE(confirm.Fired());
    EXPECT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
    return window;
  }
};

TEST_F(EpubExportWindowTest, TheMenuItemExportsTheOpenNovelWithTheFilter) {
  const std::string novel = WriteNovel("《风云》-某人.txt", kNovel);
  ASSERT_TRUE(WriteFileAtomically(state_.paths.junkPhraseFile, "山雨\r\n"));
  MainWindow& window = OpenNovel(novel);
  wxMenuItem* item = window.GetMenuBar()->FindItem(menu_id::kExportEpub);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Gb(item->GetItemLabelText()), "导出为EPUB…");

  const std::string book = home_.path() + "/风云.epub";
  prompt_.AnswerNext(PromptAnswer::Ok);
  EpubResult result = window.ExportEpub(book);
  ASSERT_EQ(result.status, EpubResult::Status::Written);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "已导出为EPUB：" + book);
  EXPECT_EQ(ZipEntryText(book, "mimetype"), "application/epub+zip");
  const std::string opf = ZipEntryText(book, "OEBPS/content.opf");
  EXPECT_NE(opf.find(GbToUtf8("<dc:title>风云</dc:title>")), std::string::npos) << opf;
  EXPECT_NE(opf.find(GbToUtf8("<dc:creator>某人</dc:creator>")), std::string::npos) << opf;
  // The junk phrase is gone, as from the page view (its filter is on by default); the preface
  // comes before the first chapter, and the chapters share one document.
  const std::string document = ZipEntryText(book, "OEBPS/text/d1.xhtml");
  EXPECT_NE(document.find(GbToUtf8("<p>序言在此。</p>\n<h1 id=\"c1\">第一章 风起</h1>")), std::string::npos)
      << document;
  EXPECT_NE(document.find(GbToUtf8("<h1 id=\"c2\">第二章 云涌</h1>\n<p>欲来。</p>")), std::string::npos) << document;

  // A name given in the novel's settings is the book's title.
  ASSERT_TRUE(WriteKey(state_.novelSettingsPath, keys::kNovelName, "风云再起"));
  prompt_.AnswerNext(PromptAnswer::Ok);
  ASSERT_EQ(window.ExportEpub(book).status, EpubResult::Status::Written);
  EXPECT_NE(ZipEntryText(book, "OEBPS/content.opf").find(GbToUtf8("<dc:title>风云再起</dc:title>")), std::string::npos);
}

TEST_F(EpubExportWindowTest, AnUnwritableTargetIsSaidAndNoNovelAsksForOne) {
  MainWindow& empty = Open();
  prompt_.AnswerNext(PromptAnswer::Ok);
  EXPECT_EQ(empty.ExportEpub(home_.path() + "/x.epub").status, EpubResult::Status::Cancelled);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].icon, PromptIcon::Information);
  empty.Close();
  ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));

  MainWindow& window = OpenNovel(WriteNovel("novel.txt", kNovel));
  const std::string target = home_.path() + "/missing/book.epub";
  prompt_.AnswerNext(PromptAnswer::Ok);
  EXPECT_EQ(window.ExportEpub(target).status, EpubResult::Status::WriteFailed);
  ASSERT_EQ(prompt_.Asked().size(), 2u);
  EXPECT_EQ(prompt_.Asked()[1].text, "无法写入 " + target + "：文件夹不存在。");
  EXPECT_EQ(prompt_.Asked()[1].icon, PromptIcon::Error);
}

}  // namespace
}  // namespace vm::ui
