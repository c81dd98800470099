/*
 * Turns the junk-phrase file's text into a list of phrases and deletes them from a page's text:
 * LoadJunkPhrases reads and parses the file, and RemoveJunkPhrases applies the list in order.
 */
#include "view/junk_filter.h"

#include "core/file_system.h"
#include "core/text.h"

namespace vm {

std::vector<std::string> ParseJunkPhrases(std::string_view fileText) {
  std::vector<std::string> phrases;
  for (std::string& line : TextSplit(fileText, "\r\n"))
    if (!TextRemoveSpaces(line).empty()) phrases.push_back(std::move(line));
  return phrases;
}

std::vector<std::string> LoadJunkPhrases(std::string_view path) {
  return ParseJunkPhrases(BytesToText(ReadFileBytes(path).value_or(std::string())));
}

std::string RemoveJunkPhrases(std::string_view text, const std::vector<std::string>& phrases, EventPump* pump) {
  std::string out(text);
  for (const std::string& phrase : phrases) {
    // Each phrase works on the text the phrases before it left behind.
    out = TextReplace(out, phrase, {}, 1, -1, false);
    if (pump && !pump->LetEventsRun()) break;
  }
  return out;
}

}  // namespace vm
