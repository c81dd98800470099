/*
 * Tests size-based pagination. PageBoundary takes a 1-based start and a page size and returns the
 * 1-based last byte of the page. If fewer than size bytes are left, that byte is the end of the
 * text. Otherwise a walk starts at byte start + size and runs to the end of the first CR LF,
 * stepping two bytes over any byte of 0x80 or above. PaginateBySize writes each page as a tree
 * item and a store record, and SplitSubPages appends pieces to the store without emptying it. Both
 * call the event pump once per page.
 */
#include "pagination/size_pagination.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// Lengths of the pages that PageBoundary cuts from the whole text.
std::vector<size_t> PageLengths(std::string_view text, int pageSize) {
  // Pages follow one another without gaps: each begins at the byte after the last page's end.
  std::vector<size_t> lengths;
  for (size_t c = 1; c <= text.size();) {
    size_t last = PageBoundary(text, pageSize, c);
    lengths.push_back(last - c + 1);
    c = last + 1;
  }
  return lengths;
}

// Each line is `bytesPerLine` bytes including its CR LF, so Lines(250, 100) is 25000 bytes.
std::string Lines(int count, int bytesPerLine) {
  std::string t;
  for (int i = 0; i < count; ++i) t += std::string(static_cast<size_t>(bytesPerLine - 2), 'x') + "\r\n";
  return t;
}

struct BoundaryCase {
  const char* name;
  std::string text;
  int pageSize;
  std::vector<size_t> pages;
  friend void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }
};

class PageBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(PageBoundaryTest, CutsThePagesExpected) {
  const BoundaryCase& c = GetParam();
  EXPECT_EQ(PageLengths(c.text, c.pageSize), c.pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBoundaryTest,
    ::testing::Values(BoundaryCase{"LinesOf100Bytes", Lines(250, 100), 10000, {10100, 10100, 4800}},
                      BoundaryCase{"ExactlyPageSize", std::string(10, 'a'), 10, {10}},
                      BoundaryCase{"ShorterThanPageSize", "ab\r\n", 10, {4}},
                      BoundaryCase{"OneByteMoreNoLineBreak", std::string(11, 'a'), 10, {11}},
                      BoundaryCase{"OneByteMoreEndingInLineBreak", std::string(9, 'a') + "\r\n", 10, {11}},
                      BoundaryCase{"BoundaryOnLastByte", std::string(10, 'a') + "\r\n" + "b", 10, {12, 1}},
                      BoundaryCase{"StraddlingLineBreakNotTaken", "abcd\r\nefgh\r\nij", 5, {12, 2}},
                      BoundaryCase{"LineBreakRightAtNominalEnd", "abcde\r\nfg", 5, {7, 2}},
                      BoundaryCase{"LineThreeTimesPageSize", std::string(30, 'L') + "\r\nshort\r\n", 10, {32, 7}},
                      BoundaryCase{"NoFinalLineBreak", "aaaa\r\nbbbb\r\ncc", 4, {6, 6, 2}},
                      BoundaryCase{"LineFeedOnly", "aaaa\nbbbb\ncccc\n", 4, {15}},
                      BoundaryCase{"PageSizeZeroOneLinePerPage", "a\r\n\r\nbc\r\nd", 0, {3, 2, 4, 1}},
                      BoundaryCase{"NegativeSizeLikeZero", "a\r\n\r\nbc\r\nd", -5, {3, 2, 4, 1}},
                      BoundaryCase{"HugePageSize", "abc\r\n", 2147483647, {5}},
                      // The walk for the CR LF begins at start + size (byte 3, the lead byte 0x81 that
                      // pairs with the CR), so the line break at bytes 4-5 is not seen.
                      BoundaryCase{"WalkPairsLeadByteWithCr", "ab\x81\r\ncd\r\n", 2, {9}},
                      // ...while a walk that begins on the CR finds it even though a walk from byte 1
                      // would take it for the second byte of 0x81.
                      BoundaryCase{"WalkBeginsOnTheCr", "x\x81\r\nyy\r\n", 2, {4, 4}},
                      BoundaryCase{"Empty", "", 10, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The character walk of TextFind, spelled out byte by byte.
size_t NaiveBoundary(std::string_view text, int pageSize, size_t c) {
  size_t a = pageSize < 0 ? 0 : static_cast<size_t>(pageSize);
  // When fewer than `a` bytes remain from c, the page takes the rest of the text.
  if (c + a > text.size()) return text.size();
  // The walk runs 0-based from c + a - 1, which is 1-based byte c + a. It stops while a full CR LF
  // pair still fits, and returns the 1-based position of the LF.
  for (size_t p = c + a - 1; p + 1 < text.size();) {
    if (text[p] == '\r' && text[p + 1] == '\n') return p + 2;
    p += (static_cast<unsigned char>(text[p]) >= 0x80) ? 2 : 1;
  }
  return text.size();
}

// Random texts up to 39 bytes are drawn from a mix of CR, LF, high bytes and ASCII. Every page
// must match the naive walk and end at or after its start, so each call moves forward. The pages
// must also join back into the whole text.
TEST(PageBoundaryDifferentialTest, MatchesTheNaiveWalkAndCoversEveryByte) {
  std::mt19937 rng(12345);
  const char alphabet[] = {'x', '\r', '\n', '\x81', '\xB5', '\xDA'};
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = alphabet[rng() % sizeof alphabet];
    // rng() % 12 - 2 gives page sizes from -2 to 9, so zero and negative sizes are covered too.
    int pageSize = static_cast<int>(rng() % 12) - 2;
    std::string joined;
    for (size_t c = 1; c <= text.size();) {
      size_t last = PageBoundary(text, pageSize, c);
      ASSERT_EQ(last, NaiveBoundary(text, pageSize, c)) << "round " << round << " start " << c;
      ASSERT_GE(last, c);
      joined += text.substr(c - 1, last - c + 1);
      c = last + 1;
    }
    ASSERT_EQ(joined, text);
  }
}

class SizePaginationTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  PageStore store{dir.path() + "/Temp.edb"};
  ChapterTree tree;
};

// The store already holds a stale record with index 3. After pagination it holds just the three
// new ones, so PaginateBySize must empty it before writing.
TEST_F(SizePaginationTest, ItemsAndRecordsHoldTheSamePages) {
  ASSERT_TRUE(store.ResetPageStore());
  store.AppendPageRecord("1", "a piece of an earlier showing", 3);
  const std::string text = Lines(250, 100);
  tree.AddRoot("正文");
  test::CountingPump pump;
  EXPECT_EQ(PaginateBySize(text, 10000, 0, tree, store, pump), LoadOutcome::Built);

  // One root plus three pages; the page lengths are 10100, 10100 and 4800, as in LinesOf100Bytes.
  ASSERT_EQ(tree.Count(), 4);
  EXPECT_EQ(store.RecordCount(), 3);
  // The pump runs once per page.
  EXPECT_EQ(pump.calls, 3);
  std::string joined;
  for (int n = 1; n <= 3; ++n) {
    const ChapterTreeItem& item = tree.Item(n);
    EXPECT_EQ(item.text, "第" + std::to_string(n) + "节");
    EXPECT_EQ(item.parent, 0);
    EXPECT_EQ(item.image, kItemImage);
    EXPECT_EQ(item.selectedImage, kItemImage);
    store.GoToRecord(n);
    PageRecord r = store.ReadRecord();
    EXPECT_EQ(r.title, item.text);
    EXPECT_EQ(r.index, 0);
    joined += r.content;
  }
  // The records' contents joined in order give back the whole text.
  EXPECT_EQ(joined, text);
}

TEST_F(SizePaginationTest, EmptyTextGivesNoPage) {
  tree.AddRoot("正文");
  test::CountingPump pump;
  // An empty text still counts as built, with no page item and no record.
  EXPECT_EQ(PaginateBySize("", 100, 0, tree, store, pump), LoadOutcome::Built);
  EXPECT_EQ(tree.Count(), 1);
  EXPECT_EQ(store.RecordCount(), 0);
}

TEST_F(SizePaginationTest, StopsAtOnceWhenSuperseded) {
  tree.AddRoot("正文");
  // The pump reports the load superseded from its second call on. Size 0 would give one page per
  // line, ten in all, but pagination stops there with two page items under the root.
  test::CountingPump pump(2);
  EXPECT_EQ(PaginateBySize(Lines(10, 10), 0, 0, tree, store, pump), LoadOutcome::Cancelled);
  EXPECT_EQ(tree.Count(), 3);
  EXPECT_EQ(pump.calls, 2);
}

TEST(SizePaginationFailureTest, UncreatableStoreGivesNoItem) {
  test::TempDir dir;
  PageStore store(dir.path() + "/missing/Temp.edb");
  ChapterTree tree;
  tree.AddRoot("正文");
  test::CountingPump pump;
  // With size 1, "abc\r\ndef" splits at the first CR LF into bytes 1–5 and 6–8. The store cannot
  // be created, so no item is added, yet the result is still Built.
  EXPECT_EQ(PaginateBySize("abc\r\ndef", 1, 0, tree, store, pump), LoadOutcome::Built);
  EXPECT_EQ(tree.Count(), 1);
  // SplitSubPages still returns the page count, 2, though nothing was stored.
  EXPECT_EQ(SplitSubPages("abc\r\ndef", 1, 1, store, pump), 2);
}

TEST_F(SizePaginationTest, SubPagesAreAppendedWithoutEmptyingTheStore) {
  ASSERT_TRUE(store.ResetPageStore());
  store.AppendPageRecord("第1节", "size page", 0);
  test::CountingPump pump;
  const std::string page = Lines(300, 100);  // 30000 bytes
  // Three 10100/10100/9800-byte pieces are appended after the existing record, giving 4 records.
  // They are titled "1" to "3" and all carry index 12.
  EXPECT_EQ(SplitSubPages(page, 10000, 12, store, pump), 3);
  EXPECT_EQ(store.RecordCount(), 4);
  store.GoToFirstRecord();
  ASSERT_TRUE(store.FindNextRecord(IndexIsSelectedItem(12)));
  ASSERT_TRUE(store.FindNextRecord(TitleIs("1")));
  // The first piece matches the first page of LinesOf100Bytes, and the third starts at byte offset
  // 20200.
  EXPECT_EQ(store.ReadContent(), page.substr(0, 10100));
  ASSERT_TRUE(store.FindNextRecord(TitleIs("3")));
  EXPECT_EQ(store.ReadContent(), page.substr(20200));
}

TEST(SubPageStoreTest, OpensAClosedStore) {
  test::TempDir dir;
  PageStore store(dir.path() + "/Temp.edb");
  test::CountingPump pump;
  // A text shorter than the size gives one piece. The call opens the closed store itself, and that
  // piece's record carries the given index.
  EXPECT_EQ(SplitSubPages("one", 10000, 4, store, pump), 1);
  EXPECT_TRUE(store.IsPageStoreOpen());
  store.GoToRecord(1);
  EXPECT_EQ(store.ReadRecord().index, 4);
}

}  // namespace
}  // namespace vm
