#include "view/script_text.h"

#include <gtest/gtest.h>

#include "core/encoding.h"

namespace vm {
namespace {

TEST(JsonQuoteTest, EscapesEverythingThatCouldEndOrBendTheLiteral) {
  struct Case {
    const char* input;
    const char* quoted;
  } cases[] = {
      {"", "\"\""},
      {"abc", "\"abc\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"l1\r\nl2\t", "\"l1\\r\\nl2\\t\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {"</script>", "\"</script>\""},
      {"\xE2\x80\xA8|\xE2\x80\xA9", "\"\\u2028|\\u2029\""},
      {"\xE2\x80\xA6", "\"\xE2\x80\xA6\""},  // other three-byte characters pass unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(JsonQuote(c.input), c.quoted) << c.input;
}

TEST(ScriptTextTest, NameAndHtmlArriveOnlyAsUtf8StringLiterals) {
  const char* name = "标题\"');alert(1);//";
  const char* html = "第一章<br>内容\"";
  std::string script = SetElementHtmlScript(name, html);
  std::string tail = "," + JsonQuote(GbToUtf8(name)) + "," + JsonQuote(GbToUtf8(html)) + ")";
  ASSERT_GE(script.size(), tail.size());
  EXPECT_EQ(script.substr(script.size() - tail.size()), tail);
  std::string read = ElementHtmlScript(name, 7);
  std::string readTail = "," + JsonQuote(GbToUtf8(name)) + ",\"=7=\")";
  EXPECT_EQ(read.substr(read.size() - readTail.size()), readTail);
}

TEST(ScriptTextTest, ResultsCountOnlyWithTheirOwnMark) {
  EXPECT_EQ(ScriptResultText("=7=", 7), "");
  EXPECT_EQ(ScriptResultText("=7==x=", 7), "=x=");
  EXPECT_EQ(ScriptResultText("=17=abc", 17), "abc");
  EXPECT_FALSE(ScriptResultText("=17=abc", 1));
  EXPECT_FALSE(ScriptResultText("=1=abc", 17));
  EXPECT_FALSE(ScriptResultText("true", 7));
  EXPECT_FALSE(ScriptResultText("", 7));
}

}  // namespace
}  // namespace vm
