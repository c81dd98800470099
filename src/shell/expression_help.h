// The help text on regular expressions shown by the ExpressionHelpWindow: GBK bytes, lines
// separated by CR LF, embedded at build time from resources/expression_help.txt unchanged.
#pragma once

#include <string_view>

namespace vm {

std::string_view ExpressionHelpText();

// The caption of the window that shows it.
inline constexpr const char* kExpressionHelpCaption = "关于正则表达式";

}  // namespace vm
