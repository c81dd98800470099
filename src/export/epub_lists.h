// The book's navigation lists and package document: the EPUB 3 navigation document and the
// EPUB 2 NCX (the tree, volumes as levels, each entry leading to "document#heading"), and the
// package document with the metadata, the manifest and the spine.
#pragma once

#include <string>
#include <vector>

#include "export/epub_grouping.h"
#include "export/epub_zip.h"
#include "pagination/chapter_tree.h"
#include "view/chinese_conversion.h"

namespace vm {

struct ListContext {
  const ChapterTree& tree;
  const std::vector<NavNode>& order;
  DocumentGrouping& grouping;
  ConversionMode conversion;
  std::string identifier;
  std::string titleXml;
  std::string authorXml;  // empty: no creator
  std::string modified;
  std::string language;
};

// The NCX lists every entry up to this many. Past that it lists the entries above the
// chapters' level (volumes) and the first chapter of each document: the readers that still go
// by the NCX are old ones, which cannot hold hundreds of thousands of entries, and its checks
// (unique ids, play order) take a checker time that grows with the square of its entries.
// The navigation document always lists every entry.
inline constexpr int kNcxEveryEntryUpTo = 5000;

// Each waits for the grouping as it goes; made on threads of their own while the documents
// are. The navigation document returns its entries.
int MakeNavigation(DeflatedText& nav, const ListContext& lists);
void MakeNcx(DeflatedText& ncx, const ListContext& lists);
// Made last, once every document is known.
void MakePackageDocument(DeflatedText& opf, const ListContext& lists);

}  // namespace vm
