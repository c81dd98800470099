// Exporting the open novel as an EPUB 3 book (with an EPUB 2 NCX for older readers): one
// XHTML file per tree item that has a page, holding exactly the page the reader shows (cut as
// CutPage cuts it, laid out into paragraphs, junk phrases removed and converted as the page
// view does), the tree as the book's navigation (volumes as nested levels, "序" and other
// items without a page of their own as entries that lead to their first page), the title and
// author given by the caller, and a small stylesheet.
//
// The package is written as it is made, entry by entry, through minizip into a temporary
// file beside the target that is renamed over it only when everything was written: a failed
// or cancelled export leaves no file under the target's name. Texts in are GB18030; the
// package holds UTF-8 with every text escaped, and characters XML cannot carry are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/chinese_conversion.h"

namespace vm {

// A chapter whose XHTML grows past this many bytes is continued in a further file; a file
// is only ever cut between paragraphs.
inline constexpr size_t kEpubPartBytes = 300 * 1024;

struct EpubMetadata {
  std::string title;       // GB18030; an empty title is written as "未命名"
  std::string author;      // GB18030; empty: no creator
  std::string identifier;  // empty: a new "urn:uuid:" is made
  std::string modified;    // "YYYY-MM-DDThh:mm:ssZ"; empty: the current time
};

struct EpubOptions {
  bool junkFilterOn = false;
  std::string junkPhraseFile;  // GB18030 path, read once per export
  ConversionMode conversion = ConversionMode::Unchanged;
  float lineSpacing = 1.5f;  // the stylesheet's line height, as the display settings hold it
  size_t partBytes = kEpubPartBytes;
};

// Told how far the export has come; answers false to cancel it.
class EpubProgress {
 public:
  virtual ~EpubProgress() = default;
  virtual bool Advance(int itemsDone, int itemCount) = 0;
};

struct EpubResult {
  enum class Status { Written, Cancelled, WriteFailed, StoreClosed, EmptyTree } status = Status::Written;
  int error = 0;    // errno of a failed write
  int files = 0;    // XHTML files written
  int entries = 0;  // navigation entries
};

EpubResult ExportEpub(std::string_view targetPath, const ChapterTree& tree, std::string_view novelText,
                      std::string_view method, PageStore& store, const EpubMetadata& metadata,
                      const EpubOptions& options, EpubProgress* progress = nullptr);

// What the window and the command line say when an export did not complete (GB18030); empty
// for Written.
std::string EpubFailureMessage(const EpubResult& result, std::string_view targetPath);

// The book a novel's file suggests: the same folder and name, ".txt" (any case) replaced by
// ".epub" or ".epub" added.
std::string EpubTargetFor(std::string_view novelPath);
// A chosen target without an extension gets ".epub"; any other stays as chosen.
std::string WithEpubExtension(std::string_view target);

// Pieces of the export, for tests.
// The paragraphs of a page as the reader lays it out: the heading taken out, one paragraph
// per non-blank line, junk phrases removed and the conversion applied (GB18030).
std::vector<std::string> EpubParagraphs(std::string_view pageText, std::string_view heading,
                                        const std::vector<std::string>& junkPhrases, ConversionMode conversion);
// GB18030 text as escaped UTF-8 XML character data ("&", "<", ">", '"' escaped; control
// characters other than TAB dropped).
std::string XmlText(std::string_view gb);
std::string EpubStylesheet(float lineSpacing);
// The name of the package file of tree item `item`, part `part` (1-based), e.g. "c12.xhtml",
// "c12-2.xhtml"; the files sit in the folder "OEBPS/text/".
std::string EpubChapterFile(int item, int part);

}  // namespace vm
