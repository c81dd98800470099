#include "pagination/chapter_tree.h"

#include <gtest/gtest.h>

#include <string>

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

// Many items span many record and text blocks (the later ones from huge-page regions); every
// item keeps its own fields and text, also after cutting back into a block and adding again,
// and a clear starts with fresh blocks.
TEST(ChapterTreeTest, ItemsStayWholeAcrossBlocksCutsAndClears) {
  auto textOf = [](int i, int round) {
    std::string text = "第" + std::to_string(i) + "章" + std::string(static_cast<size_t>(i % 40), 'x');
    if (i % 50000 == 7) text += std::string(100000, 'L');  // a text longer than a text block
    return text + std::to_string(round);
  };
  auto fill = [&](ChapterTree& tree, int from, int to, int round) {
    for (int i = from; i < to; ++i) {
      if (i == 0)
        tree.AddRoot(textOf(i, round));
      else
        tree.AddChild(i / 1000, textOf(i, round), int64_t{i} * 3 + round, kItemImage, i % 7);
    }
  };
  auto check = [&](const ChapterTree& tree, int cut, int round) {
    ASSERT_EQ(tree.Count(), 150000);
    for (int i = 1; i < tree.Count(); ++i) {
      const int r = i < cut ? 0 : round;
      const ChapterTreeItem item = tree.Item(i);
      ASSERT_EQ(item.text, textOf(i, r)) << i;
      ASSERT_EQ(item.parent, i / 1000) << i;
      ASSERT_EQ(item.position, int64_t{i} * 3 + r) << i;
      ASSERT_EQ(item.selectedImage, i % 7) << i;
    }
  };
  ChapterTree tree;
  fill(tree, 0, 150000, 0);
  check(tree, 150000, 0);
  tree.RemoveFrom(70001);
  fill(tree, 70001, 150000, 1);
  check(tree, 70001, 1);
  tree.Clear();
  fill(tree, 0, 150000, 2);
  check(tree, 0, 2);
}

// Texts inside the kept text stay where they are; any other text is copied, also one that
// only begins or ends inside it, and after the kept text is let go.
TEST(ChapterTreeTest, TextsInsideTheKeptTextAreViews) {
  const std::string novel = "第1章 甲\r\n正文\r\n第2章 乙\r\n";
  const std::string_view text = novel;
  std::string elsewhere = "第3章 丙";
  std::string around = "xx" + novel + "yy";
  ChapterTree tree;
  tree.KeepTextsIn(text);
  tree.AddRoot("正文");
  const std::string_view inside[] = {text.substr(0, 8), text.substr(16, 8), text.substr(novel.size() - 1), text};
  for (std::string_view t : inside) tree.AddChild(0, t);
  tree.AddChild(0, elsewhere);
  tree.AddChild(0, std::string_view(around).substr(0, 4));
  tree.AddChild(0, std::string_view(around).substr(around.size() - 4));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(tree.Text(i).data(), inside[i - 1].data()) << i;
  elsewhere = "changed";
  around.assign(around.size(), 'z');
  EXPECT_EQ(tree.Text(5), "第3章 丙");
  EXPECT_EQ(tree.Text(6), "xx" + novel.substr(0, 2));
  EXPECT_EQ(tree.Text(7), novel.substr(novel.size() - 2) + "yy");

  tree.Clear();
  tree.AddRoot(text.substr(0, 8));
  EXPECT_EQ(tree.Text(0).data(), text.data()) << "kept across a clear";
  tree.KeepTextsIn({});
  tree.AddRoot(text.substr(0, 8));
  EXPECT_NE(tree.Text(1).data(), text.data());
  EXPECT_EQ(tree.Text(1), text.substr(0, 8));
}

}  // namespace
}  // namespace vm
