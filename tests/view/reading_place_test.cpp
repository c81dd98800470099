#include "view/reading_place.h"

#include <gtest/gtest.h>

#include "core/file_system.h"
#include "core/text.h"
#include "pagination/page_store.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"
#include "view/page_renderer.h"
#include "view/tracked_text.h"

namespace vm {
namespace {

TEST(TrackedText, ReplacementsKeepTheSourcesOfWhatStays) {
  struct Case {
    const char* text;
    const char* oldText;
    const char* newText;
    bool caseSensitive;
    const char* result;
    std::vector<int32_t> origin;
  } cases[] = {
      // Removed bytes leave no trace; what follows keeps its place in the source.
      {"ab广告cd", "广告", "", true, "abcd", {0, 1, 6, 7}},
      // Replaced by as many bytes: byte for byte.
      {"a　b", "　", "  ", true, "a  b", {0, 1, 2, 3}},
      // Replaced by other lengths: the new bytes are the program's.
      {"x    y", "    ", "\r\n", true, "x\r\ny", {0, -1, -1, 5}},
      // ASCII letters folded; the match begins only where a character begins (C1 41 is one
      // character, its second byte no "A").
      {"\xC1\x41"
       "aA",
       "a",
       "",
       false,
       "\xC1\x41",
       {0, 1}},
  };
  for (const Case& c : cases) {
    TrackedText t = TrackedReplace(TrackFrom(c.text), c.oldText, c.newText, c.caseSensitive);
    EXPECT_EQ(t.text, c.result) << c.text;
    EXPECT_EQ(t.origin, c.origin) << c.text;
  }
}

// Every byte of a built page that came from the novel is the novel's byte at its source
// (an ideographic space is shown as two spaces), and the sources never go backwards.
TEST(BuiltPageOrigin, EveryShownByteNamesItsSource) {
  test::TempDir dir;
  PageStore store(dir.path() + "/Temp.edb");
  ProgramState program;
  NoEventPump pump;
  const std::string junkFile = dir.path() + "/过滤.dll";
  ASSERT_TRUE(WriteFileAtomically(junkFile, "广告\r\nAD\r\n"));
  const std::string page = "第1章 甲\r\n　　他走了。广告  \r\n    她来了ad。\r\n\r\n  　最后一段 第1章 甲 还在。\r\n";
  for (bool filter : {false, true}) {
    RenderOptions options{filter, junkFile, ConversionMode::Unchanged};
    BuiltPage built = BuildPage(page, 0, 1, "第1章 甲", options, store, program, pump);
    ASSERT_FALSE(built.cancelled);
    ASSERT_EQ(built.origin.size(), built.text.size());
    int32_t last = -1;
    int fromNovel = 0;
    for (size_t i = 0; i < built.text.size(); ++i) {
      const int32_t o = built.origin[i];
      if (o == kInsertedByte) continue;
      ++fromNovel;
      ASSERT_GT(o, last) << i;
      last = o;
      const char source = page[static_cast<size_t>(o)];
      const bool ideographicSpace = (source == '\xA1') && built.text[i] == ' ';
      EXPECT_TRUE(built.text[i] == source || ideographicSpace) << "byte " << i;
    }
    EXPECT_GT(fromNovel, 20);
    // The junk phrases and the heading are gone, so their bytes are named by nothing.
    EXPECT_EQ(built.text.find("广告") == std::string::npos, filter);
  }
}

// A laid-out page: "    他走了。\r\n\r\n    她来了。\r\n\r\n" shown as text offsets 0..3 (the indent),
// 4..7, 8..11 (indent), 12..15; the line breaks are no text.
class PagePlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::TempDir dir;
    PageStore store(dir.path() + "/Temp.edb");
    ProgramState program;
    NoEventPump pump;
    RenderOptions options{false, "", ConversionMode::Unchanged};
    built_ = BuildPage(novel_.substr(kBase - 1), 0, 1, "第1章 甲", options, store, program, pump);
    places_ = PagePlaces(built_.text, built_.origin, kBase);
  }
  static constexpr int64_t kBase = 5;  // the page starts at byte 5 of the novel
  const std::string novel_ = "序言\r\n第1章 甲\r\n他走了。\r\n她来了。\r\n";
  BuiltPage built_;
  PagePlaces places_;
  int64_t PositionOf(std::string_view text) { return static_cast<int64_t>(novel_.find(text)) + 1; }
};

TEST_F(PagePlacesTest, TextOffsetsAndNovelPositionsMapBothWays) {
  ASSERT_EQ(built_.text, "    他走了。\r\n\r\n    她来了。\r\n\r\n");
  const struct {
    int offset;
    const char* at;  // the novel text from the position the offset stands for
  } cases[] = {{4, "他走了。"}, {5, "走了。"}, {6, "了。\r\n她"}, {8, "她来了。"}, {11, "她来了。"}, {13, "来了。"}};
  for (const auto& c : cases) EXPECT_EQ(places_.NovelPositionAt(c.offset), PositionOf(c.at)) << c.offset;
  // Back: the character's own offset, the top of the page for the first character shown
  // and for anything before it, the last character for anything after the page.
  EXPECT_EQ(places_.TextOffsetOf(PositionOf("来了。")), 13);
  EXPECT_EQ(places_.TextOffsetOf(PositionOf("她来了。")), 12);
  EXPECT_EQ(places_.TextOffsetOf(PositionOf("他走了。")), 0);
  EXPECT_EQ(places_.TextOffsetOf(kBase), 0);
  EXPECT_EQ(places_.TextOffsetOf(static_cast<int64_t>(novel_.size()) + 9), 15);
  // The top of the page is the page's first byte.
  EXPECT_EQ(places_.NovelPositionAt(0), kBase);
}

// Sentences read aloud are marked by the view's text offsets of the bytes of the page as
// built: line breaks count nothing, a character beyond the BMP two.
TEST_F(PagePlacesTest, BytesOfTheBuiltTextAndTextOffsetsMapBothWays) {
  const std::string& text = built_.text;  // "    他走了。\r\n\r\n    她来了。\r\n\r\n"
  const size_t she = text.find("她");
  EXPECT_EQ(TextOffsetAtByte(text, 0), 0);
  EXPECT_EQ(TextOffsetAtByte(text, 4), 4);
  EXPECT_EQ(TextOffsetAtByte(text, she), 12);
  EXPECT_EQ(TextOffsetAtByte(text, text.find("\r\n")), 8);  // a break: the next character
  EXPECT_EQ(TextOffsetAtByte(text, text.size()), 16);
  EXPECT_EQ(ByteAtTextOffset(text, 12), she);
  EXPECT_EQ(ByteAtTextOffset(text, 5), text.find("走"));
  EXPECT_EQ(ByteAtTextOffset(text, 99), text.size());
  // U+20000 is four bytes in GB18030 and a surrogate pair in the engine.
  const std::string wide =
      "a\x95\x32\x82\x36"
      "b";
  EXPECT_EQ(TextOffsetAtByte(wide, 5), 3);
  EXPECT_EQ(ByteAtTextOffset(wide, 3), 5u);
  EXPECT_EQ(places_.TextOffsetOf(places_.NovelPositionAt(TextOffsetAtByte(text, she))), 12);
}

TEST(ItemHoldingPlace, TheLastItemStartingAtOrBeforeThePlace) {
  ChapterTree tree;
  const int root = tree.AddRoot("正文");
  tree.AddChild(root, "第1章", 11);
  tree.AddChild(root, "第2章", 40);
  tree.AddChild(root, "第3章", 70);
  const size_t length = 100;
  const std::pair<int64_t, int> cases[] = {{1, 1},  {10, 1}, {11, 1},  {39, 1}, {40, 2},
                                           {69, 2}, {70, 3}, {100, 3}, {0, -1}, {101, -1}};
  for (const auto& [position, item] : cases) EXPECT_EQ(ItemHoldingPlace(tree, position, length), item) << position;
  EXPECT_EQ(ItemHoldingPlace(ChapterTree{}, 5, length), -1);
}

}  // namespace
}  // namespace vm
