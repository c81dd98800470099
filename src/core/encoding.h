// The one place where text changes encoding: GB18030 (the program's own bytes) to and from
// UTF-8 (file names for the OS, widget texts, scripts for the web view, the terminal).
// Invalid input never fails: an undecodable GB18030 byte becomes U+FFFD, and invalid UTF-8
// becomes "?".
//
// GB18030 to UTF-8 walks the text once: ASCII is copied, two-byte GBK characters come from a
// table taken from iconv the first time it is needed, and only what the table does not hold
// (four-byte sequences, the few two-byte codes outside the Basic Multilingual Plane, invalid
// bytes) is handed to iconv, one character at a time. The bytes are exactly those of
// converting the whole text with iconv, skipping one byte as U+FFFD wherever it stops.
#pragma once

#include <string>
#include <string_view>

namespace vm {

std::string GbToUtf8(std::string_view gb);
// Appends the UTF-8 form of `gb` to `out` (for writers that stream many small texts).
void AppendGbToUtf8(std::string& out, std::string_view gb);
std::string Utf8ToGb(std::string_view utf8);

}  // namespace vm
