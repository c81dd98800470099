/*
 * Tests the bookmark list of a novel: how `Bookmarks` reads labels and places from the 书签 section
 * of the novel's settings file, adds and follows them against a ChapterTree, and how the bookmarks
 * page functions edit that list. A fake tree selection records every jump by item or by place. A
 * recording menu keeps the last slots shown, and a queued prompt logs the error boxes. Each
 * fixture test gets its own temporary directory, where the settings file does not exist until the
 * test writes it. A label is a zero-padded item index, " ※ ", then the item's title.
 */
#include "view/bookmarks.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "dialogs/bookmarks_page.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

// GoToItem records each item jump. GoToPlace records the place asked for and answers
// `placeReachable`; the Follow tests set that to false to see Bookmarks fall back to the item.
class FakeTreeSelection final : public BookmarkTree {
 public:
  int CurrentItem() override { return current; }
  void GoToItem(int index) override {
    current = index;
    wentTo.push_back(index);
  }
  int64_t CurrentPlace() override { return place; }
  bool GoToPlace(int64_t at) override {
    placesGone.push_back(at);
    return placeReachable;
  }
  int current = -1;
  std::vector<int> wentTo;
  int64_t place = 0;  // what CurrentPlace answers
  bool placeReachable = true;
  std::vector<int64_t> placesGone;
};

class RecordingMenu final : public BookmarkMenuView {
 public:
  void ShowBookmarkSlots(const BookmarkSlots& s) override {
    slots = s;
    ++shows;
  }
  BookmarkSlots slots;
  int shows = 0;
};

class BookmarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = dir_.path() + "/novel.vmcfg";
    // Items get indices in the order they are added: 0 正文, 1 and 2 its chapters, 3 the volume, 4
    // the chapter whose title holds ※, 5 an item with empty text; the tests address items by these
    // numbers.
    int root = tree_.AddRoot("正文");
    tree_.AddChild(root, "第一章 风起");
    tree_.AddChild(root, "第二章 云涌");
    int volume = tree_.AddRoot("第一卷 江湖");
    tree_.AddChild(volume, "第三章 ※ 夜雨");  // a title holding the separator
    tree_.AddChild(volume, "");
  }
  std::string Key(int k) { return ReadSetting(settings_, "书签", "书签" + std::to_string(k), "<none>"); }
  std::vector<std::string> Captions() {
    std::vector<std::string> c;
    // Hidden slots show as "-", so one vector comparison checks both order and visibility of all
    // slots.
    for (const BookmarkSlot& s : bookmarks_.Slots()) c.push_back(s.visible ? s.caption : "-");
    return c;
  }
  void AddAt(int item) {
    selection_.current = item;
    bookmarks_.Add();
  }

  test::TempDir dir_;
  std::string settings_;
  ChapterTree tree_;
  FakeTreeSelection selection_;
  RecordingMenu menu_;
  test::QueuedPrompt prompt_;
  // Members are constructed in declaration order, so this comes after every object it is handed;
  // `settings_` and `tree_` only get their contents in SetUp, after this construction.
  Bookmarks bookmarks_{settings_, tree_, selection_, menu_, prompt_};
};

// Pads on the left with '0' to width 5 and never cuts: -1 becomes "000-1" because the sign counts
// as a character, and 123456 keeps all six digits.
TEST(ZeroPad, KeepsEveryDigitAndPadsToWidth) {
  struct Case {
    int64_t value;
    const char* padded;
  } cases[] = {{12, "00012"}, {0, "00000"}, {-1, "000-1"}, {99999, "99999"}, {123456, "123456"}, {300000, "300000"}};
  for (const Case& c : cases) EXPECT_EQ(ZeroPad(c.value, 5), c.padded) << c.value;
  // A label is ZeroPad(index, 5), then " ※ ", then the title.
  EXPECT_EQ(BookmarkLabel(12, "第三章"), "00012 ※ 第三章");
}

// The number part may have any length, and "IIIII" reads as index 0. A title that itself holds " ※
// " gives three parts and fails, as do an empty title and a text with no separator.
TEST(ZeroPad, LabelsAreReadWithAnyNumberOfDigits) {
  struct Case {
    const char* label;
    bool ok;
    int index;
    const char* title;
  } cases[] = {{"00012 ※ 第三章", true, 12, "第三章"},
               {"123456 ※ 第九章", true, 123456, "第九章"},
               {"12 ※ 短", true, 12, "短"},
               {"IIIII ※ 正文", true, 0, "正文"},
               {"00003 ※ 第三章 ※ 夜雨", false, 0, ""},
               {"00005 ※ ", false, 0, ""},
               {"没有分隔", false, 0, ""}};
  for (const Case& c : cases) {
    BookmarkTarget t;
    ASSERT_EQ(ParseBookmarkLabel(c.label, t), c.ok) << c.label;
    if (!c.ok) continue;
    EXPECT_EQ(t.index, c.index) << c.label;
    EXPECT_EQ(t.title, c.title) << c.label;
  }
}

// With no file, the first slot shows the empty-state text visible but disabled, every other slot
// is hidden and disabled, and the menu is shown once.
TEST_F(BookmarksTest, MissingSettingsFileGivesTheEmptyState) {
  bookmarks_.Refresh();
  EXPECT_EQ(menu_.shows, 1);
  EXPECT_EQ(menu_.slots[0].caption, "还没有书签");
  EXPECT_TRUE(menu_.slots[0].visible);
  EXPECT_FALSE(menu_.slots[0].enabled);
  for (int k = 1; k < kBookmarkSlotCount; ++k) EXPECT_FALSE(menu_.slots[k].visible || menu_.slots[k].enabled);
}

// Values are trimmed on reading. Key 3 fills the third slot while slots two and four to ten stay
// hidden, so slots follow key numbers instead of being packed together.
TEST_F(BookmarksTest, RefreshReadsTrimmedKeysAndSkipsEmptyOnes) {
  WriteSetting(settings_, "书签", "书签1", "  00001 ※ 第一章 风起  ");
  WriteSetting(settings_, "书签", "书签3", "00002 ※ 第二章 云涌");
  bookmarks_.Refresh();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"00001 ※ 第一章 风起", "-", "00002 ※ 第二章 云涌", "-", "-", "-", "-",
                                                  "-", "-", "-"}));
  EXPECT_EQ(bookmarks_.ListedLabels().size(), 2u);
}

TEST_F(BookmarksTest, FirstBookmarkWritesOnlyKeyOne) {
  // The file starts with only a 设定 section, so the first Add has to create the 书签 section.
  ASSERT_TRUE(WriteFileAtomically(settings_, "[设定]\r\n小说名称=风\r\n"));
  bookmarks_.Refresh();
  AddAt(-1);  // no current item: nothing to mark
  EXPECT_EQ(menu_.slots[0].caption, "还没有书签");
  EXPECT_EQ(Key(1), "<none>");
  // Item 2 is 第二章 云涌, so its label is "00002 ※ 第二章 云涌" and only key 1 is written.
  AddAt(2);
  EXPECT_EQ(menu_.slots[0].caption, "00002 ※ 第二章 云涌");
  EXPECT_TRUE(menu_.slots[0].enabled && menu_.slots[0].visible);
  EXPECT_EQ(Key(1), "00002 ※ 第二章 云涌");
  EXPECT_EQ(Key(2), "<none>");
}

// Each Add puts its label in key 1 and shifts the rest down. After items 1, 2 and 4 the list is 4,
// 2, 1. Adding 1 again removes its old entry first, giving 1, 4, 2 rather than two entries for
// item 1.
TEST_F(BookmarksTest, SameItemTwiceMovesItToTheTop) {
  bookmarks_.Refresh();
  AddAt(1);
  AddAt(2);
  AddAt(4);
  AddAt(1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"00001 ※ 第一章 风起", "00004 ※ 第三章 ※ 夜雨", "00002 ※ 第二章 云涌",
                                                  "-", "-", "-", "-", "-", "-", "-"}));
  EXPECT_EQ(Key(1), "00001 ※ 第一章 风起");
  EXPECT_EQ(Key(2), "00004 ※ 第三章 ※ 夜雨");
  EXPECT_EQ(Key(3), "00002 ※ 第二章 云涌");
  EXPECT_EQ(Key(4), "<none>");
}

TEST_F(BookmarksTest, EleventhBookmarkDropsTheOldest) {
  // The twelve new children of root 0 get indices 6 to 17, titled 第10节 to 第21节.
  for (int i = 0; i < 12; ++i) tree_.AddChild(0, "第" + std::to_string(10 + i) + "节");
  bookmarks_.Refresh();
  // Items 6 to 16 are added. Item 16 (第20节) ends in key 1 and item 7 (第11节) in key 10, and the
  // first one, item 6, has been pushed out.
  for (int i = 0; i < 11; ++i) AddAt(6 + i);
  EXPECT_EQ(Key(1), BookmarkLabel(16, "第20节"));
  EXPECT_EQ(Key(10), BookmarkLabel(7, "第11节"));
  std::vector<std::string> listed = bookmarks_.ListedLabels();
  ASSERT_EQ(listed.size(), 10u);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), BookmarkLabel(6, "第10节")), 0);
}

TEST_F(BookmarksTest, FollowingGoesToTheItemOrReportsALabelThatNoLongerMatches) {
  WriteSetting(settings_, "书签", "书签1", "00002 ※ 第二章 云涌");
  WriteSetting(settings_, "书签", "书签2", "00002 ※ 第九章 旧名");
  WriteSetting(settings_, "书签", "书签3", "00004 ※ 第三章 ※ 夜雨");
  bookmarks_.Refresh();

  bookmarks_.Follow(1);
  EXPECT_EQ(selection_.wentTo, std::vector<int>{2});

  bookmarks_.Follow(3);  // three parts: nothing happens
  EXPECT_EQ(selection_.wentTo.size(), 1u);
  EXPECT_TRUE(prompt_.shown.empty());

  // Index 2 exists but its title is now 第二章 云涌, so this label no longer matches. An error box
  // names the label, and its slot is hidden and emptied in the menu, but the stored key is left
  // alone.
  bookmarks_.Follow(2);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "书签“00002 ※ 第九章 旧名”错误！");
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_FALSE(menu_.slots[1].visible || menu_.slots[1].enabled);
  EXPECT_TRUE(menu_.slots[1].caption.empty());
  EXPECT_EQ(Key(2), "00002 ※ 第九章 旧名");  // comes back at the next opening
  bookmarks_.Refresh();
  EXPECT_TRUE(menu_.slots[1].visible);
}

TEST_F(BookmarksTest, ASixDigitIndexIsStoredWholeAndFollowed) {
  ChapterTree big;
  int root = big.AddRoot("正文");
  // The root is item 0, so the 123456th child is item 123456, and its six-digit index must survive
  // ZeroPad and ParseBookmarkLabel whole.
  for (int i = 1; i <= 123456; ++i) big.AddChild(root, i == 123456 ? "第123456节" : "节");
  Bookmarks bookmarks(settings_, big, selection_, menu_, prompt_);
  bookmarks.Refresh();
  selection_.current = 123456;
  bookmarks.Add();
  EXPECT_EQ(Key(1), "123456 ※ 第123456节");
  bookmarks.Refresh();
  bookmarks.Follow(1);
  EXPECT_EQ(selection_.wentTo, std::vector<int>{123456});
  EXPECT_TRUE(prompt_.shown.empty());
}

TEST_F(BookmarksTest, AStoredFiveCapitalILabelComparesWithItemZero) {
  WriteSetting(settings_, "书签", "书签1", "IIIII ※ 正文");
  WriteSetting(settings_, "书签", "书签2", "IIIII ※ 第八十万章");
  // Both labels read as item 0, whose title is 正文; only the first matches, so the second gives one
  // error box.
  bookmarks_.Refresh();
  bookmarks_.Follow(1);
  EXPECT_EQ(selection_.wentTo, std::vector<int>{0});
  bookmarks_.Follow(2);
  EXPECT_EQ(prompt_.shown.size(), 1u);
}

TEST_F(BookmarksTest, AnItemWithAnEmptyTextGivesABookmarkThatDoesNothing) {
  bookmarks_.Refresh();
  // Item 5 has an empty title, so its label is "00005 ※ " before trimming.
  AddAt(5);
  EXPECT_EQ(Key(1), "00005 ※");  // values are read trimmed
  bookmarks_.Refresh();          // read back trimmed
  // Trimming has dropped the space after ※, and Follow neither jumps nor prompts for the stored
  // label.
  bookmarks_.Follow(1);
  EXPECT_TRUE(selection_.wentTo.empty());
  EXPECT_TRUE(prompt_.shown.empty());
}

TEST_F(BookmarksTest, AddingAfterAFailedFirstSlotShowsTheNewBookmark) {
  WriteSetting(settings_, "书签", "书签1", "00001 ※ 已改名");
  WriteSetting(settings_, "书签", "书签2", "00002 ※ 第二章 云涌");
  bookmarks_.Refresh();
  // Follow(1) fails because item 1 is titled 第一章 风起, which hides and empties slot one before the
  // Add.
  bookmarks_.Follow(1);
  AddAt(1);
  EXPECT_TRUE(menu_.slots[0].visible && menu_.slots[0].enabled);
  EXPECT_EQ(menu_.slots[0].caption, "00001 ※ 第一章 风起");
  // The emptied caption of the failed slot must not come back as a visible blank entry.
  for (const BookmarkSlot& s : menu_.slots) EXPECT_FALSE(s.visible && s.caption.empty());
}

TEST_F(BookmarksTest, BookmarksPageClearThenOkEmptiesTheFileAndTheMenu) {
  bookmarks_.Refresh();
  AddAt(1);
  AddAt(2);
  BookmarksPageState page = FillBookmarksPage(bookmarks_, true);
  ASSERT_EQ(page.list.size(), 2u);
  ClearBookmarkList(page);
  // Confirming an emptied page removes keys 1 to 10 and puts the menu back in its empty state.
  ConfirmBookmarksPage(page, bookmarks_);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(Key(k), "<none>") << k;
  EXPECT_EQ(menu_.slots[0].caption, "还没有书签");
  EXPECT_FALSE(menu_.slots[0].enabled);
  EXPECT_TRUE(menu_.slots[0].visible);
}

TEST_F(BookmarksTest, BookmarksPageDeleteWithoutOkChangesNothing) {
  bookmarks_.Refresh();
  AddAt(1);
  AddAt(2);
  BookmarksPageState page = FillBookmarksPage(bookmarks_, true);
  DeleteSelectedBookmark(page);  // nothing selected
  EXPECT_EQ(page.list.size(), 2u);
  // Row 0 is the newest label, item 2, so deleting it leaves only the label of item 1 in the page
  // list.
  SelectBookmark(page, 0, bookmarks_, prompt_);
  DeleteSelectedBookmark(page);
  EXPECT_EQ(page.list, std::vector<std::string>{"00001 ※ 第一章 风起"});
  // Cancel: the page is dropped.
  EXPECT_EQ(bookmarks_.ListedLabels().size(), 2u);
  EXPECT_EQ(Key(1), "00002 ※ 第二章 云涌");
  EXPECT_EQ(Key(2), "00001 ※ 第一章 风起");
  // OK with the deletion writes the remaining list from key 1 on.
  ConfirmBookmarksPage(page, bookmarks_);
  EXPECT_EQ(Key(1), "00001 ※ 第一章 风起");
  EXPECT_EQ(Key(2), "<none>");
}

TEST_F(BookmarksTest, BookmarksPageShowsVolumeAndTitleOrReportsABadLabel) {
  BookmarksPageState page;
  page.enabled = true;
  // The page list is filled by hand, with no settings file behind it.
  page.list = {"00004 ※ 第三章 夜雨", "00001 ※ 第一章 风起", "坏书签"};
  SelectBookmark(page, 0, bookmarks_, prompt_);
  EXPECT_EQ(page.volume, "第一卷 江湖");
  // The chapter shown is the label's title 第三章 夜雨, not the tree's 第三章 ※ 夜雨; the volume is the root
  // above index 4.
  EXPECT_EQ(page.chapter, "第三章 夜雨");
  SelectBookmark(page, 1, bookmarks_, prompt_);
  EXPECT_EQ(page.volume, "正文");
  SelectBookmark(page, 2, bookmarks_, prompt_);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "错误的书签内容！");
}

// The file is replaced by renaming a finished temporary over it; the renames into the folder
// are the writes a crash can fall between.
int RenamesInto(const std::string& dir, const std::function<void()>& action) {
  // A nonblocking descriptor makes the read loop end once the queued events are used up. -1 means
  // the watch could not be set, which fails any EXPECT_EQ against a count.
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || ::inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO) < 0) return -1;
  action();
  int renames = 0;
  alignas(inotify_event) char buf[4096];
  // Each record is an inotify_event header followed by `len` bytes of name, so the cursor moves
  // over both to reach the next event.
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) ++renames;
  ::close(fd);
  return renames;
}

// OK on the bookmarks page and a new bookmark each change the section in one write: a crash
// can never leave the file without the bookmarks it had.
TEST_F(BookmarksTest, TheSectionIsWrittenInOneWrite) {
  bookmarks_.Refresh();
  AddAt(1);
  AddAt(2);
  // After items 1 and 2, adding item 4 rewrites the whole section with a single rename into the
  // folder.
  EXPECT_EQ(RenamesInto(dir_.path(), [&] { AddAt(4); }), 1);
  BookmarksPageState page = FillBookmarksPage(bookmarks_, true);
  // The page still lists 4, 2, 1 unchanged, and confirming it writes nothing at all.
  EXPECT_EQ(RenamesInto(dir_.path(), [&] { EXPECT_TRUE(ConfirmBookmarksPage(page, bookmarks_)); }), 0);
  // Swapping the first and last rows turns 4, 2, 1 into 1, 2, 4, which key 1 and key 3 then show.
  std::swap(page.list[0], page.list[2]);
  EXPECT_EQ(RenamesInto(dir_.path(), [&] { EXPECT_TRUE(ConfirmBookmarksPage(page, bookmarks_)); }), 1);
  EXPECT_EQ(Key(1), "00001 ※ 第一章 风起");
  EXPECT_EQ(Key(3), "00004 ※ 第三章 ※ 夜雨");
  EXPECT_EQ(Key(4), "<none>");
}

// A settings file that cannot be written is said, naming the file; nothing is lost silently.
TEST_F(BookmarksTest, AnUnwritableSettingsFileIsSaid) {
  bookmarks_.Refresh();
  AddAt(1);
  // After the file is made read-only, the next Add gives exactly one prompt naming the settings
  // path.
  ASSERT_EQ(::chmod(settings_.c_str(), 0444), 0);
  AddAt(2);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_NE(prompt_.shown[0].text.find(settings_), std::string::npos) << prompt_.shown[0].text;
  BookmarksPageState page = FillBookmarksPage(bookmarks_, true);
  ClearBookmarkList(page);
  // A confirmed clear reports failure and leaves the stored bookmark where it was.
  EXPECT_FALSE(ConfirmBookmarksPage(page, bookmarks_));
  EXPECT_EQ(Key(1), "00001 ※ 第一章 风起");
}

TEST_F(BookmarksTest, ADisabledBookmarksPageListsNothingAndStoresNothing) {
  bookmarks_.Refresh();
  AddAt(1);
  // A disabled page lists nothing, and confirming it leaves key 1 untouched.
  BookmarksPageState page = FillBookmarksPage(bookmarks_, false);
  EXPECT_FALSE(page.enabled);
  EXPECT_TRUE(page.list.empty());
  ConfirmBookmarksPage(page, bookmarks_);
  EXPECT_EQ(Key(1), "00001 ※ 第一章 风起");
}

// Places live beside the labels under the keys 书签位置1, 书签位置2 and so on, with the same numbering.
std::string PlaceKey(const std::string& settings, int k) {
  return ReadSetting(settings, "书签", "书签位置" + std::to_string(k), "<none>");
}

// Each bookmark keeps the byte of the line at the top of the page beside its label; the two
// move together through every change of the list.
TEST_F(BookmarksTest, ThePlaceIsKeptAndMovesWithItsLabel) {
  bookmarks_.Refresh();
  selection_.place = 120;
  AddAt(1);
  selection_.place = 340;
  // Key 1 holds the newest label with place 340, and key 2 holds the older one with 120.
  AddAt(2);
  EXPECT_EQ(Key(1), "00002 ※ 第二章 云涌");
  EXPECT_EQ(PlaceKey(settings_, 1), "340");
  EXPECT_EQ(Key(2), "00001 ※ 第一章 风起");
  EXPECT_EQ(PlaceKey(settings_, 2), "120");
  // The same item marked again moves to the top with its new line.
  selection_.place = 150;
  // Re-adding item 1 moves it to the top with its new place 150, and item 2 moves down together
  // with its 340.
  AddAt(1);
  EXPECT_EQ(PlaceKey(settings_, 1), "150");
  EXPECT_EQ(PlaceKey(settings_, 2), "340");

  // Read back at the next opening; the bookmarks page keeps each label's place.
  bookmarks_.Refresh();
  EXPECT_EQ(bookmarks_.Slots()[1].place, 340);
  // The kept label takes its place 340 with it into key 1, and the place under key 2 is removed
  // along with the label.
  bookmarks_.ReplaceAll({"00002 ※ 第二章 云涌"});
  EXPECT_EQ(PlaceKey(settings_, 1), "340");
  EXPECT_EQ(PlaceKey(settings_, 2), "<none>");

  // Following lands on the place.
  bookmarks_.Follow(1);
  // A bookmark with a stored place goes there through GoToPlace and does not jump to its item.
  EXPECT_EQ(selection_.placesGone, std::vector<int64_t>{340});
  EXPECT_TRUE(selection_.wentTo.empty());
}

TEST_F(BookmarksTest, WithoutAPlaceOrWhereNoPageHoldsItTheItemIsFollowed) {
  WriteSetting(settings_, "书签", "书签1", "00001 ※ 第一章 风起");  // an older bookmark
  WriteSetting(settings_, "书签", "书签2", "00002 ※ 第二章 云涌");
  WriteSetting(settings_, "书签", "书签位置2", "999999");  // the novel was shortened since
  bookmarks_.Refresh();
  selection_.placeReachable = false;
  bookmarks_.Follow(1);
  bookmarks_.Follow(2);
  // Only the second bookmark has a place, so GoToPlace is tried once. Because it answers false,
  // both bookmarks end on their items, with no error box.
  EXPECT_EQ(selection_.placesGone, std::vector<int64_t>{999999});
  EXPECT_EQ(selection_.wentTo, (std::vector<int>{1, 2}));
  EXPECT_TRUE(prompt_.shown.empty());
}

// After a new split the labels name the items that hold their places now.
TEST_F(BookmarksTest, LabelsFollowTheTextThroughANewSplit) {
  ChapterTree bySize;
  const int root = bySize.AddRoot("正文");
  // The third argument sets where each item starts: place 600 lies in item 2, which begins at 500,
  // and place 1200 lies in item 3, which begins at 1000.
  bySize.AddChild(root, "第1节", 1);
  bySize.AddChild(root, "第2节", 500);
  bySize.AddChild(root, "第3节", 1000);
  Bookmarks marks{settings_, bySize, selection_, menu_, prompt_};
  WriteSetting(settings_, "书签", "书签1", "00002 ※ 第二章 云涌");
  WriteSetting(settings_, "书签", "书签位置1", "1200");
  WriteSetting(settings_, "书签", "书签2", "00001 ※ 第一章 风起");
  WriteSetting(settings_, "书签", "书签3", "00001 ※ 第一章 风起");
  WriteSetting(settings_, "书签", "书签位置3", "600");
  marks.Refresh();
  marks.FollowText(1500);
  // The labels with places are rewritten to name the items that now hold those places, and the
  // places themselves stay unchanged.
  EXPECT_EQ(Key(1), "00003 ※ 第3节");
  EXPECT_EQ(PlaceKey(settings_, 1), "1200");
  EXPECT_EQ(Key(2), "00001 ※ 第一章 风起");  // no place: the label stays as it was
  EXPECT_EQ(Key(3), "00002 ※ 第2节");
  EXPECT_EQ(marks.Slots()[2].caption, "00002 ※ 第2节");
}

}  // namespace
}  // namespace vm
