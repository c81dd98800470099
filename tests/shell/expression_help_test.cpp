/*
 * Checks the regular-expression help text in two ways: byte for byte against a fixture file, and
 * line by line, so that a failure names the line that changed. Lines end in CR LF, and the whole
 * text must end with one.
 */
#include "shell/expression_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_system.h"

namespace vm {
namespace {

// The fixture holds the text as it must reach the window, byte for byte (GBK, CR LF).
TEST(ExpressionHelpText, IsTheFixtureByteForByte) {
  // VELMORA_TEST_DATA_DIR is a string literal, joined to the file name at compile time.
  auto fixture = ReadFileBytes(VELMORA_TEST_DATA_DIR "/expression_help.txt");
  ASSERT_TRUE(fixture.has_value());
  EXPECT_EQ(std::string(ExpressionHelpText()), *fixture);
}

TEST(ExpressionHelpText, LinesAndTheirTrailingBlanks) {
  std::string text(ExpressionHelpText());
  ASSERT_GE(text.size(), 2u);
  ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
  std::vector<std::string> lines;
  size_t begin = 0;
  // Splits on CR LF; begin ending exactly at text.size() proves nothing follows the last CR LF.
  for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
    lines.push_back(text.substr(begin, end - begin));
  ASSERT_EQ(begin, text.size());
  // A lone CR or LF left inside a line would mean mixed line endings.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;

  // The separator line is 43 hyphens, used before and after the symbol table.
  const std::string rule(43, '-');
  ASSERT_EQ(lines.size(), 55u);
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[1], "例1：小说中的 （第123章 测试标题）注：这里的空格是英文半角空格！");
  EXPECT_EQ(lines[5], "");
  EXPECT_FALSE(lines[7].empty());
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "附：表达式规则说明(严格区分大小写)");
  EXPECT_EQ(lines[10], rule);
  // Symbol and explanation; only four pairs go without the trailing half-width space.
  const char* pairs[][2] = {{"^", "表示排除"},
                            {".*", "表示0个以上的任意字符。"},
                            {"? ", "前面元素出现0次或1次 "},
                            {"{m,n} ", "前面元素最少出现m次,最多出现n次 "},
                            {"| ", "选择 "},
                            {"( ) ", "群组 "},
                            {"[ ] ", "范围描述符。[a-z]表示从a到z之间的任意一个。 "},
                            {"\\w ", "英文字母和数字。即[0-9 A-Z a-z]。 "},
                            {"\\W ", "非英文字母和数字 "},
                            {"\\n", "换行"},
                            {"\\r", "回车"},
                            {"\\s ", "空字符，即[\\t\\n\\r\\f]。 "},
                            {"\\S ", "非空字符。 "},
                            {"\\d ", "数字，即[0-9]。 "},
                            {"\\D ", "非数字。 "},
                            {"\\b ", "词边界字符（在范围描述符外部时） "},
                            {"\\B ", "非词边界字符 "},
                            {"\\b ", "退格符（0x08）（在范围描述符内部时） "},
                            {"* ", "前面元素出现0次以上 "},
                            {"+ ", "前面元素出现1次以上 "}};
  for (size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(lines[11 + 2 * i], pairs[i][0]) << i;
    EXPECT_EQ(lines[12 + 2 * i], pairs[i][1]) << i;
  }
  EXPECT_EQ(lines[51], "");
  EXPECT_EQ(lines[52], "其他字符 ");
  EXPECT_EQ(lines[53], "该字符本身 ");
  EXPECT_EQ(lines[54], rule);
}

}  // namespace
}  // namespace vm
