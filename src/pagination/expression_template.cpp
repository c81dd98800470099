/*
 * Converts between pagination templates and their expressions by plain text replacements applied
 * in a fixed order; a round trip through both directions decides whether an expression has
 * template shape.
 */
#include "pagination/expression_template.h"

#include "core/text.h"

namespace vm {

namespace {

constexpr std::string_view kBlankClass = "[ |　]";
constexpr std::string_view kRestOfLine = "(.*?)";
constexpr std::string_view kLineEnd = "\\n";
constexpr std::string_view kLineEndWord = "&换行符";

}  // namespace

std::string NormalizeBlanks(std::string_view text) {
  return TextReplace(TextReplace(text, kBlankClass, " "), " ", kBlankClass);
}

std::string TemplateToExpression(std::string_view templateText, std::string_view xDefinition) {
  std::string t = NormalizeBlanks(templateText);
  t = TextReplace(t, "*", kRestOfLine);
  // Runs after the "*" replacement, so a "*" inside the X definition is kept as it is.
  t = TextReplace(t, "X", xDefinition);
  t += kLineEnd;
  return t;
}

ExpressionTemplate ExpressionToTemplate(std::string_view expression) {
  std::string t = NormalizeBlanks(expression);
  t = TextReplace(t, kLineEndWord, "");
  t = TextReplace(t, kLineEnd, "");
  t = TextReplace(t, kRestOfLine, "*");
  ExpressionTemplate result;
  int open = TextFind(t, "(");
  int close = TextFind(t, ")");
  // A parenthesis at offset 0 is never taken as the X definition.
  if (open > 0 && close > open) result.xDefinition = TextMid(t, open, close - open + 1);
  if (!result.xDefinition.empty()) t = TextReplace(t, result.xDefinition, "X");
  result.templateText = std::move(t);
  return result;
}

bool IsTemplateExpression(std::string_view expression) {
  const ExpressionTemplate t = ExpressionToTemplate(expression);
  return TemplateToExpression(t.templateText, t.xDefinition) == expression;
}

}  // namespace vm
