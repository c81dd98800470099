// The book's XHTML documents, each a run of whole chapters made and compressed by worker
// threads while the export's thread cuts the next pages, and given back in reading order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pagination/chapter_tree.h"
#include "view/chinese_conversion.h"

struct libdeflate_compressor;

namespace vm {

// One document: the pages of its chapters as the export's thread cut them, and the document
// as a worker made it.
struct Document {
  struct Chapter {
    int item;
    int level;           // 1: a heading <h1>, 2: <h2>
    size_t begin, size;  // in `texts`
    // The first `lead` bytes of the text stand before the chapter's heading (the novel's
    // start), opened by the heading of `leadItem` when that is >= 0.
    size_t lead = 0;
    int leadItem = -1;
  };
  int number = 0;  // 1-based
  std::vector<Chapter> chapters;
  std::string texts;  // the pages' texts one after another
  std::string bytes;  // the document as it goes into the zip, deflated or stored
  size_t plainSize = 0;
  uint32_t crc = 0;
  bool stored = false;
  size_t replaced = 0;  // characters XML cannot carry, written as U+FFFD
  bool made = false;

  void Clear();
};

// The name of document `number` inside the package's folder, e.g. "text/d3.xhtml", and its
// manifest id "d3".
std::string DocumentPath(int number);
std::string DocumentId(int number);
// Where the heading of `item` stands: "c12", the id its heading carries.
std::string ChapterId(int item);
void AppendChapterId(std::string& out, int item);
void AppendDecimal(std::string& out, int64_t n);
void AppendDocumentId(std::string& out, int number);

// The XHTML documents' opening up to <body>.
void AppendXhtmlStart(std::string& out, std::string_view titleXml, std::string_view language,
                      std::string_view stylesheet, bool epubNames = false);
inline constexpr std::string_view kXhtmlEnd = "</body>\n</html>\n";

// What every worker needs to make documents.
struct DocumentContext {
  const ChapterTree& tree;
  const std::vector<std::string>& junk;
  ConversionMode conversion;
  std::string language;
};

// Makes a document: every chapter starts with its heading, which carries the chapter's id,
// then its paragraphs; the whole is deflated by libdeflate.
class DocumentMaker {
 public:
  explicit DocumentMaker(const DocumentContext& context);
  ~DocumentMaker();
  DocumentMaker(const DocumentMaker&) = delete;
  DocumentMaker& operator=(const DocumentMaker&) = delete;

  void Make(Document& document);

 private:
  // Appends a heading with its id; returns the replaced characters.
  size_t AppendHeading(int item, int level);
  size_t AppendParagraphs(std::string_view text, std::string_view heading);

  const DocumentContext& context_;
  libdeflate_compressor* compressor_;
  std::string plain_, packed_, headingXml_, converted_, laid_, scratch_;
  std::vector<std::string_view> paragraphs_;
};

// Hands documents to worker threads, each with a DocumentMaker of its own, and gives them
// back made, in the order they came. At most two a worker are under way; documents are kept
// for reuse with their buffers.
class DocumentPipeline {
 public:
  DocumentPipeline(const DocumentContext& context, unsigned workers);
  ~DocumentPipeline();
  DocumentPipeline(const DocumentPipeline&) = delete;
  DocumentPipeline& operator=(const DocumentPipeline&) = delete;

  bool Full();
  bool Empty();
  void Add(std::unique_ptr<Document> document);
  // An empty document to fill, one given back if there is one.
  std::unique_ptr<Document> NewDocument();
  void GiveBack(std::unique_ptr<Document> document);
  // The oldest document once it is made; waits for it. Null when none was added.
  std::unique_ptr<Document> TakeOldest();

 private:
  void Work(DocumentMaker& maker);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Document>> documents_;  // oldest first
  std::vector<std::unique_ptr<Document>> spare_;
  size_t claimed_ = 0;  // the first ones of `documents_` are taken by workers
  const size_t limit_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace vm
