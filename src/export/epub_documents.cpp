/*
 * Turns a Document's chapter texts into one XHTML file, compressed when that helps, and runs this
 * work on a pool of threads. The export's thread fills a Document with chapters and their raw
 * texts and Adds it to DocumentPipeline. A worker's DocumentMaker writes the headings and
 * paragraphs, records size and CRC, and deflates the result. TakeOldest then returns documents in
 * the order they were added, and GiveBack clears each one into a spare list for NewDocument. All
 * queue state sits under one mutex with one condition variable; claimed_ counts the front
 * documents already taken by workers, so workers take documents in order and the consumer pops
 * only from the front.
 */
#include "export/epub_documents.h"

#include <libdeflate.h>

#include <charconv>

#include "export/epub_text.h"

namespace vm {
namespace {

// With two per worker, four workers let eight documents wait before Full reports true.
constexpr size_t kDocumentsPerWorker = 2;
// libdeflate's fastest level: its higher levels up to 9 pack a document of Chinese text only
// 1–3 % smaller at a half to a seventh of its speed (its near-optimal levels 10–12 about 14 %
// smaller at a fifteenth), and the documents are most of an export's work.
constexpr int kDocumentLevel = 1;
// A buffer grown past this by a very large chapter is not kept for the next document.
constexpr size_t kKeptBuffer = 4 << 20;

template <class Buffer>
void ClearKeepingSmall(Buffer& buffer) {
  // Swapping with a fresh buffer frees the memory, whereas clear() keeps the capacity: a 6 MiB
  // buffer is released, while a 1 MiB one is only emptied.
  if (buffer.capacity() > kKeptBuffer)
    Buffer().swap(buffer);
  else
    buffer.clear();
}

}  // namespace

void AppendDecimal(std::string& out, int64_t n) {
  char digits[24];
  // 24 bytes hold any int64_t in decimal (at most 20 characters with the sign), so to_chars
  // succeeds and its end pointer gives the length.
  out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

// Resets every field so that a reused document looks new; texts and bytes keep their capacity
// unless it is oversized.
void Document::Clear() {
  number = 0;
  chapters.clear();
  ClearKeepingSmall(texts);
  ClearKeepingSmall(bytes);
  plainSize = 0;
  crc = 0;
  stored = false;
  replaced = 0;
  made = false;
}

void AppendDocumentId(std::string& out, int number) {
  out += 'd';
  AppendDecimal(out, number);
}

void AppendChapterId(std::string& out, int item) {
  out += 'c';
  AppendDecimal(out, item);
}

std::string DocumentId(int number) {
  std::string id;
  AppendDocumentId(id, number);
  return id;
}

std::string DocumentPath(int number) { return "text/" + DocumentId(number) + ".xhtml"; }

std::string ChapterId(int item) {
  std::string id;
  AppendChapterId(id, item);
  return id;
}

void AppendXhtmlStart(std::string& out, std::string_view titleXml, std::string_view language,
                      std::string_view stylesheet, bool epubNames) {
  // The XML declaration gives the encoding; only the navigation document uses "epub:" names.
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" ";
  if (epubNames) out += "xmlns:epub=\"http://www.idpf.org/2007/ops\" ";
  out += "xml:lang=\"";
  out += language;
  out += "\" lang=\"";
  out += language;
  out += "\">\n<head>\n<title>";
  out += titleXml;
  out += "</title>\n<link rel=\"stylesheet\" href=\"";
  out += stylesheet;
  out += "\"/>\n</head>\n<body>\n";
}

// If libdeflate cannot allocate the compressor, compressor_ stays null and Make stores documents
// uncompressed.
DocumentMaker::DocumentMaker(const DocumentContext& context)
    : context_(context), compressor_(libdeflate_alloc_compressor(kDocumentLevel)) {}

DocumentMaker::~DocumentMaker() {
  if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
}

size_t DocumentMaker::AppendHeading(int item, int level) {
  // The heading is converted to the target script when a conversion is set, then escaped;
  // converted_ is a member, so its buffer is reused from one heading to the next.
  const std::string_view heading = context_.tree.Text(item);
  headingXml_.clear();
  size_t replaced = 0;
  if (context_.conversion == ConversionMode::Unchanged) {
    replaced = AppendXml(headingXml_, heading, scratch_);
  } else {
    converted_ = ConvertForDisplay(heading, context_.conversion);
    replaced = AppendXml(headingXml_, converted_, scratch_);
  }
  std::string& out = plain_;
  // The first heading in a document also supplies its <title>; the stylesheet path climbs one
  // folder because documents live under text/.
  if (out.empty()) AppendXhtmlStart(out, headingXml_, context_.language, "../style.css");
  // Any level other than 1 becomes <h2>.
  const char digit = level == 1 ? '1' : '2';
  out += "<h";
  out += digit;
  out += " id=\"";
  AppendChapterId(out, item);
  out += "\">";
  out += headingXml_;
  out += "</h";
  out += digit;
  out += ">\n";
  return replaced;
}

size_t DocumentMaker::AppendParagraphs(std::string_view text, std::string_view heading) {
  // LayOutEpubPage splits the page into paragraphs_, given the heading, the junk phrases and the
  // conversion; each paragraph is then escaped into its own <p>.
  LayOutEpubPage(text, heading, context_.junk, context_.conversion, laid_, paragraphs_);
  size_t replaced = 0;
  for (const std::string_view p : paragraphs_) {
    plain_ += "<p>";
    replaced += AppendXml(plain_, p, scratch_);
    plain_ += "</p>\n";
  }
  return replaced;
}

void DocumentMaker::Make(Document& document) {
  std::string& out = plain_;
  out.clear();
  size_t replaced = 0;
  for (const Document::Chapter& chapter : document.chapters) {
    std::string_view text = std::string_view(document.texts).substr(chapter.begin, chapter.size);
    // A chapter with a lead writes its leading bytes first, under leadItem's <h1> when leadItem is
    // set.
    if (chapter.lead > 0) {
      // The novel's start, in its order: before the first chapter's heading.
      const std::string_view lead = text.substr(0, chapter.lead);
      text.remove_prefix(chapter.lead);
      std::string_view leadHeading;
      if (chapter.leadItem >= 0) {
        replaced += AppendHeading(chapter.leadItem, 1);
        leadHeading = context_.tree.Text(chapter.leadItem);
      } else if (out.empty()) {
        AppendXhtmlStart(out, XmlText(ConvertForDisplay(context_.tree.Text(chapter.item), context_.conversion)),
                         context_.language, "../style.css");
      }
      replaced += AppendParagraphs(lead, leadHeading);
    }
    replaced += AppendHeading(chapter.item, chapter.level);
    replaced += AppendParagraphs(text, context_.tree.Text(chapter.item));
  }
  // plainSize and crc describe the uncompressed XHTML, since a zip entry needs both however its
  // bytes are stored.
  out += kXhtmlEnd;
  document.replaced = replaced;
  document.plainSize = out.size();
  document.crc = libdeflate_crc32(0, out.data(), out.size());
  document.stored = true;
  if (compressor_ != nullptr) {
    // Packed into a buffer of the maker's own: a document holds only what goes into the zip.
    const size_t bound = libdeflate_deflate_compress_bound(compressor_, out.size());
    if (packed_.size() < bound) packed_.resize(bound);
    const size_t packed = libdeflate_deflate_compress(compressor_, out.data(), out.size(), packed_.data(), bound);
    // Compression is used only when it succeeded (non-zero) and came out smaller; otherwise the
    // plain XHTML is stored, for example for a tiny document whose deflate stream is no shorter.
    if (packed > 0 && packed < out.size()) {
      document.bytes.assign(packed_, 0, packed);
      document.stored = false;
    }
  }
  if (document.stored) document.bytes = out;
  ClearKeepingSmall(plain_);
  if (packed_.size() > kKeptBuffer) std::string().swap(packed_);
}

DocumentPipeline::DocumentPipeline(const DocumentContext& context, unsigned workers)
    : limit_(kDocumentsPerWorker * workers) {
  for (unsigned i = 0; i < workers; ++i)
    workers_.emplace_back([this, &context] {
      DocumentMaker maker(context);
      Work(maker);
    });
}

DocumentPipeline::~DocumentPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

bool DocumentPipeline::Full() {
  std::lock_guard<std::mutex> lock(mutex_);
  return documents_.size() >= limit_;
}

bool DocumentPipeline::Empty() {
  std::lock_guard<std::mutex> lock(mutex_);
  return documents_.empty();
}

void DocumentPipeline::Add(std::unique_ptr<Document> document) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    documents_.push_back(std::move(document));
  }
  changed_.notify_all();
}

std::unique_ptr<Document> DocumentPipeline::NewDocument() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.empty()) return std::make_unique<Document>();
  std::unique_ptr<Document> document = std::move(spare_.back());
  spare_.pop_back();
  return document;
}

void DocumentPipeline::GiveBack(std::unique_ptr<Document> document) {
  // The document is cleared before the lock is taken, which keeps the lock short.
  document->Clear();
  std::lock_guard<std::mutex> lock(mutex_);
  spare_.push_back(std::move(document));
}

std::unique_ptr<Document> DocumentPipeline::TakeOldest() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits until the front document is made or the queue is empty; a later document finishing first
  // does not release the wait, which keeps reading order.
  changed_.wait(lock, [this] { return documents_.empty() || documents_.front()->made; });
  if (documents_.empty()) return nullptr;
  std::unique_ptr<Document> document = std::move(documents_.front());
  documents_.pop_front();
  // Decrementing keeps claimed_ counting the claimed documents from the new front.
  --claimed_;  // a made document was claimed
  return document;
}

void DocumentPipeline::Work(DocumentMaker& maker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // claimed_ < size means an unclaimed document is waiting, and index claimed_ is the oldest
    // one.
    changed_.wait(lock, [this] { return stopping_ || claimed_ < documents_.size(); });
    if (stopping_) return;
    Document* document = documents_[claimed_++].get();  // stays in place until it is made
    // The lock is dropped while making, so the export's thread and the other workers carry on.
    lock.unlock();
    maker.Make(*document);
    lock.lock();
    // made is set under the lock and every waiter is woken, because TakeOldest waits on it.
    document->made = true;
    changed_.notify_all();
  }
}

}  // namespace vm
