// The chapter tree view on a real window: rows of a large model, expanding and collapsing,
// the selection by keys, mouse and SelectItem, and following a model that grows or is cleared.
#include "ui/chapter_tree_view.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "gui/gui_harness.h"
#include "ui/wx_text.h"

namespace vm::ui {
namespace {

constexpr int kBigChildren = 300000;

class ChapterTreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "正文" with many chapters, then a volume with three.
    int root = model_.AddRoot("正文");
    for (int i = 1; i <= kBigChildren; ++i) model_.AddChild(root, "第" + std::to_string(i) + "章", i * 10);
    volume_ = model_.AddRoot("第一卷 卷名", kBigChildren * 10 + 1);
    for (int i = 1; i <= 3; ++i) model_.AddChild(volume_, "卷章" + std::to_string(i), kBigChildren * 10 + i * 10);
    frame_ = new wxFrame(nullptr, wxID_ANY, "tree test", wxDefaultPosition, wxSize(300, 400));
    view_ = new ChapterTreeView(frame_, model_);
    view_->Bind(kEvtChapterSelected, [this](wxCommandEvent& e) { selections_.push_back(e.GetInt()); });
    frame_->Show();
    view_->Sync();
    test::PumpPending();
  }
  // Deleted at once: the view reads the fixture's model while it exists.
  void TearDown() override { delete frame_; }

  void Press(int key) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.SetEventObject(view_);
    view_->ProcessWindowEvent(down);
  }
  void Click(int row, int x) {
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = x;
    click.m_y = (row - view_->FirstVisibleRow()) * view_->RowHeight() + view_->RowHeight() / 2;
    click.SetEventObject(view_);
    view_->ProcessWindowEvent(click);
  }
  bool SelectionShown() const {
    const int row = view_->RowOf(view_->Selection());
    return row >= view_->FirstVisibleRow() && row <= view_->LastVisibleRow();
  }

  ChapterTree model_;
  int volume_ = 0;
  wxFrame* frame_ = nullptr;
  ChapterTreeView* view_ = nullptr;
  std::vector<int> selections_;
};

TEST_F(ChapterTreeViewTest, RootsStartCollapsedAndExpandingShowsTheirChildrenInOrder) {
  EXPECT_EQ(view_->MirroredCount(), model_.Count());
  ASSERT_EQ(view_->RowCount(), 2);
  EXPECT_EQ(view_->IndexAtRow(1), volume_);
  EXPECT_EQ(Gb(view_->ItemText(volume_)), "第一卷 卷名");

  view_->Expand(volume_);
  view_->Expand(0);
  ASSERT_EQ(view_->RowCount(), kBigChildren + 5);
  EXPECT_EQ(view_->IndexAtRow(1), 1);
  EXPECT_EQ(view_->IndexAtRow(kBigChildren), kBigChildren);
  EXPECT_EQ(view_->IndexAtRow(kBigChildren + 1), volume_);
  EXPECT_EQ(view_->IndexAtRow(kBigChildren + 4), volume_ + 3);
  EXPECT_EQ(view_->RowOf(volume_ + 2), kBigChildren + 3);

  view_->Collapse(0);
  EXPECT_EQ(view_->RowCount(), 5);
  EXPECT_EQ(view_->RowOf(volume_ + 1), 2);
  EXPECT_EQ(view_->RowOf(7), -1);
  EXPECT_TRUE(selections_.empty());
}

TEST_F(ChapterTreeViewTest, SelectItemExpandsScrollsAndReportsTheModelIndex) {
  view_->SelectItem(200000);
  EXPECT_TRUE(view_->IsExpanded(0));
  EXPECT_EQ(view_->Selection(), 200000);
  EXPECT_TRUE(SelectionShown());
  view_->SelectItem(200000);          // no change, no event
  view_->SelectItem(model_.Count());  // outside the tree: nothing
  EXPECT_EQ(selections_, std::vector<int>{200000});
}

// Each key from a selection in the middle of the big root, as a held key would move it.
TEST_F(ChapterTreeViewTest, KeysMoveTheSelectionAndFoldTheTree) {
  view_->SelectItem(1000);
  // A page moves by one row less than the window shows whole.
  const int page = view_->GetClientSize().y / view_->RowHeight() - 1;
  ASSERT_GT(page, 1);
  struct Case {
    int key;
    int selected;
  };
  const Case cases[] = {
      {WXK_DOWN, 1001},
      {WXK_UP, 1000},
      {WXK_PAGEDOWN, 1000 + page},
      {WXK_PAGEUP, 1000},
      {WXK_END, volume_},
      {WXK_RIGHT, volume_},
      {WXK_RIGHT, volume_ + 1},
      {WXK_END, volume_ + 3},
      {WXK_LEFT, volume_},
      {WXK_HOME, 0},
      {WXK_DOWN, 1},
      {WXK_LEFT, 0},
  };
  for (const Case& c : cases) {
    Press(c.key);
    EXPECT_EQ(view_->Selection(), c.selected) << "key " << c.key;
    EXPECT_TRUE(SelectionShown()) << "key " << c.key;
  }
  EXPECT_TRUE(view_->IsExpanded(volume_));
  // Left on an expanded root folds it; Enter unfolds it again.
  Press(WXK_LEFT);
  EXPECT_FALSE(view_->IsExpanded(0));
  EXPECT_EQ(view_->RowCount(), 5);
  Press(WXK_RETURN);
  EXPECT_TRUE(view_->IsExpanded(0));
  EXPECT_EQ(view_->Selection(), 0);
}

TEST_F(ChapterTreeViewTest, AClickSelectsItsRowAndTheExpanderFolds) {
  view_->Expand(0);
  Click(3, 60);
  EXPECT_EQ(view_->Selection(), 3);
  Click(0, 8);  // the expander of "正文"
  EXPECT_FALSE(view_->IsExpanded(0));
  EXPECT_EQ(view_->Selection(), 3);  // hidden, not lost
  Press(WXK_DOWN);                   // moves on from the row that hides it
  EXPECT_EQ(view_->Selection(), volume_);
  EXPECT_EQ(selections_, (std::vector<int>{3, volume_}));
}

TEST_F(ChapterTreeViewTest, FollowsAGrowingAndAClearedModel) {
  view_->Expand(volume_);
  model_.AddChild(volume_, "卷章4", 1);
  const int late = model_.AddRoot("后记");
  view_->Sync();
  ASSERT_EQ(view_->RowCount(), 7);
  EXPECT_EQ(view_->IndexAtRow(5), late - 1);
  EXPECT_EQ(view_->IndexAtRow(6), late);

  view_->SetItemImages(late - 1, 4, 1);
  EXPECT_EQ(view_->ItemImage(late - 1, false), 4);
  EXPECT_EQ(view_->ItemImage(late - 1, true), 1);

  view_->SelectItem(5);
  model_.Clear();
  model_.AddRoot("新");
  view_->Sync();
  EXPECT_EQ(view_->MirroredCount(), 1);
  EXPECT_EQ(view_->RowCount(), 1);
  EXPECT_EQ(view_->Selection(), -1);
  EXPECT_EQ(view_->ItemImage(0, false), kRootImage);
}

// An opening clears the model while the window goes on painting and taking keys until the
// next Sync: the view must not read items the model no longer has.
TEST_F(ChapterTreeViewTest, AClearedModelIsCaughtUpWithBeforeItIsPaintedOrUsed) {
  view_->SelectItem(250000);
  model_.Clear();
  model_.AddRoot("新书");
  view_->Refresh();
  view_->Update();
  ASSERT_TRUE(test::PumpUntil([&] { return view_->MirroredCount() == 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(view_->Selection(), -1);

  model_.Clear();
  model_.AddRoot("又一本");
  model_.AddChild(0, "第一章");
  Press(WXK_DOWN);
  EXPECT_EQ(view_->MirroredCount(), 2);
  EXPECT_EQ(view_->Selection(), 0);
  Press(WXK_RIGHT);
  Press(WXK_RIGHT);
  EXPECT_EQ(view_->Selection(), 1);
  EXPECT_EQ(Gb(view_->ItemText(1)), "第一章");
}

}  // namespace
}  // namespace vm::ui
