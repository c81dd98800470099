// Positions of many texts in one long text at once: for each sought text, exactly what
// TextFind(text, sought) gives (the first occurrence at a character start of the walk from
// the first byte, 1-based, or -1), found in a single pass over the text instead of one
// search from the start per sought text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vm {

// One result per entry of `sought`, in the same order. All texts are GB18030 bytes.
std::vector<int> FirstOccurrences(std::string_view text, const std::vector<std::string>& sought);

}  // namespace vm
