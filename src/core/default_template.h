// The built-in display template, written as "模板/默认/list.htm" when the configured
// template is the default one or is missing: 56 lines of GBK text, each ending with CR LF.
#pragma once

#include <string>

namespace vm {

const std::string& DefaultTemplateText();

}  // namespace vm
