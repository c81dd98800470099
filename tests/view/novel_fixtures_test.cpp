// Real-looking novels taken the whole way a reader takes them: read (line ends mended),
// suggested, split with what the first-open dialog preselects, and every chapter's page cut;
// checked against the chapters each novel was made from.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/novel_file.h"
#include "pagination/heading_suggestion.h"
#include "pagination/table_of_contents.h"
#include "pagination/tree_builder.h"
#include "test_support/novel_text.h"
#include "test_support/port_fakes.h"
#include "test_support/temp_dir.h"
#include "view/page_navigation.h"

namespace vm {
namespace {

using test::ChineseNumber;
using test::WithLineEnds;

struct Chapter {
  std::string heading;
  std::vector<std::string> body;
};
struct Volume {
  std::string heading;  // empty: chapters without volumes
  std::vector<Chapter> chapters;
};

struct Fixture {
  const char* name;
  std::string front;  // title lines before the table of contents or the first heading
  bool contents;      // a table listing every heading (after a line "目录" when there is a front)
  std::vector<Volume> volumes;
  const char* method;  // what the suggestion must offer
};

std::vector<std::string> Prose(int chapter, int lines) {
  std::vector<std::string> body;
  for (int i = 0; i < lines; ++i)
    body.push_back("　　第" + std::to_string(chapter) + "段" + std::to_string(i) + "，风雪越来越大，众人一路向北。");
  return body;
}

// The novel with CR LF line ends.
std::string Text(const Fixture& f) {
  std::string t = f.front;
  if (f.contents) {
    if (!f.front.empty()) t += "目录\r\n\r\n";
    for (const Volume& v : f.volumes) {
      if (!v.heading.empty()) t += v.heading + "\r\n";
      for (const Chapter& c : v.chapters) t += c.heading + "\r\n";
    }
    t += "\r\n";
  }
  for (const Volume& v : f.volumes) {
    if (!v.heading.empty()) t += v.heading + "\r\n";
    for (const Chapter& c : v.chapters) {
      t += c.heading + "\r\n";
      for (const std::string& line : c.body) t += line + "\r\n";
    }
  }
  return t;
}

std::vector<Chapter> Chapters(int count, const std::function<std::string(int)>& heading, int lines = 3) {
  std::vector<Chapter> cs;
  for (int i = 1; i <= count; ++i) cs.push_back({heading(i), Prose(i, lines)});
  return cs;
}

std::vector<Fixture> Fixtures() {
  // Verse: 第N章 headings, and lines of verse that begin with 卷 and a numeral or another
  // character, scattered through the chapters.
  std::vector<Chapter> verse = Chapters(
      40, [](int i) { return "第" + std::to_string(i) + "章 " + "古诗"; }, 4);
  const char* stray[] = {"卷三千里月明中。", "卷十年灯火冷。", "卷一帘秋色远。", "卷衣秦王女。", "卷。"};
  for (int i = 0; i < 5; ++i) verse[static_cast<size_t>(6 + i * 7)].body[1] = stray[i];

  auto volumes = [](int count, int perVolume, bool di) {
    std::vector<Volume> vs;
    for (int v = 1; v <= count; ++v) {
      std::string heading = (di ? "第" + ChineseNumber(v) + "卷 " : "卷" + ChineseNumber(v) + " ") + "风云";
      vs.push_back({heading, Chapters(perVolume, [v](int i) {
                      return "第" + ChineseNumber(i) + "章 卷" + std::to_string(v) + "之" + std::to_string(i);
                    })});
    }
    return vs;
  };
  const std::string front = "书名：风雪行\r\n作者：某人\r\n\r\n";
  return {
      {"VerseWithStrayJuanLines", "", false, {{"", verse}}, "直接分页"},
      {"ContentsWithoutVolumes",
       front,
       true,
       {{"", Chapters(12, [](int i) { return "第" + ChineseNumber(i) + "章 风起" + std::to_string(i); })}},
       "直接分页"},
      {"ContentsListingVolumes", front, true, volumes(3, 4, true), "支持分卷"},
      {"ContentsAtTheVeryStart", "", true, volumes(2, 3, true), "支持分卷"},
      {"HuiInChineseNumerals",
       front,
       false,
       {{"", Chapters(
                 120, [](int i) { return "第" + ChineseNumber(i) + "回　英雄相会"; }, 2)}},
       "直接分页"},
      {"BareJuanVolumes", "", false, volumes(3, 5, false), "支持分卷"},
  };
}

struct Case {
  Fixture fixture;
  const char* lineEnd;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string ends = info.param.lineEnd == std::string("\r\n") ? "CrLf" : info.param.lineEnd[0] == '\n' ? "Lf" : "Cr";
  return std::string(info.param.fixture.name) + ends;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Fixture& f : Fixtures())
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) cases.push_back({f, lineEnd});
  return cases;
}

class NovelFixtureTest : public ::testing::TestWithParam<Case> {
 protected:
  test::TempDir dir_;
};

TEST_P(NovelFixtureTest, SuggestionSplitsTheNovelIntoItsChapters) {
  const Fixture& f = GetParam().fixture;
  const std::string crLf = Text(f);
  NovelReading reading = ReadNovelText(WithLineEnds(crLf, GetParam().lineEnd), EncodingChoice::Gbk);
  ASSERT_EQ(reading.problem, NovelFileProblem::None);
  // Whatever the file's line ends, the novel is its CR LF twin, byte for byte.
  ASSERT_EQ(reading.novel.text, crLf);
  const std::string& text = reading.novel.text;

  const HeadingSuggestion s = SuggestHeadings(text);
  ASSERT_EQ(s.method, f.method) << SuggestionSummary(s);
  EXPECT_EQ(s.skipContents, f.contents);
  const NovelSettings settings = SuggestedSettings(s, NovelSettings{});

  ChapterTree tree;
  PageStore store(dir_.path() + "/Temp.edb");
  test::QueuedPrompt prompt{PromptAnswer::No};
  test::CountingPump pump;
  ProgramState program;
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  ASSERT_EQ(BuildChapterTree(text, settings, ctx), TreeBuildOutcome::Built);
  EXPECT_TRUE(prompt.shown.empty()) << "a failure prompt was shown";

  // The tree the novel was made with: (parent text or "", item text).
  std::vector<std::pair<std::string, std::string>> expected, built;
  const bool volumes = f.method == std::string("支持分卷");
  if (volumes) {
    if (!f.front.empty() || f.contents) expected.emplace_back("", "序");
    if (!f.front.empty()) expected.emplace_back("序", "第1节");
    if (f.contents) expected.emplace_back("序", "目录");
  } else {
    expected.emplace_back("", "正文");
    if (f.contents) expected.emplace_back("正文", "目录");
  }
  for (const Volume& v : f.volumes) {
    if (volumes) expected.emplace_back("", v.heading);
    for (const Chapter& c : v.chapters) expected.emplace_back(volumes ? v.heading : "正文", c.heading);
  }
  for (int i = 0; i < tree.Count(); ++i)
    built.emplace_back(tree.Parent(i) < 0 ? "" : std::string(tree.Text(tree.Parent(i))), std::string(tree.Text(i)));
  ASSERT_EQ(built, expected);

  // Every chapter's page holds its heading and its body, and nothing of the next chapter; the
  // table's page holds the whole table.
  int item = 0;
  while (tree.Parent(item) < 0 || tree.Text(item) != f.volumes[0].chapters[0].heading) ++item;
  for (const Volume& v : f.volumes) {
    for (size_t c = 0; c < v.chapters.size(); ++c) {
      const std::string page = CutPage(tree, item, text, settings.method, store).text;
      // Item 1's page begins at the first byte, with what stands before the first heading.
      const size_t at = page.find(v.chapters[c].heading);
      EXPECT_TRUE(at == 0 || (item == 1 && at != std::string::npos)) << v.chapters[c].heading << " at " << at;
      for (const std::string& line : v.chapters[c].body)
        EXPECT_NE(page.find(line), std::string::npos) << v.chapters[c].heading;
      if (c + 1 < v.chapters.size()) {
        EXPECT_EQ(page.find(v.chapters[c + 1].heading), std::string::npos);
      }
      ++item;
      if (c + 1 == v.chapters.size() && volumes) ++item;  // the next volume's item
    }
  }
  if (f.contents) {
    int contents = 0;
    while (tree.Text(contents) != "目录") ++contents;
    const std::string page = CutPage(tree, contents, text, settings.method, store).text;
    for (const Volume& v : f.volumes)
      for (const Chapter& c : v.chapters) EXPECT_NE(page.find(c.heading + "\r\n"), std::string::npos);
    EXPECT_EQ(page.find(f.volumes[0].chapters[0].body[0]), std::string::npos);
  }
  store.ClosePageStore();
}

INSTANTIATE_TEST_SUITE_P(Novels, NovelFixtureTest, ::testing::ValuesIn(Cases()), CaseName);

// What a table of contents is: the heading lines before the text, as far as they stand again
// later in the same order.
TEST(FindTableOfContents, IsTheRunOfHeadingsThatStandAgainInOrder) {
  const std::string page = "第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)\\n";
  const std::string volume = "第([0-9|零○一二三四五六七八九十百千两]{1,10})卷[ |　](.*?)\\n";
  const std::string body = "　　正文一行。\r\n";
  struct TocCase {
    const char* name;
    std::string text;
    int lines;  // 0: no table
    int chapters;
  };
  const std::string listed = "第一章 甲\r\n第二章 乙\r\n\r\n第三章 丙\r\n";
  const TocCase cases[] = {
      {"closed by the first chapter",
       "目录\r\n" + listed + "第一章 甲\r\n" + body + "第二章 乙\r\n" + body + "第三章 丙\r\n" + body, 3, 3},
      {"followed by a preface",
       listed + "　　前言。\r\n第一章 甲\r\n" + body + "第二章 乙\r\n" + body + "第三章 丙\r\n", 3, 3},
      {"with volumes", "第一卷 上\r\n" + listed + "第一卷 上\r\n" + listed, 4, 3},
      {"headings out of order", listed + "第一章 甲\r\n" + body + "第三章 丙\r\n" + body + "第二章 乙\r\n", 0, 0},
      {"a title only inside a sentence", listed + "他说第一章 甲\r\n" + body + "第二章 乙\r\n第三章 丙\r\n", 0, 0},
      {"chapters one after another", "第一章 甲\r\n" + body + "第二章 乙\r\n" + body, 0, 0},
  };
  for (const TocCase& c : cases) {
    const std::optional<TableOfContents> toc = FindTableOfContents(c.text, page, volume);
    ASSERT_EQ(toc.has_value(), c.lines > 0) << c.name;
    if (!toc) continue;
    EXPECT_EQ(toc->lines, c.lines) << c.name;
    EXPECT_EQ(toc->chapters, c.chapters) << c.name;
    EXPECT_EQ(c.text.substr(toc->start, 6), c.lines == 4 ? "第一卷" : "第一章") << c.name;
  }
}

}  // namespace
}  // namespace vm
