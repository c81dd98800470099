/*
 * Tests the helpers that carry GB18030 text into page scripts. JsonQuote makes a JSON string
 * literal, and SetElementHtmlScript and ElementHtmlScript end their calls with such literals.
 * ScriptResultText accepts a script's answer only when it starts with the numbered mark that the
 * read request asked for.
 */
#include "view/script_text.h"

#include <gtest/gtest.h>

#include "core/encoding.h"

namespace vm {
namespace {

// The bytes of a UTF-8 literal, which the GB18030 execution character set leaves alone.
std::string Utf8Bytes(const char8_t* text) { return reinterpret_cast<const char*>(text); }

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
  // The GB18030 texts arrive as UTF-8 JSON string literals, quote and all escaped.
  const std::string name = "标题\"');alert(1);//";
  const std::string html = "第一章<br>内容\"";
  const std::string nameLiteral = Utf8Bytes(u8"\"标题\\\"');alert(1);//\"");
  const std::string htmlLiteral = Utf8Bytes(u8"\"第一章<br>内容\\\"\"");
  // Only the tail is compared, so the part of the script before the two literals can change
  // freely.
  const std::string tail = "," + nameLiteral + "," + htmlLiteral + ")";
  const std::string script = SetElementHtmlScript(name, html);
  ASSERT_GE(script.size(), tail.size());
  EXPECT_EQ(script.substr(script.size() - tail.size()), tail);
  // The 7 comes back inside the literal "=7=", which is the mark ScriptResultText looks for.
  const std::string read = ElementHtmlScript(name, 7);
  const std::string readTail = "," + nameLiteral + ",\"=7=\")";
  ASSERT_GE(read.size(), readTail.size());
  EXPECT_EQ(read.substr(read.size() - readTail.size()), readTail);
}

TEST(ScriptTextTest, ResultsCountOnlyWithTheirOwnMark) {
  EXPECT_EQ(ScriptResultText("=7=", 7), "");
  // Only the leading mark is taken off, and a second one counts as text. "=17=abc" fails for 1
  // because the byte after "=1" is "7", not "=".
  EXPECT_EQ(ScriptResultText("=7==x=", 7), "=x=");
  EXPECT_EQ(ScriptResultText("=17=abc", 17), "abc");
  EXPECT_FALSE(ScriptResultText("=17=abc", 1));
  EXPECT_FALSE(ScriptResultText("=1=abc", 17));
  EXPECT_FALSE(ScriptResultText("true", 7));
  EXPECT_FALSE(ScriptResultText("", 7));
}

}  // namespace
}  // namespace vm
