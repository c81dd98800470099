#include "pagination/expression_matcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "core/settings_keys.h"
#include "pagination/expression_template.h"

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

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchSemanticsTest,
    ::testing::Values(MatchCase{"EmptyMatchesArePassedOver", "(.*?)", "ab", {}},
                      MatchCase{"OnlyTheNonEmptyMatches", "x*", "axxbx", {{1, 2}, {4, 1}}},
                      MatchCase{"EmptyAlternativeFirst", "|第", "a第b", {}},
                      MatchCase{"DoesNotCompile", "第(X章", "第(X章", {}},
                      MatchCase{"DotMatchesLineBreaks", "a.b", "a\nb a\rb", {{0, 3}, {4, 3}}},
                      MatchCase{"CaretAtLineStarts", "^第", "a第\r\n第\n第", {{5, 2}, {8, 2}}},
                      MatchCase{"DollarAtLineEnds", "章$", "章a\r\n章\r\n章", {{5, 2}, {9, 2}}},
                      MatchCase{"CaseSensitive", "abc", "ABC abc", {{4, 3}}},
                      MatchCase{"ClassTakesWholeCharacters", "[一]", "一", {{0, 2}}},
                      MatchCase{"CountCountsCharacters", "^.{3}$", "一ab\r\n一\r\n", {{0, 4}, {6, 4}}},
                      MatchCase{"NonOverlapping", "aa", "aaaaa", {{0, 2}, {2, 2}}},
                      MatchCase{"LookBehindSeesEarlierBytes", "(?<=a)b", "abab", {{1, 1}, {3, 1}}},
                      MatchCase{"BufferStartOnlyOnce", "\\Ax", "xxx", {{0, 1}}},
                      MatchCase{"AlternationWithCommonStart", "第1|第2", "第2第1", {{0, 3}, {3, 3}}},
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

// The matches before a limit are those of the whole scan that start before it, a match that
// runs past the limit included, for prefixed expressions, alternations and expressions
// without a prefix alike.
TEST(ExpressionMatcherTest, MatchesBeforeALimitAreTheWholeScansFirstOnes) {
  const std::string text = "第1章 a\r\n序章\r\n第2章 bb\r\n正文第3章\r\n序章 c\r\n第4章 d";
  for (const char* expression : {"第.章", "第.章.*?\\n", "^序章|第.章", "(?:序|第.)章", "章"}) {
    const CompiledExpression compiled(expression);
    std::vector<size_t> all;
    compiled.ForEachMatch(text, [&](const TextMatch& m) { return all.push_back(m.start), true; });
    ASSERT_GE(all.size(), 3u) << expression;
    for (size_t limit : {size_t{0}, size_t{1}, all[1], all[1] + 1, all.back(), text.size(), std::string::npos}) {
      std::vector<size_t> before;
      EXPECT_EQ(
          compiled.ForEachMatchBefore(text, limit, [&](const TextMatch& m) { return before.push_back(m.start), true; }),
          MatchScan::Completed);
      std::vector<size_t> expected;
      for (size_t at : all)
        if (at < limit) expected.push_back(at);
      EXPECT_EQ(before, expected) << expression << " before " << limit;
    }
  }
}

// Past the limit the text is not searched: a search that would be given up for its cost over
// the whole text finds the match before the limit and completes.
TEST(ExpressionMatcherTest, NothingPastTheLimitIsSearched) {
  std::string text = "第QQQ\r\n";
  for (int i = 0; i < 40000; ++i) text += "第x章\r\n";
  const CompiledExpression costly("第[\\s\\S]*?QQQ");
  EXPECT_EQ(costly.ForEachMatch(text, [](const TextMatch&) { return true; }), MatchScan::TooCostly);
  int seen = 0;
  EXPECT_EQ(costly.ForEachMatchBefore(text, 100, [&](const TextMatch&) { return ++seen, true; }), MatchScan::Completed);
  EXPECT_EQ(seen, 1);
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
                      PrefixCase{"AlternationInGroup", "第(一|二)章", "第"}, PrefixCase{"BarInClass", "第[|]章", "第"},
                      PrefixCase{"EscapedBar", "第\\|章", "第"}, PrefixCase{"BracketFirstInClass", "第[]|]章", "第"},
                      PrefixCase{"PosixClass", "第[[:digit:]|]章", "第"}, PrefixCase{"UnterminatedClass", "第[|", ""},
                      PrefixCase{"GroupFirst", "(第)", ""}, PrefixCase{"AnchorFirst", "^第", ""},
                      PrefixCase{"EscapeFirst", "\\d章", ""}, PrefixCase{"UnbalancedGroup", "第)|", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain Boost loop the fast path must agree with: regex_search from every position.
std::vector<std::pair<size_t, size_t>> NaiveMatches(std::string_view text, std::string_view expression) {
  std::vector<std::pair<size_t, size_t>> out;
  boost::regex re;
  const std::string bytes = CharacterExpression(expression);
  try {
    re.assign(bytes.data(), bytes.data() + bytes.size(), boost::regex::perl | boost::regex::mod_s);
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

// Classes, negated classes, "." and the class escapes take whole characters: one byte below
// 0x80 or two bytes from a byte >= 0x80 on. Each case lists the characters of a sample that
// one such item matches on its own.
TEST(CharacterExpressionTest, ItemsTakeWholeCharacters) {
  // 。 (A1 A3), 、 (A1 A2), “ (A1 B0) share their first byte with the full-width blank (A1 A1).
  const std::vector<std::string> sample = {" ", "|",  "a",  "5",  "\t", "　", "。", "、",
                                           "“", "一", "七", "中", "龥", "ｘ", "］"};
  struct Case {
    const char* expression;
    std::vector<std::string> matches;
  };
  const Case cases[] = {
      {"[ |　]", {" ", "|", "　"}},
      {"[^ |　]", {"a", "5", "\t", "。", "、", "“", "一", "七", "中", "龥", "ｘ", "］"}},
      {".", sample},
      {"[七-一]", {"一", "七"}},  // in GBK order: 七 C6DF .. 一 D2BB, without 中 D6D0
      {"[^七-一a]", {" ", "|", "5", "\t", "　", "。", "、", "“", "中", "龥", "ｘ", "］"}},
      {"[0-9|零○一二三四五六七八九十百千两]", {"|", "5", "一", "七"}},
      {"[\\d一]", {"5", "一"}},
      {"[\\S]", {"|", "a", "5", "　", "。", "、", "“", "一", "七", "中", "龥", "ｘ", "］"}},
      {"[^\\s]", {"|", "a", "5", "　", "。", "、", "“", "一", "七", "中", "龥", "ｘ", "］"}},
      {"\\W", {" ", "|", "\t", "　", "。", "、", "“", "一", "七", "中", "龥", "ｘ", "］"}},
      {"[\\]]", {}},
      {"[\\t]", {"\t"}},
      {"[a5]", {"a", "5"}},
      {"[]|]", {"|"}},
      {"\\Q[一]\\E", {}},
  };
  for (const Case& c : cases) {
    // Each sample character alone between two markers: a match must take it whole.
    std::vector<std::string> got;
    for (const std::string& ch : sample) {
      const std::string text = "<" + ch + ">";
      for (const TextMatch& m : FindAllMatches(text, c.expression))
        if (m.start == 1 && m.length == ch.size()) got.push_back(ch);
    }
    EXPECT_EQ(got, c.matches) << c.expression << " as " << CharacterExpression(c.expression);
  }
}

TEST(CharacterExpressionTest, RewritesOnlyWhatNeedsIt) {
  struct Case {
    std::string expression;
    std::string bytes;
  };
  const Case cases[] = {
      {"abc[0-9]+\\d\\n", "abc[0-9]+\\d\\n"},  // ASCII classes and escapes stay
      {"第[\\xA1]", "第[\\xA1]"},              // a byte the expression names stays a byte
      {"章+", "(?:章)+"},
      {"(.*?)\\n|.+$", "(.*?)\\n|.+$"},                // a rest of the line ends where a character ends
      {"[^\\n]*a[^\\r\\n ]+", "[^\\n]*a[^\\r\\n ]+"},  // runs that stop at line breaks or blanks
      {"章{2}", "(?:章){2}"},
      {"\x95\x5B", "\x95\\\x5B"},  // a second byte "[" is a literal byte
      {"[[:digit:]一]", "[[:digit:]一]"},
      {"[一", "[一"},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterExpression(c.expression), c.bytes) << c.expression;
  EXPECT_EQ(FindAllMatches("\x95\x5B", "\x95\x5B").size(), 1u);
  // A look-behind of characters has no fixed length in bytes: it keeps matching bytes.
  EXPECT_EQ(MatchTexts("a第b", "(?<=a.)b"), Texts{});
  EXPECT_EQ(MatchTexts("ax第", "(?<=a.)第"), Texts{"第"});
}

// The bogus chapters of a byte class: "[ |　]" took the first byte of 。、“ and a heading could
// stand anywhere in a line.
TEST(HeadingExpressionTest, TemplateExpressionsFindHeadingLinesOnly) {
  const CompiledExpression page = CompileHeadingExpression(keys::kDefaultPageExpression);
  const std::string text =
      "第1章 开头\r\n"
      "第3章。\r\n"
      "第3章、下文\r\n"
      "第3章“引号”\r\n"
      "　　杭越詩筒第一章。\r\n"
      "　　他读完了第3章 然后睡了。\r\n"
      "啊　第4章 前面是字\r\n"
      "　　第5章 缩进\r\n"
      "\t 第6章　制表符\r\n";
  std::vector<std::pair<std::string, std::string>> got;  // whole match, heading
  page.ForEachMatch(text, [&](const TextMatch& m) {
    got.emplace_back(text.substr(m.start, m.length), text.substr(m.start + m.blanks, m.length - m.blanks));
    return true;
  });
  const std::vector<std::pair<std::string, std::string>> want = {
      {"第1章 开头\r\n", "第1章 开头\r\n"},
      {"　　第5章 缩进\r\n", "第5章 缩进\r\n"},
      {"\t 第6章　制表符\r\n", "第6章　制表符\r\n"},
  };
  EXPECT_EQ(got, want);
  // An expression of another shape, as the expert box gives, keeps matching inside lines.
  EXPECT_EQ(MatchTexts("他读完了第3章 然后睡了\r\n", "第([0-9]+)章 (.*?)\\n").size(), 1u);
  EXPECT_FALSE(IsTemplateExpression("第([0-9]+)章 (.*?)\\n"));
  EXPECT_TRUE(IsTemplateExpression(keys::kDefaultVolumeExpression));
}

}  // namespace
}  // namespace vm
