// The settings dialog's page "说明": the about text and the three links. GB18030 texts.
#pragma once

#include <string>

namespace vm {

// The about text, lines separated by CR LF.
std::string AboutText();

// The links "发送邮件", "在线咨询" and "访问官网": pages of the product site.
std::string AboutMailAddress();
std::string AboutChatAddress();
std::string AboutHomeAddress();

}  // namespace vm
