#include "pagination/expression_matcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "core/settings_keys.h"

namespace vm {
namespace {

std::vector<std::string> MatchTexts(std::string_view text, std::string_view expression) {
  std::vector<std::string> out;
  for (const TextMatch& m : FindAllMatches(text, expression)) out.emplace_back(text.substr(m.start, m.length));
  return out;
}

using Texts = std::vector<std::string>;

TEST(ExpressionMatcherTest, DefaultChapterExpression) {
  const std::string e = keys::kDefaultPageExpression;
  EXPECT_EQ(MatchTexts("第十二章 风起\r\n正文\r\n", e), Texts{"第十二章 风起\r\n"});
  EXPECT_EQ(MatchTexts("第123章　云涌\r\n正文\r\n", e), Texts{"第123章　云涌\r\n"});
  EXPECT_EQ(MatchTexts("第一百二十三万章 太长\r\n", e), Texts{});
  // A blank before the line's end stays inside the match; the lazy rest stops at the first LF.
  EXPECT_EQ(MatchTexts("第1章 a \r\n第2章 b\r\n", e), (Texts{"第1章 a \r\n", "第2章 b\r\n"}));
  EXPECT_EQ(MatchTexts("第1章 a\n第2章 b\n", e), (Texts{"第1章 a\n", "第2章 b\n"}));
}

struct MatchCase {
  const char* name;
  std::string expression;
  std::string text;
  std::vector<std::pair<size_t, size_t>> matches;  // start, length
  friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class MatchSemanticsTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchSemanticsTest, FindsTheMatches) {
  const auto& c = GetParam();
  std::vector<std::pair<size_t, size_t>> got;
  for (const TextMatch& m : FindAllMatches(c.text, c.expression)) got.emplace_back(m.start, m.length);
  EXPECT_EQ(got, c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchSemanticsTest,
                         ::testing::Values(MatchCase{"EmptyMatchesArePassedOver", "(.*?)", "ab", {}},
                                           MatchCase{"OnlyTheNonEmptyMatches", "x*", "axxbx", {{1, 2}, {4, 1}}},
                                           MatchCase{"EmptyAlternativeFirst", "|第", "a第b", {}},
                                           MatchCase{"DoesNotCompile", "第(X章", "第(X章", {}},
                                           MatchCase{"DotMatchesLineBreaks", "a.b", "a\nb a\rb", {{0, 3}, {4, 3}}},
                                           MatchCase{"CaretAtLineStarts", "^第", "a第\r\n第\n第", {{5, 2}, {8, 2}}},
                                           MatchCase{"DollarAtLineEnds", "章$", "章a\r\n章\r\n章", {{5, 2}, {9, 2}}},
                                           MatchCase{"CaseSensitive", "abc", "ABC abc", {{4, 3}}},
                                           MatchCase{"ClassListsBytes", "[一]", "一", {{0, 1}, {1, 1}}},
                                           MatchCase{"CountCountsBytes", "^.{3}$", "一a\r\n一\r\n", {{0, 3}}},
                                           MatchCase{"NonOverlapping", "aa", "aaaaa", {{0, 2}, {2, 2}}},
                                           MatchCase{"LookBehindSeesEarlierBytes", "(?<=a)b", "abab", {{1, 1}, {3, 1}}},
                                           MatchCase{"BufferStartOnlyOnce", "\\Ax", "xxx", {{0, 1}}},
                                           MatchCase{
                                               "AlternationWithCommonStart", "第1|第2", "第2第1", {{0, 3}, {3, 3}}},
                                           MatchCase{"OptionalFirstLiteral", "a?b", "b ab", {{0, 1}, {2, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExpressionMatcherTest, SliceIsATextOfItsOwn) {
  const std::string whole = "x第1章 a\n第2章 b\n";
  std::string_view slice = std::string_view(whole).substr(1, 9);  // "第1章 a\n" and one byte more
  auto m = FindAllMatches(slice, "^第\\d章 .*?\\n");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].start, 0u);
  EXPECT_TRUE(FindAllMatches(slice, "(?<=x)第").empty());
  EXPECT_TRUE(FindAllMatches(std::string_view(whole).substr(0, 10), "第2").empty());
}

TEST(ExpressionMatcherTest, InvalidExpressionIsReported) {
  EXPECT_FALSE(CompiledExpression("[abc").IsValid());
  EXPECT_FALSE(CompiledExpression("a{2,1}").IsValid());
  EXPECT_TRUE(CompiledExpression(keys::kDefaultVolumeExpression).IsValid());
}

// Expressions that read one long line over and over are given up on (bench_expressions times
// how soon): the scan reports the failure and nothing matches, also after earlier matches.
TEST(ExpressionMatcherTest, PathologicalExpressionMatchesNothingAndReturns) {
  const std::string text(5000, 'x');
  EXPECT_TRUE(FindAllMatches(text, "(x+x+)+y").empty());
  EXPECT_TRUE(FindAllMatches(text + "\r\n", "^(x|xx|x?x)+$y").empty());
  const std::string line = "aab\r\n" + std::string(30000, 'a');
  for (const char* expression : {"(a+)\\1+b", "(a*)*b", "(a|aa)+b"}) {
    int seen = 0;
    EXPECT_EQ(CompiledExpression(expression).ForEachMatch(line, [&](const TextMatch&) { return ++seen, true; }),
              MatchScan::TooCostly)
        << expression;
    EXPECT_EQ(seen, 1) << expression;  // "aab" was handed over before the long line
    EXPECT_TRUE(FindAllMatches(line, expression).empty()) << expression;
  }
}

// A scan's work is bounded in proportion to its text, so searches that each read far ahead
// from every candidate are given up instead of taking the square of the text; an ordinary
// expression over the same text completes.
TEST(ExpressionMatcherTest, AScanIsBoundedByItsWork) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "第x章\r\n";
  EXPECT_EQ(CompiledExpression("第[\\s\\S]*?QQQ").ForEachMatch(text, [](const TextMatch&) { return true; }),
            MatchScan::TooCostly);
  EXPECT_EQ(CompiledExpression("x[\\s\\S]*?QQQ|第").ForEachMatch(text, [](const TextMatch&) { return true; }),
            MatchScan::TooCostly);
  EXPECT_EQ(FindAllMatches(text, "第.{1,3}章").size(), 40000u);
}

// keepGoing is asked inside one long search too, so a split that finds nothing for a long
// time can still be cancelled; false stops the scan.
TEST(ExpressionMatcherTest, KeepGoingIsAskedInsideALongSearch) {
  const std::string text(16 << 20, 'x');
  int asked = 0;
  const auto noMatch = [](const TextMatch&) { return true; };
  EXPECT_EQ(CompiledExpression("[ab]+c").ForEachMatch(text, noMatch, [&] { return ++asked < 3; }), MatchScan::Stopped);
  EXPECT_EQ(asked, 3);
  asked = 0;
  EXPECT_EQ(CompiledExpression("[ab]+c").ForEachMatch(text, noMatch, [&] { return ++asked, true; }),
            MatchScan::Completed);
  EXPECT_GE(asked, 3);
}

struct PrefixCase {
  const char* name;
  std::string expression;
  std::string prefix;
  friend void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.name; }
};

class RequiredLiteralPrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(RequiredLiteralPrefixTest, IsSafe) {
  EXPECT_EQ(RequiredLiteralPrefix(GetParam().expression), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredLiteralPrefixTest,
    ::testing::Values(PrefixCase{"Default", keys::kDefaultPageExpression, "第"},
                      PrefixCase{"WholeLiteral", "Chapter", "Chapter"}, PrefixCase{"QuantifiedLastByte", "abc*", "ab"},
                      PrefixCase{"Counted", "ab{2}", "a"}, PrefixCase{"TopLevelAlternation", "第1|第2", ""},
                      PrefixCase{"AlternationInGroup", "第(一|二)章", ""}, PrefixCase{"BarInClass", "第[|]章", "第"},
                      PrefixCase{"EscapedBar", "第\\|章", "第"}, PrefixCase{"BracketFirstInClass", "第[]|]章", "第"},
                      PrefixCase{"PosixClass", "第[[:digit:]|]章", "第"}, PrefixCase{"UnterminatedClass", "第[|", ""},
                      PrefixCase{"GroupFirst", "(第)", ""}, PrefixCase{"AnchorFirst", "^第", ""},
                      PrefixCase{"EscapeFirst", "\\d章", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain Boost loop the fast path must agree with: regex_search from every position.
std::vector<std::pair<size_t, size_t>> NaiveMatches(std::string_view text, std::string_view expression) {
  std::vector<std::pair<size_t, size_t>> out;
  boost::regex re;
  try {
    re.assign(expression.data(), expression.data() + expression.size(), boost::regex::perl | boost::regex::mod_s);
  } catch (const std::exception&) {
    return out;
  }
  const char* base = text.data();
  boost::cmatch m;
  for (size_t pos = 0; pos <= text.size();) {
    if (!boost::regex_search(base + pos, base + text.size(), m, re, boost::match_default, base)) break;
    size_t s = static_cast<size_t>(m[0].first - base), n = static_cast<size_t>(m.length(0));
    out.emplace_back(s, n);
    pos = s + (n == 0 ? 1 : n);
  }
  return out;
}

TEST(ExpressionMatcherDifferentialTest, FastPathAgreesWithPlainSearch) {
  const std::vector<std::string> expressions = {keys::kDefaultPageExpression,
                                                keys::kDefaultVolumeExpression,
                                                "第.",
                                                "第\\K.",
                                                "第(?=章)",
                                                "第章?",
                                                "ab",
                                                "a\\b",
                                                "第一+",
                                                "a$",
                                                "第[ |　]",
                                                "第\\d++章",
                                                "第(?>\\d+)章",
                                                "第\\d+\\b",
                                                "第1\\B",
                                                "第(\\d)\\1",
                                                "第(?i)A",
                                                "第1{2}",
                                                "第.*?$",
                                                "第.{0,4}\\z"};
  const std::vector<std::string> pieces = {"第", "章", "卷", "一", "1", " ", "　", "\r\n", "\n", "a", "b", "\xB5"};
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    for (int i = static_cast<int>(rng() % 30); i > 0; --i) text += pieces[rng() % pieces.size()];
    for (const std::string& e : expressions) {
      std::vector<std::pair<size_t, size_t>> got;
      for (const TextMatch& m : FindAllMatches(text, e)) got.emplace_back(m.start, m.length);
      ASSERT_EQ(got, NaiveMatches(text, e)) << "expression " << e << " round " << round;
    }
  }
}

// Alternations are searched branch by branch; the leftmost match wins, the first branch at a
// tie, as in one search of the whole expression. Branches that depend on each other
// (back-references, inline modifiers) are searched whole.
TEST(ExpressionMatcherDifferentialTest, AlternationsAgreeWithPlainSearch) {
  const std::string digits = "([0-9|零○一二三四五六七八九十百千两]{1,10})";
  const std::vector<std::string> expressions = {
      "第" + digits +
          "章[ |　](.*?)$|^[ |　]{0,8}\\K(?:序章|楔子|番外[0-9一二三四五六七八九十篇]{0,8}|尾声)(?=[ "
          "|　]|：|:|$)(.*?)\\n",
      "第.|章",
      "章|第.",
      "a|ab",
      "ab|a",
      "^第|章$",
      "x*|第",
      "(第)|章",
      "第|(?:章|卷)",
      "第(.)|\\1",
      "(?i)A|第",
      "第[|]|a",
      "b|a|第一",
      "(?:a|b)|章"};
  const std::vector<std::string> pieces = {"第", "章", "卷",   "一",   "1",    " ",    "　",   "\r\n", "\n",
                                           "a",  "b",  "\xB5", "序章", "楔子", "番外", "尾声", "：",   "A"};
  std::mt19937 rng(15);
  for (int round = 0; round < 400; ++round) {
    std::string text;
    for (int i = static_cast<int>(rng() % 30); i > 0; --i) text += pieces[rng() % pieces.size()];
    for (const std::string& e : expressions) {
      std::vector<std::pair<size_t, size_t>> got;
      for (const TextMatch& m : FindAllMatches(text, e)) got.emplace_back(m.start, m.length);
      std::vector<std::pair<size_t, size_t>> want = NaiveMatches(text, e);
      std::erase_if(want, [](const auto& match) { return match.second == 0; });  // no headings
      ASSERT_EQ(got, want) << "expression " << e << " round " << round;
    }
  }
}

}  // namespace
}  // namespace vm
