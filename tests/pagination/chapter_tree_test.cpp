#include "pagination/chapter_tree.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// A view mirrors the tree by polling: a changed ClearCount means "start again from 0".
TEST(ChapterTreeTest, IndexesFollowAddingAndClearingStartsAgain) {
  ChapterTree tree;
  const uint64_t fresh = tree.ClearCount();
  EXPECT_EQ(tree.AddRoot("正文"), 0);
  EXPECT_EQ(tree.AddChild(0, "第1章", 7), 1);
  EXPECT_EQ(tree.AddRoot("第二卷", 40, 5, 6), 2);
  EXPECT_EQ(tree.Item(0).position, kNoPosition);
  EXPECT_EQ(tree.Item(1).position, 7);
  EXPECT_EQ(tree.Item(2).position, 40);
  EXPECT_EQ(tree.Item(1).parent, 0);
  EXPECT_EQ(tree.Item(1).image, kItemImage);
  EXPECT_EQ(tree.Item(2).parent, kNoParent);
  EXPECT_EQ(tree.Item(2).selectedImage, 6);
  EXPECT_EQ(tree.ClearCount(), fresh);

  tree.RemoveFrom(1);
  EXPECT_EQ(tree.Count(), 1);
  EXPECT_EQ(tree.Item(0).text, "正文");
  const uint64_t afterRemove = tree.ClearCount();
  EXPECT_NE(afterRemove, fresh) << "a view rebuilds after items were taken back";
  EXPECT_EQ(tree.AddChild(0, "第2章"), 1);

  tree.Clear();
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_NE(tree.ClearCount(), afterRemove);
  EXPECT_EQ(tree.AddRoot("序"), 0);
}

}  // namespace
}  // namespace vm
