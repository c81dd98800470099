// The one place where text changes encoding: GB18030 (the program's own bytes) to and from
// UTF-8 (file names for the OS, widget texts, scripts for the web view, the terminal).
// Invalid input never fails: an undecodable GB18030 byte becomes U+FFFD, and invalid UTF-8
// becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace vm {

std::string GbToUtf8(std::string_view gb);
std::string Utf8ToGb(std::string_view utf8);

}  // namespace vm
