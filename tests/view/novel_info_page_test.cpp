#include "view/novel_info_page.h"

#include <gtest/gtest.h>

#include "core/encoding.h"

namespace vm {
namespace {

TEST(NovelInfoPageTest, EscapesEveryOutsideText) {
  // A two-byte character whose second byte is an ASCII byte stays whole.
  EXPECT_EQ(EscapeHtml("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&#39;");
  EXPECT_EQ(EscapeHtml("\xB1\x7C"), "\xB1\x7C");
  NovelInfo info{true, "<script>x</script>", "A&B", "/home/u/\"q\".txt", 2048, 3, 1024, "第一章 <i>", "12.50%"};
  std::string html = NovelInfoPageHtml(info);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find("A&amp;B"), std::string::npos);
  EXPECT_NE(html.find("/home/u/&quot;q&quot;.txt"), std::string::npos);
  EXPECT_NE(html.find("2048 字节（2 KB）"), std::string::npos);
  EXPECT_NE(html.find("<th>章节数</th><td>3</td>"), std::string::npos);
  EXPECT_NE(html.find("<th>进度</th><td>12.50%</td>"), std::string::npos);
}

// A lead byte the engine does not pair with the next byte (0x80, 0xFF, or any lead before an
// ASCII byte) is a character of its own: the "<" or quote after it is escaped all the same,
// so the page, converted as the view converts it, holds no markup from outside.
TEST(NovelInfoPageTest, StrayLeadBytesCannotHideMarkup) {
  for (const char* lead : {"\x80", "\x81", "\xB1", "\xFE", "\xFF", "\x81\x30", "\x81\x30\x81"}) {
    for (const char* special : {"<", ">", "\"", "'", "&"}) {
      const std::string name =
          std::string(lead) + special + "img src=x onerror=document.body.style.background='#FF00FF';//>";
      const std::string utf8 = GbToUtf8(EscapeHtml(name));
      for (char c : {'<', '>', '"', '\''}) EXPECT_EQ(utf8.find(c), std::string::npos) << name;
      NovelInfo info{true, name, name, name, 1, 1, 1, name, "1%"};
      const std::string page = GbToUtf8(NovelInfoPageHtml(info));
      EXPECT_EQ(page.find("<img"), std::string::npos) << page;
      EXPECT_EQ(page.find("onerror=\""), std::string::npos) << page;
    }
  }
}

TEST(NovelInfoPageTest, UnknownAuthorAndNoNovel) {
  NovelInfo info{true, "书", "", "/n.txt", 3 * 1024 * 1024 + 1, 0, 0, "", "0.00%"};
  std::string html = NovelInfoPageHtml(info);
  EXPECT_NE(html.find("<th>作者</th><td>未知</td>"), std::string::npos);
  EXPECT_NE(html.find("（3.0 MB）"), std::string::npos);
  EXPECT_NE(NovelInfoPageHtml(NovelInfo{}).find("还没有打开小说！"), std::string::npos);
}

TEST(NovelInfoPageTest, UnreachablePageSaysSoAndEscapesTheAddress) {
  const std::string html = UnreachablePageHtml("http://www.velmoratxt.com/gbook.asp?a=<b>&c=\"d\"");
  EXPECT_NE(html.find("<title>无法打开网页</title>"), std::string::npos);
  EXPECT_NE(html.find("http://www.velmoratxt.com/gbook.asp?a=&lt;b&gt;&amp;c=&quot;d&quot;"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_EQ(html.find("请从“文件”菜单"), std::string::npos);
}

TEST(NovelInfoPageTest, AuthorFromFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"《书名》-作者.txt", "作者"}, {"书名 - 某 人.TXT", "某 人"}, {"书名.txt", ""}, {"-.txt", ""}};
  for (auto [file, author] : cases) EXPECT_EQ(AuthorFromFileName(file), author) << file;
}

}  // namespace
}  // namespace vm
