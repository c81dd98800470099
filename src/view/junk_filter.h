// The junk-phrase filter: the phrases listed in the JunkPhraseFile ("过滤.dll" in the program
// directory, GBK text, one phrase per CR LF line) are deleted from the page on display.
// The switch that turns the filter on lives with the reader session and is not stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"

namespace vm {

// Every line counts as written, its own spaces included; a line of nothing but spaces
// (ASCII or ideographic) is no phrase.
std::vector<std::string> ParseJunkPhrases(std::string_view fileText);

// A missing or unreadable file gives no phrase; the file's text ends at its first zero byte.
std::vector<std::string> LoadJunkPhrases(std::string_view path);

// Deletes every occurrence of each phrase in turn, ASCII letters compared without regard to
// case and all other bytes exactly. `pump` (may be null) runs waiting events between phrases;
// when it reports the work superseded the text is returned as far as it got.
std::string RemoveJunkPhrases(std::string_view text, const std::vector<std::string>& phrases,
                              EventPump* pump = nullptr);

}  // namespace vm
