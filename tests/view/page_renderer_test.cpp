#include "view/page_renderer.h"

#include <gtest/gtest.h>

#include <map>

#include "core/file_system.h"
#include "core/text.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

class PageRendererTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  PageStore store_{dir_.path() + "/Temp.edb"};
  ProgramState program_;
  NoEventPump pump_;
  RenderOptions options_{false, dir_.path() + "/过滤.dll", ConversionMode::Unchanged};

  BuiltPage Build(std::string_view text, std::string_view itemText, int subPage = 0, int32_t item = 5) {
    return BuildPage(text, subPage, item, itemText, options_, store_, program_, pump_);
  }
  std::string Html(std::string_view text, std::string_view itemText, int subPage = 0, int32_t item = 5) {
    return PageContentHtml(Build(text, itemText, subPage, item).text);
  }
};

// 100-byte lines: 98 bytes of text and a CR LF.
std::string Lines(int count, char fill = 'x') { return TextRepeat(count, std::string(98, fill) + "\r\n"); }

TEST_F(PageRendererTest, WorkedExample) {
  BuiltPage page = Build("第一章 开始\r\n　　他走了。\r\n", "第一章 开始");
  EXPECT_EQ(page.text, "    他走了。\r\n\r\n");
  EXPECT_EQ(page.lineCount, 2);
  test::RecordingPageView view;
  WritePageToView(view, "第一章 开始", page.text);
  EXPECT_EQ(view.elements["BookContent"], "&nbsp;&nbsp;&nbsp;&nbsp;他走了。<br><br>");
  EXPECT_EQ(view.elements["BookName"], "第一章 开始");
}

TEST_F(PageRendererTest, ParagraphLayoutCases) {
  struct Case {
    const char* text;
    const char* built;
    int lines;
  };
  const Case cases[] = {
      {"一行没有换行", "    一行没有换行\r\n\r\n", 2},
      {"  \r\n　\r\n \r\n\r\n", "", 0},
      {"甲    乙　　丙　丁", "    甲\r\n\r\n    乙\r\n\r\n    丙  丁\r\n\r\n", 6},
      {"  前后空格  \r\n", "    前后空格\r\n\r\n", 2},
  };
  for (const auto& c : cases) {
    BuiltPage page = Build(c.text, "标题");
    EXPECT_EQ(page.text, c.built) << c.text;
    EXPECT_EQ(page.lineCount, c.lines) << c.text;
  }
  EXPECT_EQ(PageContentHtml(Build("  \r\n　\r\n", "标题").text), "");
}

TEST_F(PageRendererTest, TitleIsRemovedWhereverItOccurs) {
  EXPECT_EQ(Build("第2章 风\r\n他念道：第2章 风。\r\n", "第2章 风").text, "    他念道：。\r\n\r\n");
}

TEST_F(PageRendererTest, PageOfExactlyTwentyThousandBytesIsShownWhole) {
  std::string text = Lines(200);
  ASSERT_EQ(text.size(), 20000u);
  std::string html = Html(text, "标题");
  EXPECT_EQ(html.find("<div"), std::string::npos);
  EXPECT_EQ(program_.subPageCount, 0);
}

TEST_F(PageRendererTest, LongerPageShowsSubPageOneWithItsBar) {
  std::string text = Lines(200) + "y";  // 20001 bytes: 10100 + 9900 + 1
  BuiltPage page = Build(text, "标题", 0, 7);
  EXPECT_EQ(program_.subPageCount, 2);
  EXPECT_EQ(program_.subPage, 0);
  std::string html = PageContentHtml(page.text);
  // Piece 1 ends with a line break, so the bar is a paragraph of its own.
  const std::string bar =
      "&nbsp;&nbsp;&nbsp;&nbsp; <div align='Center' width='90%'>[1] [<a href='?P=2'>2</a>]</div><br><br>";
  ASSERT_GE(html.size(), bar.size());
  EXPECT_EQ(html.substr(html.size() - bar.size()), bar);
  EXPECT_EQ(TextSplit(page.text, "\r\n\r\n").size(), 102u);  // 101 lines of piece 1 and the bar
  // The store holds the pieces under the item's number.
  store_.GoToFirstRecord();
  ASSERT_TRUE(store_.FindNextRecord(IndexIsSelectedItem(7)));
  ASSERT_TRUE(store_.FindNextRecord(TitleIs("2")));
  EXPECT_EQ(store_.ReadContent(), text.substr(10100));
}

TEST_F(PageRendererTest, FollowingSubPageTwoOfThree) {
  program_.subPageCount = 3;
  std::string html = Html("第二段", "标题", 2);
  EXPECT_EQ(html,
            "&nbsp;&nbsp;&nbsp;&nbsp;第二段 <div align='Center' width='90%'> [<a href='?P=1'>1</a>] [2]"
            " [<a href='?P=3'>3</a>]</div><br><br>");
}

TEST_F(PageRendererTest, SubPageLongerThanALongPageKeepsItsBar) {
  // A line of 25 000 bytes makes piece 2 longer than a long page; following its link must
  // still show piece 2 with the bar, not cut it again.
  std::string text = std::string(9000, 'a') + "\r\n" + std::string(2000, 'b') + "\r\n" + std::string(25000, 'c') +
                     "\r\n" + std::string(3000, 'd');
  Build(text, "标题", 0, 4);
  ASSERT_EQ(program_.subPageCount, 3);
  store_.GoToFirstRecord();
  ASSERT_TRUE(store_.FindNextRecord(IndexIsSelectedItem(4)));
  ASSERT_TRUE(store_.FindNextRecord(TitleIs("2")));
  std::string second = store_.ReadContent();
  ASSERT_GT(second.size(), kLongPageBytes);
  int64_t records = store_.RecordCount();

  program_.subPage = 2;
  std::string html = Html(second, "标题", 2, 4);
  EXPECT_EQ(html.substr(0, 30), "&nbsp;&nbsp;&nbsp;&nbsp;cccccc");
  const std::string bar =
      "&nbsp;&nbsp;&nbsp;&nbsp; <div align='Center' width='90%'> [<a href='?P=1'>1</a>] [2]"
      " [<a href='?P=3'>3</a>]</div><br><br>";
  ASSERT_GT(html.size(), bar.size());
  EXPECT_EQ(html.substr(html.size() - bar.size()), bar);
  EXPECT_EQ(store_.RecordCount(), records);
  EXPECT_EQ(program_.subPageCount, 3);
}

TEST_F(PageRendererTest, SecondShowingOfALongPageShowsTheFirstSetOfPieces) {
  std::string first = Lines(250, 'a');
  Build(first, "标题", 0, 3);
  std::string second = Lines(250, 'b');
  BuiltPage page = Build(second, "标题", 0, 3);
  EXPECT_NE(page.text.find("aaaa"), std::string::npos);
  EXPECT_EQ(page.text.find("bbbb"), std::string::npos);
}

TEST_F(PageRendererTest, CountDisplayCharsExamples) {
  struct Case {
    std::string text;
    int count;
  };
  const Case cases[] = {{"ab\r\n中", 4}, {"a", 1}, {"", 0}, {"中文", 2}, {"a\r", 2}, {"\r\n\r\n", 2}, {"ab", 2}};
  for (const auto& c : cases) EXPECT_EQ(CountDisplayChars(c.text), c.count) << c.text;
  EXPECT_EQ(Build("ab\r\n中", "标题").displayChars, CountDisplayChars("    ab\r\n\r\n    中\r\n\r\n"));
}

TEST_F(PageRendererTest, MarkupInTheNovelIsShownAsText) {
  std::string html = Html("他<b>笑</b>了 & \"走\"", "标题");
  EXPECT_EQ(html, "&nbsp;&nbsp;&nbsp;&nbsp;他&lt;b&gt;笑&lt;/b&gt;了&nbsp;&amp;&nbsp;'走'<br><br>");
  // Marker bytes and a "<" behind a stray lead byte cannot produce markup either.
  html = Html(std::string("\x01script\x02") + "x\x81<img>", "标题");
  EXPECT_EQ(html.find('<', 0), html.find("<br>"));
  EXPECT_NE(html.find("?script?"), std::string::npos);
  EXPECT_NE(html.find("&lt;img&gt;"), std::string::npos);
  EXPECT_EQ(PageTitleHtml("<i>第1章</i> & 后"), "&lt;i&gt;第1章&lt;/i&gt; &amp; 后");
  // A "<" counts as one character, as before the escaping.
  EXPECT_EQ(Build("a<b", "标题").displayChars, CountDisplayChars("    a<b\r\n\r\n"));
}

TEST_F(PageRendererTest, JunkFilterRunsOnTheBuiltTextBeforeCountingAndConverting) {
  ASSERT_TRUE(WriteFileAtomically(options_.junkPhraseFile, "WWW.X.COM\r\n书\r\n"));
  options_.conversion = ConversionMode::Simplified;
  BuiltPage off = Build("看www.x.com書书", "标题");
  EXPECT_EQ(off.text, "    看www.x.com书书\r\n\r\n");  // filter off: converted only
  options_.junkFilterOn = true;
  BuiltPage on = Build("看www.x.com書书", "标题");
  // The simplified phrase is not found in the traditional text before the conversion.
  EXPECT_EQ(on.text, "    看书\r\n\r\n");
  EXPECT_EQ(on.displayChars, CountDisplayChars("    看書\r\n\r\n"));
}

TEST_F(PageRendererTest, WorkSupersededAtAnyStageShowsNothing) {
  ASSERT_TRUE(WriteFileAtomically(options_.junkPhraseFile, "甲\r\n"));
  options_.junkFilterOn = true;
  struct Case {
    std::string text;
    int supersededAt;  // event point: the cut, the layout or the junk filter
  };
  const Case cases[] = {
      {Lines(250), 1},
      {"甲乙", 1},
      {"甲乙", 2},
  };
  for (const auto& c : cases) {
    test::CountingPump pump(c.supersededAt);
    BuiltPage page = BuildPage(c.text, 0, 5, "标题", options_, store_, program_, pump);
    EXPECT_TRUE(page.cancelled) << c.text.size() << " at " << c.supersededAt;
  }
}

// The junk phrases and the heading go from the novel's text only; the bar is the program's
// markup and stays whole whatever they hold.
TEST_F(PageRendererTest, JunkPhrasesAndTheHeadingNeverTouchTheBar) {
  const std::string bar =
      " <div align='Center' width='90%'> [<a href='?P=1'>1</a>] [2] [<a href='?P=3'>3</a>]</div><br><br>";
  struct Case {
    const char *phrases, *heading, *text, *shown;
  };
  const Case cases[] = {
      {"div\r\n", "标题", "x div y", "x&nbsp;&nbsp;y"},
      {"a\r\n", "标题", "a cat", "&nbsp;ct"},
      {"2\r\n", "标题", "第2页", "第页"},
      {"P=\r\nhref\r\n空格\r\n", "标题", "href 空格", "&nbsp;"},
      {"", "a", "a cat", "ct"},
      {"", "2", "第2页", "第页"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileAtomically(options_.junkPhraseFile, c.phrases));
    options_.junkFilterOn = true;
    program_.subPageCount = 3;
    EXPECT_EQ(Html(c.text, c.heading, 2), "&nbsp;&nbsp;&nbsp;&nbsp;" + std::string(c.shown) + bar)
        << c.phrases << c.heading;
  }
  // The first showing of a long page: the same for the bar of piece 1.
  ASSERT_TRUE(WriteFileAtomically(options_.junkPhraseFile, "a\r\n2\r\n"));
  std::string html = Html(Lines(250), "标题", 0, 9);
  EXPECT_NE(html.find("<div align='Center' width='90%'>[1] [<a href='?P=2'>2</a>] [<a href='?P=3'>3</a>]</div>"),
            std::string::npos);
}

// Showing a long page again in the same load finds its pieces in the store instead of adding
// them once more.
TEST_F(PageRendererTest, ShowingALongPageAgainReusesItsSubPages) {
  const std::string text = Lines(250);
  Build(text, "标题", 0, 3);
  const int64_t records = store_.RecordCount();
  ASSERT_EQ(records, 3);
  for (int i = 0; i < 5; ++i) {
    BuiltPage page = Build(text, "标题", 0, 3);
    EXPECT_NE(PageContentHtml(page.text).find("[1] [<a href='?P=2'>2</a>]"), std::string::npos);
  }
  Build(Lines(250, 'z'), "标题", 0, 4);  // another item gets its own
  EXPECT_EQ(store_.RecordCount(), 2 * records);
  Build(text, "标题", 0, 3);
  EXPECT_EQ(store_.RecordCount(), 2 * records);
  EXPECT_EQ(program_.subPageCount, 3);
}

// A cut given up half-way leaves an incomplete set, which is never shown as the page's pieces.
TEST_F(PageRendererTest, AnIncompleteSetOfSubPagesIsCutAgain) {
  test::CountingPump pump(2);
  EXPECT_TRUE(BuildPage(Lines(250, 'a'), 0, 3, "标题", options_, store_, program_, pump).cancelled);
  ASSERT_EQ(store_.RecordCount(), 2);
  BuiltPage page = Build(Lines(250, 'a'), "标题", 0, 3);
  EXPECT_EQ(store_.RecordCount(), 5);
  EXPECT_EQ(program_.subPageCount, 3);
  EXPECT_NE(PageContentHtml(page.text).find("[1] [<a href='?P=2'>2</a>] [<a href='?P=3'>3</a>]"), std::string::npos);
}

}  // namespace
}  // namespace vm
