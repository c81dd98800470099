/*
 * Exercises the five-slot recent-novels list: LoadRecentList fills the slots from the config file,
 * PushRecent moves a path to slot 1 and writes the change back, and ClearRecentList empties both.
 * Each test gets a fresh temporary directory holding Config.ini. Tests check both the in-memory
 * slots and the keys "历史1" to "历史5" of section "历史", so the two must stay in step. Files a slot
 * names are created on disk first, because LoadRecentList hides entries whose file is gone.
 */
#include "session/recent_files.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

class RecentFilesTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Declared after dir_, so the temporary directory already exists when this path is built from
  // it; member order sets initialisation order.
  std::string config_ = dir_.path() + "/Config.ini";
  RecentSlots slots_;

  // Creates the file only when absent, so asking twice for the same name (as for "3.txt") keeps
  // one file and returns the same path.
  std::string Novel(const std::string& name) {
    std::string path = dir_.path() + "/" + name;
    if (!FileExists(path)) WriteFileAtomically(path, "text");
    return path;
  }
  std::string Stored(int i) { return ReadSetting(config_, "历史", "历史" + std::to_string(i), "<none>"); }
  // Captions of visible slots in slot order; hidden slots are skipped, so the result can hold
  // fewer than five entries.
  std::vector<std::string> Visible() {
    std::vector<std::string> v;
    for (const auto& s : slots_)
      if (s.visible) v.push_back(s.caption);
    return v;
  }
  // Slots and ConfigFile agree for every visible slot.
  void ExpectMirrored() {
    // Keys are numbered from 1 while slots are indexed from 0, hence i - 1; hidden slots are not
    // compared.
    for (int i = 1; i <= 5; ++i) {
      if (slots_[i - 1].visible) {
        EXPECT_EQ(Stored(i), slots_[i - 1].caption) << i;
      }
    }
  }
};

TEST_F(RecentFilesTest, LoadShowsExistingFilesAndHidesMissingOnes) {
  std::string a = Novel("a.txt");
  WriteSetting(config_, "历史", "历史1", a + "   ");
  WriteSetting(config_, "历史", "历史2", dir_.path() + "/gone.txt");
  LoadRecentList(slots_, config_);
  EXPECT_EQ(slots_[0].caption, a);  // blanks at the end removed
  EXPECT_TRUE(slots_[0].visible);
  EXPECT_EQ(slots_[1].caption, dir_.path() + "/gone.txt");
  EXPECT_FALSE(slots_[1].visible);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(slots_[i].caption, "");
    EXPECT_FALSE(slots_[i].visible);
  }
}

// Six pushes into five slots, newest first, so 6.txt down to 2.txt remain and 1.txt falls off the
// end.
TEST_F(RecentFilesTest, SixNovelsInARowDropTheFirst) {
  LoadRecentList(slots_, config_);
  for (int i = 1; i <= 6; ++i) PushRecent(slots_, config_, Novel(std::to_string(i) + ".txt"));
  std::vector<std::string> expected;
  for (int i = 6; i >= 2; --i) expected.push_back(dir_.path() + "/" + std::to_string(i) + ".txt");
  EXPECT_EQ(Visible(), expected);
  ExpectMirrored();
}

TEST_F(RecentFilesTest, ReopeningAListedNovelMovesItToTheTop) {
  LoadRecentList(slots_, config_);
  // Pushing 5 down to 1 leaves 1,2,3,4,5 from the top; re-pushing 3 lifts it and shifts only 1 and
  // 2 down, giving 3,1,2,4,5.
  for (int i = 5; i >= 1; --i) PushRecent(slots_, config_, Novel(std::to_string(i) + ".txt"));
  PushRecent(slots_, config_, Novel("3.txt"));
  std::vector<std::string> expected;
  for (int i : {3, 1, 2, 4, 5}) expected.push_back(dir_.path() + "/" + std::to_string(i) + ".txt");
  EXPECT_EQ(Visible(), expected);
  ExpectMirrored();

  PushRecent(slots_, config_, Novel("3.txt"));  // already at the top: nothing moves
  EXPECT_EQ(Visible(), expected);
}

TEST_F(RecentFilesTest, PathsCompareByteForByte) {
  LoadRecentList(slots_, config_);
  PushRecent(slots_, config_, Novel("a.txt"));
  // On a case-sensitive file system these are two distinct files, and the list keeps both.
  PushRecent(slots_, config_, Novel("A.txt"));
  EXPECT_EQ(Visible().size(), 2u);
}

TEST_F(RecentFilesTest, ClearingDeletesTheKeysAndTheNextOpenFillsSlotOne) {
  LoadRecentList(slots_, config_);
  for (int i = 1; i <= 3; ++i) PushRecent(slots_, config_, Novel(std::to_string(i) + ".txt"));
  ClearRecentList(slots_, config_);
  EXPECT_TRUE(Visible().empty());
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Stored(i), "<none>") << i;

  PushRecent(slots_, config_, Novel("9.txt"));
  EXPECT_EQ(Visible(), std::vector<std::string>{dir_.path() + "/9.txt"});
  EXPECT_EQ(Stored(1), dir_.path() + "/9.txt");
  EXPECT_EQ(Stored(2), "<none>");
}

TEST_F(RecentFilesTest, HiddenEntriesNeverPushAListedNovelOutOfSight) {
  // Slot 2 was hidden (its file vanished); reopening slot 3 must keep slot 1 listed.
  LoadRecentList(slots_, config_);
  // The slots are set by hand, bypassing PushRecent, so c sits in slot 3 behind an empty hidden
  // slot 2.
  std::string a = Novel("a.txt"), c = Novel("c.txt");
  slots_[0] = {a, true};
  slots_[1] = {"", false};
  slots_[2] = {c, true};
  PushRecent(slots_, config_, c);
  EXPECT_EQ(Visible(), (std::vector<std::string>{c, a}));
}

TEST_F(RecentFilesTest, PushingPastHiddenSlotsKeepsThemInPlace) {
  LoadRecentList(slots_, config_);
  std::string a = Novel("a.txt"), b = Novel("b.txt");
  slots_[0] = {a, true};
  // Slot 2 names a missing file and is hidden; pushing b must shift a into it and make it visible.
  slots_[1] = {dir_.path() + "/gone.txt", false};
  PushRecent(slots_, config_, b);
  EXPECT_EQ(slots_[0].caption, b);
  EXPECT_EQ(slots_[1].caption, a);
  EXPECT_TRUE(slots_[1].visible);
  // Slot 2 was hidden, so slot 3 did not take its caption.
  EXPECT_FALSE(slots_[2].visible);
  EXPECT_EQ(slots_[2].caption, "");
}

TEST(RecentFileMessage, NamesThePath) {
  EXPECT_EQ(MissingRecentFileMessage("/x/书.txt"), "找不到 /x/书.txt 请确定文件是否存在！");
}

TEST_F(RecentFilesTest, APathWithALineBreakIsNotListed) {
  std::string a = Novel("a.txt");
  // This test does not call LoadRecentList; the first push must still succeed.
  ASSERT_TRUE(PushRecent(slots_, config_, a));
  for (const char* name : {"b\nc.txt", "b\r.txt"}) {
    // Paths containing LF or CR are refused: PushRecent returns false and neither the slots nor
    // the stored keys change.
    EXPECT_FALSE(PushRecent(slots_, config_, Novel(name))) << name;
    EXPECT_EQ(Visible(), std::vector<std::string>{a});
    EXPECT_EQ(Stored(1), a);
    EXPECT_EQ(Stored(2), "<none>");
  }
}

}  // namespace
}  // namespace vm
