/*
 * Checks that NovelPrefetch hands back a reading begun by Start through a later Take, with the
 * same problem and text as a direct ReadNovelFile call. A successful Take empties the prefetch.
 * Work passed to Start runs on the read text, and its result comes back with the reading. The
 * tests also check that nothing is returned when the path or encoding choice differs, the file was
 * replaced, Start was never called, or the file is missing.
 */
#include "core/novel_prefetch.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

TEST(NovelPrefetchTest, TheSameFileInTheSameEncodingIsTakenOnce) {
  test::TempDir dir;
  const std::string novel = dir.path() + "/novel.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "第1章 开始\n正文。\n"));
  NovelPrefetch prefetch;
  prefetch.Start(novel, EncodingChoice::Auto);
  // The second Start for the same file is ignored, so exactly one reading is waiting for Take.
  prefetch.Start(novel, EncodingChoice::Auto);  // ignored: one reading at a time
  std::optional<NovelPrefetch::Prefetched> taken = prefetch.Take(novel, EncodingChoice::Auto);
  ASSERT_TRUE(taken.has_value());
  const NovelReading direct = ReadNovelFile(novel, EncodingChoice::Auto);
  EXPECT_EQ(taken->reading.problem, direct.problem);
  EXPECT_EQ(taken->reading.novel.text, direct.novel.text);
  // The file holds bare LF line ends, so the reading records Lf even though its text equals a
  // direct read's.
  EXPECT_EQ(taken->reading.novel.lineEnds, LineEnds::Lf);
  // No further work was passed to Start, so further stays empty.
  EXPECT_FALSE(taken->further.has_value());
  // The reading can be taken only once; after that a caller must read the file itself.
  EXPECT_FALSE(prefetch.Take(novel, EncodingChoice::Auto).has_value());
}

TEST(NovelPrefetchTest, FurtherWorkRunsOnTheReadText) {
  test::TempDir dir;
  const std::string novel = dir.path() + "/novel.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "一\r\n二\r\n"));
  NovelPrefetch prefetch;
  prefetch.Start(novel, EncodingChoice::Auto, [](const NovelText& text) { return std::any(text.text.size()); });
  std::optional<NovelPrefetch::Prefetched> taken = prefetch.Take(novel, EncodingChoice::Auto);
  ASSERT_TRUE(taken.has_value());
  // The pointer form of any_cast returns null instead of throwing when the stored type is not
  // size_t.
  ASSERT_NE(std::any_cast<size_t>(&taken->further), nullptr);
  EXPECT_EQ(std::any_cast<size_t>(taken->further), taken->reading.novel.text.size());
}

// Whatever differs from what was read makes the opening read the file itself.
TEST(NovelPrefetchTest, AnotherFileEncodingOrVersionIsNotTaken) {
  test::TempDir dir;
  const std::string novel = dir.path() + "/novel.txt";
  const std::string other = dir.path() + "/other.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "第1章 开始\r\n"));
  ASSERT_TRUE(WriteFileAtomically(other, "第1章 开始\r\n"));
  {
    NovelPrefetch prefetch;
    prefetch.Start(novel, EncodingChoice::Auto);
    EXPECT_FALSE(prefetch.Take(other, EncodingChoice::Auto).has_value());
  }
  {
    NovelPrefetch prefetch;
    prefetch.Start(novel, EncodingChoice::Auto);
    EXPECT_FALSE(prefetch.Take(novel, EncodingChoice::Gbk).has_value());
  }
  {
    NovelPrefetch prefetch;
    prefetch.Start(novel, EncodingChoice::Auto);
    // Replaced while the window started: another file under the same name.
    ASSERT_TRUE(WriteFileAtomically(novel, "第1章 改过\r\n"));
    EXPECT_FALSE(prefetch.Take(novel, EncodingChoice::Auto).has_value());
  }
  {
    NovelPrefetch prefetch;  // never started, or started on a file that is not there
    EXPECT_FALSE(prefetch.Take(novel, EncodingChoice::Auto).has_value());
    prefetch.Start(dir.path() + "/missing.txt", EncodingChoice::Auto);
    EXPECT_FALSE(prefetch.Take(dir.path() + "/missing.txt", EncodingChoice::Auto).has_value());
  }
}

}  // namespace
}  // namespace vm
