/*
 * Tests PageStore, a file-backed list of records that each hold a title, content bytes and an int
 * index. A store stays closed until ResetPageStore or EnsurePageStoreOpen opens it. Records are
 * numbered from 1, and GoToRecord or GoToFirstRecord sets the current one that the Read calls use.
 * FindNextRecord searches forward from the current record with a TitleIs or IndexIsSelectedItem
 * predicate. A store whose file cannot be created stays closed, drops appends and reads back empty
 * values.
 */
#include "pagination/page_store.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// Members are built in declaration order: dir before path, and path before store. The store's file
// therefore lies inside the fresh temporary directory.
class PageStoreTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string path = dir.path() + "/Temp.edb";
  PageStore store{path};
};

TEST_F(PageStoreTest, ClosedUntilFirstResetAndRecordsNumberedFromOne) {
  EXPECT_FALSE(store.IsPageStoreOpen());
  ASSERT_TRUE(store.ResetPageStore());
  EXPECT_TRUE(store.IsPageStoreOpen());
  store.AppendPageRecord("第1节", "一\r\n", 0);
  store.AppendPageRecord("第2节", "二\r\n", 0);
  store.AppendPageRecord("第3节", "三", 0);
  EXPECT_EQ(store.RecordCount(), 3);
  // Reading from record 3 down to 1 shows that GoToRecord reaches any record directly, not only
  // the next one.
  for (int n = 3; n >= 1; --n) {
    store.GoToRecord(n);
    EXPECT_EQ(store.ReadTitle(), "第" + std::to_string(n) + "节");
    EXPECT_EQ(store.ReadIndex(), 0);
  }
  store.GoToRecord(2);
  EXPECT_EQ(store.ReadContent(), "二\r\n");
  // Record 4 lies past the last of three records, and reading it gives an empty title and content.
  store.GoToRecord(4);
  EXPECT_EQ(store.ReadRecord().title, "");
  EXPECT_EQ(store.ReadRecord().content, "");
}

TEST_F(PageStoreTest, ResetEmptiesWhateverTheStoreOrAStaleFileHeld) {
  // A file with non-database bytes already sits at the path; reset still succeeds and starts with
  // zero records.
  ASSERT_TRUE(WriteFileAtomically(path, "not a database"));
  ASSERT_TRUE(store.ResetPageStore());
  EXPECT_EQ(store.RecordCount(), 0);
  store.AppendPageRecord("1", "old piece", 9);
  // A second reset drops the record appended after the first.
  ASSERT_TRUE(store.ResetPageStore());
  store.AppendPageRecord("第1节", "new", 0);
  EXPECT_EQ(store.RecordCount(), 1);
  store.GoToRecord(1);
  EXPECT_EQ(store.ReadContent(), "new");
}

TEST_F(PageStoreTest, BytesComeBackExactly) {
  ASSERT_TRUE(store.ResetPageStore());
  std::string bytes;
  // Every byte value from 1 to 255 is stored. The title has high bytes and the index is negative,
  // so all three fields must come back unchanged.
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  store.AppendPageRecord("\xFF\x80", bytes, -7);
  store.AppendPageRecord("", "", 0);
  store.GoToRecord(1);
  PageRecord r = store.ReadRecord();
  EXPECT_EQ(r.title, "\xFF\x80");
  EXPECT_EQ(r.content, bytes);
  EXPECT_EQ(r.index, -7);
  store.GoToRecord(2);
  // The search includes the current record: from record 2 an empty title is found at record 2
  // itself.
  EXPECT_TRUE(store.FindNextRecord(TitleIs("")));
  EXPECT_EQ(store.CurrentRecordNumber(), 2);
}

TEST_F(PageStoreTest, TitlesKeepAtMostFiftyBytes) {
  ASSERT_TRUE(store.ResetPageStore());
  // A 60-byte title is cut to its first 50 bytes.
  store.AppendPageRecord(std::string(60, 'x'), "c", 0);
  store.GoToRecord(1);
  EXPECT_EQ(store.ReadTitle(), std::string(50, 'x'));
}

// Pieces of item 7, then two showings of item 5: a lookup of item 5 finds its first set and
// the title search starts at the record found, never at an earlier item's piece.
TEST_F(PageStoreTest, SubPageLookupFindsTheFirstSetOfTheItem) {
  ASSERT_TRUE(store.ResetPageStore());
  // Records 1–3 belong to item 7, records 4–6 to the first set of item 5, and records 7–9 to its
  // second set.
  for (int32_t item : {7, 5, 5})
    for (int i = 1; i <= 3; ++i)
      store.AppendPageRecord(std::to_string(i), "item" + std::to_string(item) + " piece" + std::to_string(i), item);

  store.GoToFirstRecord();
  ASSERT_TRUE(store.FindNextRecord(IndexIsSelectedItem(5)));
  EXPECT_EQ(store.CurrentRecordNumber(), 4);
  // Searching from record 4, title "3" is found at record 6. Record 3 also has that title but
  // belongs to item 7 and lies behind.
  ASSERT_TRUE(store.FindNextRecord(TitleIs("3")));
  EXPECT_EQ(store.CurrentRecordNumber(), 6);
  EXPECT_EQ(store.ReadContent(), "item5 piece3");

  // A failed search leaves the current record where it was.
  EXPECT_FALSE(store.FindNextRecord(TitleIs("4")));
  // Item 7 exists only before the current record, so a forward search misses it.
  EXPECT_FALSE(store.FindNextRecord(IndexIsSelectedItem(7)));
  EXPECT_EQ(store.CurrentRecordNumber(), 6);

  store.GoToFirstRecord();
  // No record has index 0; the search fails and the current record stays at 1.
  EXPECT_FALSE(store.FindNextRecord(IndexIsSelectedItem(0)));
  EXPECT_EQ(store.CurrentRecordNumber(), 1);
}

TEST_F(PageStoreTest, StartNewLoadForgetsSubPagesOfTheLoadBefore) {
  // On a closed store StartNewLoad does not open it.
  store.StartNewLoad();
  EXPECT_FALSE(store.IsPageStoreOpen()) << "a closed store holds nothing to forget";
  store.EnsurePageStoreOpen();
  store.AppendPageRecord("1", "earlier novel", 4);
  store.StartNewLoad();
  store.EnsurePageStoreOpen();
  // The record of the earlier load with the same index 4 is gone, so the lookup can only find this
  // one.
  store.AppendPageRecord("1", "this novel", 4);
  store.GoToFirstRecord();
  ASSERT_TRUE(store.FindNextRecord(IndexIsSelectedItem(4)));
  EXPECT_EQ(store.ReadContent(), "this novel");
}

TEST_F(PageStoreTest, EnsureOpenKeepsAnOpenStore) {
  store.EnsurePageStoreOpen();
  store.AppendPageRecord("1", "kept", 2);
  // A second EnsurePageStoreOpen on an open store keeps its record: it does not reset.
  store.EnsurePageStoreOpen();
  EXPECT_EQ(store.RecordCount(), 1);
}

TEST(PageStoreFailureTest, UncreatableStoreStaysClosedAndReadsNothing) {
  test::TempDir dir;
  // The parent directory does not exist, so the store file cannot be created.
  PageStore store(dir.path() + "/missing/Temp.edb");
  EXPECT_FALSE(store.ResetPageStore());
  EXPECT_FALSE(store.IsPageStoreOpen());
  // The store stays closed: the append is dropped, and the search, read and count below all give
  // empty results.
  store.AppendPageRecord("1", "lost", 1);
  store.GoToFirstRecord();
  EXPECT_FALSE(store.FindNextRecord(IndexIsSelectedItem(1)));
  EXPECT_EQ(store.ReadContent(), "");
  EXPECT_EQ(store.RecordCount(), 0);
}

TEST(PageStoreFailureTest, ChinesePathWorks) {
  test::TempDir dir;
  // A directory name made of non-ASCII characters must still work as part of the store path.
  ASSERT_TRUE(CreateDirectory(dir.path() + "/模板"));
  const std::string path = dir.path() + "/模板/Temp.edb";
  {
    PageStore store(path);
    ASSERT_TRUE(store.ResetPageStore());
    store.AppendPageRecord("第1节", "正文", 0);
    // Closing marks the store closed but leaves its file on disk.
    store.ClosePageStore();
    EXPECT_FALSE(store.IsPageStoreOpen());
  }
  EXPECT_TRUE(FileExists(path));
}

}  // namespace
}  // namespace vm
