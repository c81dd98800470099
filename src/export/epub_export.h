// Exporting the open novel as an EPUB 3 book (with an EPUB 2 NCX for older readers): the
// chapters, each exactly the page the reader shows (cut as CutPage cuts it, laid out into
// paragraphs, junk phrases removed and converted as the page view does), grouped whole into
// documents of a few hundred KB; the tree as the book's navigation (volumes as nested levels,
// "序" and other items without a page of their own as entries that lead to their first
// page); a title page, the title and author given by the caller, and a small stylesheet.
//
// The package is written as it is made, every member but "mimetype" deflated (see
// export/epub_zip.h): a failed or cancelled export leaves no file under the target's name.
// Texts in are GB18030; the package holds UTF-8 with every text escaped, and characters XML
// cannot carry are written as U+FFFD and counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/epub_book.h"
#include "export/epub_text.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/chinese_conversion.h"

namespace vm {

struct EpubMetadata {
  std::string title;       // GB18030; an empty title is written as "未命名"
  std::string author;      // GB18030; empty: no creator
  std::string identifier;  // empty: BookIdentifier of the novel's text
  std::string modified;    // "YYYY-MM-DDThh:mm:ssZ"; empty: the current time
};

struct EpubOptions {
  bool junkFilterOn = false;
  std::string junkPhraseFile;  // GB18030 path, read once per export
  ConversionMode conversion = ConversionMode::Unchanged;
  float lineSpacing = 1.5f;  // the stylesheet's line height, as the display settings hold it
};

// Told how far the export has come; answers false to cancel it.
class EpubProgress {
 public:
  virtual ~EpubProgress() = default;
  virtual bool Advance(int itemsDone, int itemCount) = 0;
};

struct EpubResult {
  enum class Status { Written, Cancelled, WriteFailed, StoreClosed, EmptyTree } status = Status::Written;
  int error = 0;         // errno of a failed write
  int documents = 0;     // XHTML documents of chapters written
  int entries = 0;       // navigation entries
  int64_t replaced = 0;  // characters XML cannot carry, written as U+FFFD
};

EpubResult ExportEpub(std::string_view targetPath, const ChapterTree& tree, std::string_view novelText,
                      std::string_view method, PageStore& store, const EpubMetadata& metadata,
                      const EpubOptions& options, EpubProgress* progress = nullptr);

// What the window and the command line say when an export did not complete (GB18030); empty
// for Written.
std::string EpubFailureMessage(const EpubResult& result, std::string_view targetPath);
// What they add when characters were replaced (GB18030); empty when none were.
std::string EpubReplacedNote(const EpubResult& result);

// The book a novel's file suggests: the same folder and name, ".txt" (any case) replaced by
// ".epub" or ".epub" added.
std::string EpubTargetFor(std::string_view novelPath);
// A chosen target without an extension gets ".epub"; any other stays as chosen.
std::string WithEpubExtension(std::string_view target);

}  // namespace vm
