#include "pagination/expression_template.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vm {
namespace {

TEST(NormalizeBlanksTest, BlankAndClassBothBecomeTheClass) {
  // A single ASCII space becomes the two-blank class, and an already-written class is left as it
  // stands, so normalizing twice changes nothing.
  EXPECT_EQ(NormalizeBlanks("第X章 *"), "第X章[ |　]*");
  EXPECT_EQ(NormalizeBlanks("第X章[ |　]*"), "第X章[ |　]*");
  // Each space is replaced on its own: two spaces give two classes, not one.
  EXPECT_EQ(NormalizeBlanks("a  b"), "a[ |　][ |　]b");
  // A full-width blank is already one of the class's members and stays a plain character.
  EXPECT_EQ(NormalizeBlanks("全角　不变"), "全角　不变");
}

struct ToExpressionCase {
  const char* name;
  std::string templateText;
  std::string xDefinition;
  std::string expression;
  // Printing only the name keeps gtest failure messages readable, instead of dumping the raw bytes
  // of each string.
  friend void PrintTo(const ToExpressionCase& c, std::ostream* os) { *os << c.name; }
};

class TemplateToExpressionTest : public ::testing::TestWithParam<ToExpressionCase> {};

TEST_P(TemplateToExpressionTest, BuildsTheExpression) {
  const auto& c = GetParam();
  EXPECT_EQ(TemplateToExpression(c.templateText, c.xDefinition), c.expression);
}

// Only an upper-case X takes the digit definition. Regex syntax such as "^", "$" and "\\d" is
// copied through untouched, and every result gains the trailing "\n" even after "$".
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateToExpressionTest,
    ::testing::Values(ToExpressionCase{"DefaultPage", "第X章 *", DefaultDigits, keys::kDefaultPageExpression},
                      ToExpressionCase{"DefaultVolume", "第X卷 *", DefaultDigits, keys::kDefaultVolumeExpression},
                      ToExpressionCase{"NormalizedTemplateGivesTheSame", "第X章[ |　]*", DefaultDigits,
                                       keys::kDefaultPageExpression},
                      ToExpressionCase{"BlanksAroundX", "第 X 章 *", DefaultDigits,
                                       "第[ |　]([0-9|零○一二三四五六七八九十百千两]{1,10})[ |　]章[ |　](.*?)\\n"},
                      ToExpressionCase{"LowerCaseXStays", "第x章 *", DefaultDigits, "第x章[ |　](.*?)\\n"},
                      ToExpressionCase{"OwnDigits", "Chapter X", "([0-9]{1,3})", "Chapter[ |　]([0-9]{1,3})\\n"},
                      ToExpressionCase{"RegexSyntaxPassesThrough", "^卷X$", "(\\d+)", "^卷(\\d+)$\\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToTemplateCase {
  const char* name;
  std::string expression;
  std::string templateText;
  std::string xDefinition;
  friend void PrintTo(const ToTemplateCase& c, std::ostream* os) { *os << c.name; }
};

class ExpressionToTemplateTest : public ::testing::TestWithParam<ToTemplateCase> {};

TEST_P(ExpressionToTemplateTest, RecoversTemplateAndDigits) {
  const auto& c = GetParam();
  ExpressionTemplate t = ExpressionToTemplate(c.expression);
  EXPECT_EQ(t.templateText, c.templateText);
  EXPECT_EQ(t.xDefinition, c.xDefinition);
}

// The first parenthesised group becomes the digit definition, and each copy of it becomes X.
// "(.*?)\n" turns back into "*", and a trailing "&换行符" is dropped. A ")" before any "(" gives no
// group, so the text stays as it is with empty digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionToTemplateTest,
    ::testing::Values(ToTemplateCase{"DefaultPage", keys::kDefaultPageExpression, "第X章[ |　]*", DefaultDigits},
                      ToTemplateCase{"DefaultVolume", keys::kDefaultVolumeExpression, "第X卷[ |　]*", DefaultDigits},
                      ToTemplateCase{"NoGroup", "^Chapter \\d+\\n", "^Chapter[ |　]\\d+", ""},
                      ToTemplateCase{"LineBreakWordDeleted", "第(\\d+)回&换行符", "第X回", "(\\d+)"},
                      ToTemplateCase{"CloseBeforeOpenGivesNoDigits", "a)b(c", "a)b(c", ""},
                      ToTemplateCase{"EveryOccurrenceOfTheGroupBecomesX", "(一)卷(一)", "X卷X", "(一)"},
                      ToTemplateCase{"RestOfLineOnly", "(.*?)\\n", "*", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Decoding and then re-encoding each default must give the identical string; this is what lets a
// dialog show a default as a template without changing it.
TEST(TemplateRoundTripTest, DefaultsSurviveBothWays) {
  for (const char* e : {keys::kDefaultPageExpression, keys::kDefaultVolumeExpression}) {
    ExpressionTemplate t = ExpressionToTemplate(e);
    EXPECT_EQ(TemplateToExpression(t.templateText, t.xDefinition), e);
  }
}

}  // namespace
}  // namespace vm
