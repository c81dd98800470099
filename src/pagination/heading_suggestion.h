// Which headings a novel uses, found in one pass over its text when it is met for the first
// time, and the pagination settings that fit them: the method and the page and volume
// expressions the FirstOpenDialog preselects and `velmoratxt-cli suggest` prints.
//
// A heading is a line (after leading blanks) that begins with 第 + number + one of
// 章回节集部篇卷, with 卷 + number, or with "Chapter N" / "CHAPTER N"; numbers in Chinese
// numerals or in half- or full-width digits. Each form is scored by how many lines it
// matches, how regularly its numbers go up, and how evenly it is spread over the text.
// Volumes are chosen when a volume form nests the chapter form; nothing fitting gives
// "按字数分". A run of headings with no text between them at the start is a table of
// contents; it is reported, and its items stay as the matching gives them. GB18030 texts.
#pragma once

#include <string>
#include <string_view>

namespace vm {

struct HeadingSuggestion {
  std::string method;            // "直接分页", "支持分卷" or "按字数分"
  std::string pageExpression;    // empty for "按字数分"
  std::string volumeExpression;  // empty unless "支持分卷"
  int chapters = 0;              // heading lines of the page form
  int volumes = 0;               // heading lines of the volume form ("支持分卷")
  int contentsLines = 0;         // chapters listed in a table of contents at the start, 0: none
};

HeadingSuggestion SuggestHeadings(std::string_view text);

// The one line the FirstOpenDialog shows: "找到 1 203 个章节标题，12 个分卷",
// "找到 80 个章节标题，开头有 40 章的目录", "没有找到章节标题，建议按字数分页".
std::string SuggestionSummary(const HeadingSuggestion& suggestion);

}  // namespace vm
