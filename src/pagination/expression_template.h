// Templates of the pagination expressions and their conversions. A template such as "第X章 *"
// stands for an expression: "X" (capital only) for the X definition, "*" for the rest of the
// heading line "(.*?)", an ASCII blank for one ASCII or full-width blank "[ |　]"; every
// other character stands for itself. All texts are GB18030; no function throws.
#pragma once

#include <string>
#include <string_view>

#include "core/settings_keys.h"

namespace vm {

// "([0-9|零○一二三四五六七八九十百千两]{1,10})"
inline constexpr const char* DefaultDigits = keys::kDefaultDigits;

// Replaces every "[ |　]" by " ", then every " " by "[ |　]" (character-walk replacements).
std::string NormalizeBlanks(std::string_view text);

// The expression of a template: blanks normalised, "*" -> "(.*?)", "X" -> xDefinition, and
// the two characters "\n" appended.
std::string TemplateToExpression(std::string_view templateText, std::string_view xDefinition);

struct ExpressionTemplate {
  std::string templateText;
  std::string xDefinition;  // the first group with its parentheses, or empty when none
};

// Back from an expression: blanks normalised, "&换行符" and "\n" deleted, "(.*?)" -> "*", and
// the first parenthesised group taken as the X definition and replaced by "X" everywhere.
ExpressionTemplate ExpressionToTemplate(std::string_view expression);

// Whether an expression is one a template gives: its template view turns back into the very
// same expression. Such an expression, stored from a dialog or offered by the heading
// suggestion, is read as heading lines; the expert box is not stored, so an expression typed
// there in this shape reads the same way.
bool IsTemplateExpression(std::string_view expression);

}  // namespace vm
