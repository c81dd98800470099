/*
 * Writes the EPUB 3 navigation document, the NCX and the package document into DeflatedText
 * buffers, compressing each text in chunks as it grows. The navigation document and the NCX walk
 * the reading order and call WaitFor for each entry's target node before asking for its document,
 * so they can run while the export's thread is still placing chapters. The package document reads
 * Documents() without waiting, so it needs every chapter placed first. Headings get the same
 * conversion as the pages and are escaped through AppendXml.
 */
#include "export/epub_lists.h"

#include <algorithm>
#include <string_view>

#include "export/epub_documents.h"
#include "export/epub_text.h"

namespace vm {
namespace {

// The conversion is applied only when one is chosen, so headings match the converted pages.
void AppendHeadingXml(std::string& out, const ListContext& lists, int item, std::string& scratch) {
  const std::string_view heading = lists.tree.Text(item);
  if (lists.conversion == ConversionMode::Unchanged)
    AppendXml(out, heading, scratch);
  else
    AppendXml(out, ConvertForDisplay(heading, lists.conversion), scratch);
}

// "text/d3.xhtml#c12": where the entry of `node` leads.
void AppendTarget(std::string& out, const ListContext& lists, const NavNode& node) {
  out += "text/";
  // The target's document number is valid only because the callers have already waited for the
  // target node.
  AppendDocumentId(out, lists.grouping.DocumentOf(node.targetItem));
  out += ".xhtml#";
  AppendChapterId(out, node.targetItem);
}

}  // namespace

int MakeNavigation(DeflatedText& nav, const ListContext& lists) {
  std::string& t = nav.text();
  std::string scratch, contents;
  // "目录" is escaped once and used both as the document's title and as its visible heading.
  AppendXml(contents, "目录", scratch);
  AppendXhtmlStart(t, contents, lists.language, "style.css", true);
  t += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + contents + "</h1>\n<ol>\n";
  int entries = 0;
  // Nesting rule: a deeper entry opens one <ol> per level inside the <li> that is still open. An
  // entry at the same or a shallower level closes that <li>, then closes one "</ol></li>" per
  // level it climbs.
  int open = 0;  // depth of the last entry written; its <li> is still open
  for (const NavNode& n : lists.order) {
    if (n.targetItem < 0) continue;
    // When the export gave up, the list ends here, and the closing tags after the loop still keep
    // the XML well formed.
    if (!lists.grouping.WaitFor(n.targetNode)) break;
    if (entries > 0) {
      // Example: going from depth 0 to depth 1 writes a single "<ol>" inside the open <li>.
      if (n.depth > open) {
        for (int d = open; d < n.depth; ++d) t += "\n<ol>\n";
      } else {
        // Example: going from depth 1 to depth 0 writes "</li>" and then one "</ol></li>".
        t += "</li>\n";
        for (int d = n.depth; d < open; ++d) t += "</ol>\n</li>\n";
      }
    }
    open = n.depth;
    t += "<li><a href=\"";
    AppendTarget(t, lists, n);
    t += "\">";
    AppendHeadingXml(t, lists, n.item, scratch);
    t += "</a>";
    ++entries;
    // Compresses the text once it has reached the chunk size, so the whole list is never held
    // uncompressed.
    nav.Spill();
  }
  // Closes the last entry and every level still open; with no entries at all this writes an
  // unmatched "</li>".
  t += "</li>\n";
  for (int d = 0; d < open; ++d) t += "</ol>\n</li>\n";
  t += "</ol>\n</nav>\n";
  t += kXhtmlEnd;
  nav.End();
  return entries;
}

void MakeNcx(DeflatedText& ncx, const ListContext& lists) {
  // The first pass only counts entries and the deepest level, so it does not wait. Example: if
  // entries reach depth 1, dtb:depth is 2.
  int maxDepth = 0;
  int entries = 0;
  for (const NavNode& n : lists.order) {
    if (n.targetItem < 0) continue;
    maxDepth = std::max(maxDepth, n.depth + 1);
    ++entries;
  }
  const bool everyEntry = entries <= kNcxEveryEntryUpTo;
  std::string& t = ncx.text();
  std::string scratch;
  t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"" +
      lists.language + "\">\n<head>\n<meta name=\"dtb:uid\" content=\"" + lists.identifier +
      "\"/>\n<meta name=\"dtb:depth\" content=\"" + std::to_string(maxDepth) +
      "\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
      "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>" +
      lists.titleXml + "</text></docTitle>\n<navMap>\n";
  int open = -1;
  int playOrder = 0;
  int lastTarget = -1;
  int id = 0;
  int lastDocument = 0;
  for (const NavNode& n : lists.order) {
    if (n.targetItem < 0) continue;
    if (!lists.grouping.WaitFor(n.targetNode)) break;
    const int document = lists.grouping.DocumentOf(n.targetItem);
    const bool opensDocument = document != lastDocument;
    lastDocument = document;
    // Past the limit, entries at the deepest level are dropped unless their document differs from
    // the last one seen. Example: chapters in documents 3, 3, 4 keep the first 3 (when the entry
    // before it lies in another document) and the 4, and drop the second 3. `lastDocument` is
    // updated before this check, so dropped entries still count.
    if (!everyEntry && n.depth + 1 == maxDepth && maxDepth > 0 && !opensDocument) continue;
    // Closes each navPoint at the new entry's depth or deeper. `open` starts at -1, so the first
    // entry closes none.
    for (int d = n.depth; d <= open; ++d) t += "</navPoint>\n";
    open = n.depth;
    // Entries that lead to the same target in a row, such as 序 leading to item 1 followed by item
    // 1 itself, share one playOrder.
    if (n.targetItem != lastTarget) ++playOrder;
    lastTarget = n.targetItem;
    t += "<navPoint id=\"n";
    AppendDecimal(t, ++id);
    t += "\" playOrder=\"";
    AppendDecimal(t, playOrder);
    t += "\"><navLabel><text>";
    AppendHeadingXml(t, lists, n.item, scratch);
    t += "</text></navLabel><content src=\"";
    AppendTarget(t, lists, n);
    t += "\"/>\n";
    ncx.Spill();
  }
  // Closes the `open` + 1 navPoints still nested.
  for (int d = 0; d <= open; ++d) t += "</navPoint>\n";
  t += "</navMap>\n</ncx>\n";
  ncx.End();
}

void MakePackageDocument(DeflatedText& opf, const ListContext& lists) {
  std::string& t = opf.text();
  // The identifier, date and language go in as given; the title and author arrive already escaped.
  t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\" xml:lang=\"" +
      lists.language + "\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:identifier id=\"bookid\">" +
      lists.identifier + "</dc:identifier>\n<dc:title>" + lists.titleXml + "</dc:title>\n";
  if (!lists.authorXml.empty()) t += "<dc:creator>" + lists.authorXml + "</dc:creator>\n";
  t += "<dc:language>" + lists.language + "</dc:language>\n<meta property=\"dcterms:modified\">" + lists.modified +
       "</meta>\n</metadata>\n<manifest>\n"
       "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
       "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
       "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n"
       "<item id=\"titlepage\" href=\"title.xhtml\" media-type=\"application/xhtml+xml\"/>\n";
  // Documents() is read without waiting, which is why the package document is made last.
  const int documents = lists.grouping.Documents();
  for (int d = 1; d <= documents; ++d) {
    t += "<item id=\"";
    AppendDocumentId(t, d);
    t += "\" href=\"text/";
    AppendDocumentId(t, d);
    t += ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    opf.Spill();
  }
  // The title page comes first in the spine, then the documents in their numbered order, which is
  // the order they were placed in.
  t += "</manifest>\n<spine toc=\"ncx\">\n<itemref idref=\"titlepage\"/>\n";
  for (int d = 1; d <= documents; ++d) {
    t += "<itemref idref=\"";
    AppendDocumentId(t, d);
    t += "\"/>\n";
    opf.Spill();
  }
  t += "</spine>\n</package>\n";
  opf.End();
}

}  // namespace vm
