// The local page that stands in for the web site's book-information page, which cannot be
// loaded here: what the reader knows about the open novel. A pure function of its facts;
// every text is escaped, since novel names and paths come from outside. GB18030 texts in
// and out (the page declares no charset; the view converts it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vm {

struct NovelInfo {
  bool open = false;  // false: no novel is open
  std::string name;
  std::string author;  // empty when unknown
  std::string path;
  uint64_t sizeBytes = 0;
  int chapterCount = 0;
  uint64_t characters = 0;
  std::string readingPosition;  // the shown page's title; empty when none is shown
  std::string progress;         // as the status bar shows it, "12.34%"
};

// The author a file name gives: "《书名》-作者.txt" gives 作者; empty when the name has no "-".
std::string AuthorFromFileName(std::string_view fileName);

// Escapes the five characters that change HTML markup or attribute values.
std::string EscapeHtml(std::string_view text);

std::string NovelInfoPageHtml(const NovelInfo& info);

// The local page for a web page that could not be loaded (the web site's pages, when the
// site cannot be reached): it says so and names the address (escaped).
std::string UnreachablePageHtml(std::string_view address);

}  // namespace vm
