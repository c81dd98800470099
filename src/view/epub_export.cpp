#include "view/epub_export.h"

#include <libdeflate.h>
#include <minizip/zip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"
#include "pagination/chapter_splitting.h"
#include "view/display_settings.h"
#include "view/junk_filter.h"
#include "view/page_navigation.h"
#include "view/page_renderer.h"

namespace vm {
namespace {

constexpr const char* kTextFolder = "OEBPS/text/";
constexpr size_t kWriteBuffer = 1 << 20;
constexpr size_t kEntryChunk = 256 * 1024;  // generated lists are handed to the zip in pieces
constexpr int kProgressStep = 16;
// The chapters' files are made by worker threads, a batch of consecutive items at a time, and
// written into the zip in their order by the export's thread. A batch ends after this much of
// the novel's text or this many items, and only so many batches are under way at once.
constexpr size_t kBatchTextBytes = 256 * 1024;
constexpr size_t kBatchItems = 512;
constexpr size_t kBatchesPerWorker = 2;
constexpr unsigned kMostWorkers = 4;
// A file is compressed whole by libdeflate, several times faster than zlib at its fastest
// level. A file smaller than kDeflateFrom is stored as it is: each compression costs a few
// microseconds whatever the size, more than the rest of the export of a small file, and
// would save a few hundred bytes. The generated lists, too long to hold whole, are
// compressed piece by piece with zlib, a 4 KB window and a small hash: they repeat short
// lines, and any inflater reads a stream made with a smaller window.
constexpr size_t kDeflateFrom = 1024;
constexpr int kDeflateWindowBits = 12;
constexpr int kDeflateMemLevel = 5;
constexpr int kWholeFileLevel = 1;

// minizip writes through these functions into the temporary of an AtomicFileWriter. Writes
// are gathered in a buffer and written by position, so going back to fill in an entry's
// sizes costs no system call while the entry is still in the buffer.
struct BufferedZipFile {
  AtomicFileWriter* file = nullptr;
  std::string buffer;
  int64_t bufferStart = 0;
  int64_t position = 0;
  int64_t end = 0;
  bool failed = false;

  bool Flush() {
    if (!failed && !buffer.empty() && !file->WriteAt(bufferStart, buffer)) failed = true;
    bufferStart += static_cast<int64_t>(buffer.size());
    buffer.clear();
    return !failed;
  }
  void Write(const char* data, size_t size) {
    if (failed) return;
    const int64_t offset = position - bufferStart;
    if (offset >= 0 && offset <= static_cast<int64_t>(buffer.size()) &&
        static_cast<size_t>(offset) + size <= kWriteBuffer) {
      const size_t at = static_cast<size_t>(offset);
      if (at + size > buffer.size()) buffer.resize(at + size);
      std::memcpy(buffer.data() + at, data, size);
    } else {
      Flush();
      bufferStart = position;
      if (size > kWriteBuffer) {
        if (!file->WriteAt(position, std::string_view(data, size))) failed = true;
        bufferStart = position + static_cast<int64_t>(size);
      } else {
        buffer.assign(data, size);
      }
    }
    position += static_cast<int64_t>(size);
    if (position > end) end = position;
  }
};

voidpf ZCALLBACK OpenZip(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK ReadZip(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK WriteZip(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* f = static_cast<BufferedZipFile*>(stream);
  f->Write(static_cast<const char*>(buf), size);
  return f->failed ? 0 : size;
}
ZPOS64_T ZCALLBACK TellZip(voidpf, voidpf stream) {
  return static_cast<ZPOS64_T>(static_cast<BufferedZipFile*>(stream)->position);
}
long ZCALLBACK SeekZip(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<BufferedZipFile*>(stream);
  const int64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? f->position : origin == ZLIB_FILEFUNC_SEEK_END ? f->end : 0;
  f->position = base + static_cast<int64_t>(offset);
  return 0;
}
int ZCALLBACK CloseZip(voidpf, voidpf stream) { return static_cast<BufferedZipFile*>(stream)->Flush() ? 0 : -1; }
int ZCALLBACK ErrorZip(voidpf, voidpf stream) { return static_cast<BufferedZipFile*>(stream)->failed ? 1 : 0; }

// A run of consecutive items whose pages the export's thread cut, and the files a worker
// made of them.
struct Batch {
  struct Page {
    int item;
    size_t begin, size;  // in `texts`
  };
  struct File {
    int item;
    uint32_t part;     // 1-based
    size_t begin = 0;  // in `bytes`: the file as it goes into the zip, compressed or stored
    size_t size = 0;
    size_t plainSize = 0;
    uint32_t crc = 0;
    bool stored = false;
  };
  std::vector<Page> pages;
  std::string texts;  // the pages' texts one after another
  std::string bytes;
  std::vector<File> files;
  bool made = false;

  void Clear() {
    pages.clear();
    texts.clear();
    bytes.clear();
    files.clear();
    made = false;
  }
};

// Hands batches to worker threads, each with a maker of its own (`Maker` has a constructor
// from `Context` and `void Make(Batch&)`), and gives them back made, in the order they came.
template <class Maker, class Context>
class BatchPipeline {
 public:
  BatchPipeline(const Context& context, unsigned workers) : limit_(kBatchesPerWorker * workers) {
    for (unsigned i = 0; i < workers; ++i)
      workers_.emplace_back([this, &context] {
        Maker maker(context);
        Work(maker);
      });
  }
  ~BatchPipeline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  bool Full() {
    std::lock_guard<std::mutex> lock(mutex_);
    return batches_.size() >= limit_;
  }
  bool Empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    return batches_.empty();
  }
  void Add(std::unique_ptr<Batch> batch) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batches_.push_back(std::move(batch));
    }
    changed_.notify_all();
  }
  // An empty batch to fill, one given back if there is one: batches keep their buffers.
  std::unique_ptr<Batch> NewBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) {
      // Sized for a usual batch at once: buffers grown step by step leave freed copies behind.
      auto batch = std::make_unique<Batch>();
      batch->texts.reserve(2 * kBatchTextBytes);
      batch->bytes.reserve(3 * kBatchTextBytes);
      return batch;
    }
    std::unique_ptr<Batch> batch = std::move(spare_.back());
    spare_.pop_back();
    return batch;
  }
  void GiveBack(std::unique_ptr<Batch> batch) {
    batch->Clear();
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(batch));
  }
  // The oldest batch once it is made; waits for it. Null when none was added.
  std::unique_ptr<Batch> TakeOldest() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return batches_.empty() || batches_.front()->made; });
    if (batches_.empty()) return nullptr;
    std::unique_ptr<Batch> batch = std::move(batches_.front());
    batches_.pop_front();
    --claimed_;  // a made batch was claimed
    return batch;
  }

 private:
  void Work(Maker& maker) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || claimed_ < batches_.size(); });
      if (stopping_) return;
      Batch* batch = batches_[claimed_++].get();  // stays in place until it is made
      lock.unlock();
      maker.Make(*batch);
      lock.lock();
      batch->made = true;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Batch>> batches_;  // oldest first
  std::vector<std::unique_ptr<Batch>> spare_;
  size_t claimed_ = 0;  // the first ones of `batches_` are taken by workers
  const size_t limit_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The package being written: one entry open at a time.
class EpubPackage {
 public:
  explicit EpubPackage(std::string_view target) : file_(target) {
    if (!file_.IsOpen()) return;
    io_.file = &file_;
    io_.buffer.reserve(kWriteBuffer);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenZip;
    functions.zread_file = ReadZip;
    functions.zwrite_file = WriteZip;
    functions.ztell64_file = TellZip;
    functions.zseek64_file = SeekZip;
    functions.zclose_file = CloseZip;
    functions.zerror_file = ErrorZip;
    functions.opaque = &io_;
    zip_ = zipOpen2_64("epub", APPEND_STATUS_CREATE, nullptr, &functions);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info_.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info_.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info_.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info_.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info_.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info_.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  }
  ~EpubPackage() {
    if (zip_) zipClose(zip_, nullptr);  // an abandoned package: the temporary is removed anyway
  }

  bool ok() const { return zip_ != nullptr && !failed_ && file_.IsOpen() && !io_.failed; }
  int Error() const { return file_.Error() != 0 ? file_.Error() : EIO; }

  // Opens an entry: `stored` without compression (as "mimetype" must be), otherwise deflated
  // by minizip from what Write gives, or (`raw`) given already deflated; a raw entry ends with
  // EndRaw and the size and CRC-32 of its plain bytes.
  bool Begin(const char* name, bool stored, bool raw = false) {
    if (!ok()) return false;
    if (zipOpenNewFileInZip3_64(zip_, name, &info_, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                stored ? 0 : Z_BEST_SPEED, raw ? 1 : 0, -kDeflateWindowBits, kDeflateMemLevel,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0) != ZIP_OK)
      failed_ = true;
    ++entries_;
    return ok();
  }
  bool Write(std::string_view bytes) {
    while (ok() && !bytes.empty()) {
      const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
      if (zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(n)) != ZIP_OK) failed_ = true;
      bytes.remove_prefix(n);
    }
    return ok();
  }
  bool End() {
    if (ok() && zipCloseFileInZip(zip_) != ZIP_OK) failed_ = true;
    return ok();
  }
  bool EndRaw(size_t plainSize, uint32_t crc) {
    if (ok() && zipCloseFileInZipRaw64(zip_, plainSize, crc) != ZIP_OK) failed_ = true;
    return ok();
  }
  // A whole entry, compressed by minizip.
  bool Entry(const char* name, std::string_view bytes, bool stored = false) {
    return Begin(name, stored) && Write(bytes) && End();
  }
  // A whole raw entry whose bytes come in pieces (strings or views).
  template <class Pieces>
  bool RawEntry(const char* name, const Pieces& pieces, bool stored, size_t plainSize, uint32_t crc) {
    if (!Begin(name, stored, true)) return false;
    for (const std::string_view piece : pieces) Write(piece);
    return EndRaw(plainSize, crc);
  }
  // Closes the zip and renames the temporary over the target.
  bool Finish() {
    if (!ok()) return false;
    const int64_t centralStart = io_.position;
    const int closed = zipClose(zip_, nullptr);
    zip_ = nullptr;
    if (closed != ZIP_OK || io_.failed || !AddZip64EndRecords(centralStart)) {
      failed_ = true;
      return false;
    }
    if (!file_.Commit()) failed_ = true;
    return !failed_;
  }

 private:
  // The end record counts entries in 16 bits. minizip writes its ZIP64 end records only for
  // an archive past 4 GB and otherwise leaves 0xFFFF as the count of a larger one, which
  // readers take for 65 535 entries. Here the ZIP64 record and its locator are put in front
  // of the end record, which is rewritten to point to them.
  bool AddZip64EndRecords(int64_t centralStart) {
    constexpr int64_t kEndRecord = 22;  // no comment
    if (entries_ < 0xFFFF || centralStart >= 0xFFFFFFFF) return true;
    const int64_t recordAt = io_.end - kEndRecord;
    const uint64_t centralSize = static_cast<uint64_t>(recordAt - centralStart);
    std::string tail;
    auto put = [&tail](uint64_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) tail += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(0x06064b50, 4);  // ZIP64 end of central directory record
    put(44, 8);          // its size after this field
    put(45, 2);          // made by: version 4.5
    put(45, 2);          // needed to extract: 4.5
    put(0, 4);           // this disk
    put(0, 4);           // the disk of the central directory
    put(entries_, 8);    // entries on this disk
    put(entries_, 8);    // entries in all
    put(centralSize, 8);
    put(static_cast<uint64_t>(centralStart), 8);
    put(0x07064b50, 4);  // ZIP64 end of central directory locator
    put(0, 4);           // the disk of the ZIP64 record
    put(static_cast<uint64_t>(recordAt), 8);
    put(1, 4);           // disks in all
    put(0x06054b50, 4);  // end of central directory record
    put(0, 2);
    put(0, 2);
    put(0xFFFF, 2);  // the counts are in the ZIP64 record
    put(0xFFFF, 2);
    put(centralSize, 4);
    put(static_cast<uint64_t>(centralStart), 4);
    put(0, 2);  // no comment
    return file_.WriteAt(recordAt, tail);
  }

  AtomicFileWriter file_;
  BufferedZipFile io_;
  int64_t entries_ = 0;
  zipFile zip_ = nullptr;
  zip_fileinfo info_{};
  bool failed_ = false;
};

// Copies runs of plain bytes whole; stops only at what needs escaping or dropping.
void AppendUtf8Checked(std::string& out, std::string_view utf8) {
  const char* p = utf8.data();
  const char* const end = p + utf8.size();
  auto plain = [](unsigned char c) { return c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"' && c != 0xEF; };
  while (p < end) {
    const char* run = p;
    while (p < end && plain(static_cast<unsigned char>(*p))) ++p;
    out.append(run, static_cast<size_t>(p - run));
    if (p == end) break;
    const unsigned char c = static_cast<unsigned char>(*p++);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\t':
        out += '\t';
        break;
      case 0xEF:
        // U+FFFE and U+FFFF are no XML characters either.
        if (end - p >= 2 && static_cast<unsigned char>(p[0]) == 0xBF &&
            (static_cast<unsigned char>(p[1]) & 0xFE) == 0xBE)
          p += 2;
        else
          out += static_cast<char>(c);
        break;
      default:
        break;  // the other control characters
    }
  }
}

// Where the first byte that AppendUtf8Checked would change lies, or npos.
size_t FirstToCheck(std::string_view utf8) {
  static constexpr auto kSuspect = [] {
    std::array<bool, 256> suspect{};
    for (int c = 0; c < 0x20; ++c) suspect[c] = true;
    for (const unsigned char c : {'&', '<', '>', '"', '\xEF'}) suspect[c] = true;
    return suspect;
  }();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (!kSuspect[c]) continue;
    if (c != 0xEF) return i;
    if (i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE)
      return i;
  }
  return std::string_view::npos;
}

// Converted where it goes; most texts need nothing escaped or dropped.
void AppendXml(std::string& out, std::string_view gb, std::string& scratch) {
  const size_t start = out.size();
  AppendGbToUtf8(out, gb);
  const size_t first = FirstToCheck(std::string_view(out).substr(start));
  if (first == std::string_view::npos) return;
  scratch.assign(out, start + first, std::string::npos);
  out.resize(start + first);
  AppendUtf8Checked(out, scratch);
}

std::string NewIdentifier() {
  std::random_device device;
  std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^
                         static_cast<uint64_t>(std::time(nullptr)));
  uint64_t a = random(), b = random();
  a = (a & ~0xF000ull) | 0x4000ull;                         // version 4
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

std::string CurrentTime() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The XML declaration gives the encoding; only the navigation document uses "epub:" names.
void AppendXhtmlStart(std::string& out, std::string_view titleXml, const char* stylesheet, bool epubNames = false) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" ";
  if (epubNames) out += "xmlns:epub=\"http://www.idpf.org/2007/ops\" ";
  out += "xml:lang=\"zh\" lang=\"zh\">\n<head>\n<title>";
  out += titleXml;
  out += "</title>\n<link rel=\"stylesheet\" href=\"";
  out += stylesheet;
  out += "\"/>\n</head>\n<body>\n";
}

constexpr std::string_view kXhtmlEnd = "</body>\n</html>\n";

// One node of the book's navigation: a tree item in reading order, with the file it leads to.
struct NavNode {
  int item;
  int depth;
  int targetItem;  // the item whose first file the entry opens; -1: no entry
};

// The tree in reading order (children after their parent, in the order they were added), with
// the depth each item's entry has: the root "正文" makes no entry of its own and its children
// stand at its level.
std::vector<NavNode> ReadingOrder(const ChapterTree& tree) {
  const int count = tree.Count();
  std::vector<int> firstChild(count, -1), lastChild(count, -1), nextSibling(count, -1);
  std::vector<int> roots;
  for (int i = 0; i < count; ++i) {
    const int parent = tree.Parent(i);
    if (parent < 0 || parent >= count || parent == i) {
      roots.push_back(i);
    } else if (lastChild[parent] < 0) {
      firstChild[parent] = lastChild[parent] = i;
    } else {
      nextSibling[lastChild[parent]] = i;
      lastChild[parent] = i;
    }
  }
  std::vector<NavNode> order;
  order.reserve(static_cast<size_t>(count));
  std::vector<std::pair<int, int>> stack;  // item, depth
  for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, 0);
  while (!stack.empty()) {
    auto [item, depth] = stack.back();
    stack.pop_back();
    const bool mainText =
        tree.Parent(item) < 0 && tree.Text(item) == kMainTextItem && tree.Position(item) == kNoPosition && item == 0;
    order.push_back(NavNode{item, mainText ? -1 : depth, item});
    const int childDepth = mainText ? depth : depth + 1;
    std::vector<int> children;
    for (int c = firstChild[item]; c >= 0; c = nextSibling[c]) children.push_back(c);
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.emplace_back(*c, childDepth);
  }
  return order;
}

bool HasPage(int item) { return item >= 1; }

// An entry without a page of its own leads to the first page among its descendants, which
// follow it in reading order; without any it makes no entry.
void ResolveTargets(std::vector<NavNode>& order) {
  for (size_t k = 0; k < order.size(); ++k) {
    NavNode& n = order[k];
    if (HasPage(n.item)) continue;
    n.targetItem = -1;
    if (n.depth < 0) continue;
    for (size_t j = k + 1; j < order.size() && order[j].depth > n.depth; ++j) {
      if (HasPage(order[j].item)) {
        n.targetItem = order[j].item;
        break;
      }
    }
  }
}

// A generated document, compressed as it grows: its maker appends to text() and calls
// Spill() now and then. The compressed stream goes to a sink as it comes, or is kept in pieces
// of one size (never moved, they leave no freed copies behind as a growing buffer would).
class CompressedList {
 public:
  using Sink = std::function<bool(std::string_view)>;
  explicit CompressedList(Sink sink = {}) : sink_(std::move(sink)) {
    ok_ = deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -kDeflateWindowBits, kDeflateMemLevel, Z_DEFAULT_STRATEGY) ==
          Z_OK;
    text_.reserve(kEntryChunk + 4096);
  }
  ~CompressedList() {
    if (ok_) deflateEnd(&stream_);
  }
  CompressedList(const CompressedList&) = delete;
  CompressedList& operator=(const CompressedList&) = delete;

  std::string& text() { return text_; }
  void Spill() {
    if (text_.size() >= kEntryChunk) Compress(Z_NO_FLUSH);
  }
  void End() { Compress(Z_FINISH); }

  // False when the compression or the sink failed.
  bool ok() const { return ok_; }
  const std::vector<std::string>& packed() const { return packed_; }
  void Release() { std::vector<std::string>().swap(packed_); }
  size_t plainSize() const { return plainSize_; }
  uint32_t crc() const { return crc_; }

 private:
  static constexpr size_t kPackedPiece = 1 << 20;

  void Compress(int flush) {
    if (!ok_) return;
    crc_ = libdeflate_crc32(crc_, text_.data(), text_.size());
    plainSize_ += text_.size();
    stream_.next_in = reinterpret_cast<Bytef*>(text_.data());
    stream_.avail_in = static_cast<uInt>(text_.size());
    for (;;) {
      out_.resize(kEntryChunk);
      stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
      stream_.avail_out = static_cast<uInt>(out_.size());
      const int status = deflate(&stream_, flush);
      out_.resize(out_.size() - stream_.avail_out);
      Keep(out_);
      if (status == Z_STREAM_END || (status == Z_OK && flush != Z_FINISH && stream_.avail_in == 0)) break;
      if (status != Z_OK && status != Z_BUF_ERROR) ok_ = false;
      if (!ok_) break;
    }
    text_.clear();
  }
  void Keep(std::string_view bytes) {
    if (sink_) {
      if (!bytes.empty() && !sink_(bytes)) ok_ = false;
      return;
    }
    while (!bytes.empty()) {
      if (packed_.empty() || packed_.back().size() == kPackedPiece) {
        packed_.emplace_back();
        packed_.back().reserve(kPackedPiece);
      }
      const size_t n = std::min(bytes.size(), kPackedPiece - packed_.back().size());
      packed_.back().append(bytes.substr(0, n));
      bytes.remove_prefix(n);
    }
  }

  Sink sink_;
  z_stream stream_{};
  bool ok_ = false;
  std::string text_, out_;
  std::vector<std::string> packed_;
  size_t plainSize_ = 0;
  uint32_t crc_ = 0;
};

void AppendNumber(std::string& out, int64_t n) {
  char digits[24];
  out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
}

// A chapter file's name without its folder and its ".xhtml", which is also its manifest id.
void AppendChapterFile(std::string& out, int item, uint32_t part) {
  out += 'c';
  AppendNumber(out, item);
  if (part > 1) {
    out += '-';
    AppendNumber(out, part);
  }
}

}  // namespace

std::string EpubTargetFor(std::string_view novelPath) {
  std::string path(novelPath);
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      TextToLower(path.substr(dot)) == ".txt")
    path.resize(dot);
  return path + ".epub";
}

std::string WithEpubExtension(std::string_view target) {
  const std::string name = FileNameOf(target);
  if (name.empty() || name.find('.') != std::string::npos) return std::string(target);
  return std::string(target) + ".epub";
}

std::string EpubChapterFile(int item, int part) {
  std::string name;
  AppendChapterFile(name, item, static_cast<uint32_t>(part));
  return name + ".xhtml";
}

std::string XmlText(std::string_view gb) {
  std::string out, scratch;
  AppendXml(out, gb, scratch);
  return out;
}

std::string EpubStylesheet(float lineSpacing) {
  if (!(lineSpacing >= 0.5f && lineSpacing <= 5.0f)) lineSpacing = 1.5f;
  return "body { margin: 0 0.5em; }\n"
         "h1, h2 { text-align: center; font-weight: bold; }\n"
         "h1 { font-size: 1.6em; margin: 2em 0 1em 0; }\n"
         "h2 { font-size: 1.3em; margin: 1em 0; }\n"
         "p { text-indent: 2em; line-height: " +
         LineSpacingText(lineSpacing) + "; margin: 0 0 0.4em 0; }\n";
}

namespace {

// EpubParagraphs, into the caller's buffers: the paragraphs are views into `laid`.
void LayOutEpubPage(std::string_view pageText, std::string_view heading, const std::vector<std::string>& junkPhrases,
                    ConversionMode conversion, std::string& laid, std::vector<std::string_view>& paragraphs) {
  // As BuildPage: the heading goes from the page before it is laid out into paragraphs.
  std::string text = NeutralizeMarkers(pageText);
  if (!heading.empty()) ReplaceEvery(text, NeutralizeMarkers(heading));
  laid = LayOutParagraphs(std::move(text)).text;
  if (!junkPhrases.empty()) laid = RemoveJunkPhrases(laid, junkPhrases);
  if (conversion != ConversionMode::Unchanged) laid = ConvertForDisplay(laid, conversion);
  paragraphs.clear();
  std::string_view rest = laid;
  while (!rest.empty()) {
    const size_t br = rest.find("\r\n");
    const std::string_view line = TextTrimView(rest.substr(0, br));
    if (!line.empty()) paragraphs.push_back(line);
    if (br == std::string_view::npos) break;
    rest.remove_prefix(br + 2);
  }
}

}  // namespace

std::vector<std::string> EpubParagraphs(std::string_view pageText, std::string_view heading,
                                        const std::vector<std::string>& junkPhrases, ConversionMode conversion) {
  std::string laid;
  std::vector<std::string_view> views;
  LayOutEpubPage(pageText, heading, junkPhrases, conversion, laid, views);
  return std::vector<std::string>(views.begin(), views.end());
}

namespace {

// What every worker needs to make the files of a batch.
struct FileContext {
  const ChapterTree& tree;
  const std::vector<std::string>& junk;
  ConversionMode conversion;
  size_t partBytes;
};

// Makes the XHTML files of a batch's pages, each compressed on its own or stored. A page's
// file is ended before a paragraph that would take it past partBytes, never before its first.
class FileMaker {
 public:
  explicit FileMaker(const FileContext& context)
      : context_(context), compressor_(libdeflate_alloc_compressor(kWholeFileLevel)) {}
  ~FileMaker() {
    if (compressor_ != nullptr) libdeflate_free_compressor(compressor_);
  }
  FileMaker(const FileMaker&) = delete;
  FileMaker& operator=(const FileMaker&) = delete;

  void Make(Batch& batch) {
    for (const Batch::Page& page : batch.pages) MakePage(batch, page);
  }

 private:
  // The files are written straight into the batch's bytes.
  void MakePage(Batch& batch, const Batch::Page& page) {
    const std::string_view heading = context_.tree.Text(page.item);
    headingXml_.clear();
    AppendXml(headingXml_, ConvertForDisplay(heading, context_.conversion), scratch_);
    const char* level = context_.tree.Parent(page.item) < 0 ? "h1" : "h2";
    uint32_t part = 1;
    Start(batch.bytes, part, level);
    LayOutEpubPage(std::string_view(batch.texts).substr(page.begin, page.size), heading, context_.junk,
                   context_.conversion, laid_, paragraphs_);
    std::string& out = batch.bytes;
    bool hasParagraph = false;
    for (const std::string_view p : paragraphs_) {
      const size_t paragraphStart = out.size();
      out += "<p>";
      AppendXml(out, p, scratch_);
      out += "</p>\n";
      if (hasParagraph && out.size() - fileStart_ + kXhtmlEnd.size() > context_.partBytes) {
        paragraph_.assign(out, paragraphStart, std::string::npos);
        out.resize(paragraphStart);
        Finish(batch, page.item, part);
        Start(out, ++part, level);
        out += paragraph_;
      }
      hasParagraph = true;
    }
    Finish(batch, page.item, part);
  }
  void Start(std::string& out, uint32_t part, const char* level) {
    fileStart_ = out.size();
    AppendXhtmlStart(out, headingXml_, "../style.css");
    if (part > 1) return;
    out += '<';
    out += level;
    out += '>';
    out += headingXml_;
    out += "</";
    out += level;
    out += ">\n";
  }
  // Compresses the file in place when that pays.
  void Finish(Batch& batch, int item, uint32_t part) {
    std::string& out = batch.bytes;
    out += kXhtmlEnd;
    Batch::File f{item, part};
    f.begin = fileStart_;
    f.plainSize = out.size() - fileStart_;
    f.size = f.plainSize;
    f.crc = libdeflate_crc32(0, out.data() + fileStart_, f.plainSize);
    f.stored = true;
    if (compressor_ != nullptr && f.plainSize >= kDeflateFrom) {
      const size_t bound = libdeflate_deflate_compress_bound(compressor_, f.plainSize);
      if (packed_.size() < bound) packed_.resize(bound);
      const size_t packed = libdeflate_deflate_compress(compressor_, out.data() + fileStart_, f.plainSize,
                                                        packed_.data(), packed_.size());
      if (packed > 0 && packed < f.plainSize) {
        out.replace(fileStart_, std::string::npos, packed_.data(), packed);
        f.size = packed;
        f.stored = false;
      }
    }
    batch.files.push_back(f);
  }

  const FileContext& context_;
  libdeflate_compressor* compressor_;
  size_t fileStart_ = 0;  // in the batch's bytes
  std::string headingXml_, laid_, paragraph_, packed_, scratch_;
  std::vector<std::string_view> paragraphs_;
};

// A list made on a thread of its own while the chapters are made, and written into the zip
// between their batches once it is complete: after "mimetype", entries may come in any order.
class ListMaker {
 public:
  template <class Make>
  ListMaker(const char* name, Make make)
      : name_(name), thread_([this, make] {
          make(list_);
          done_ = true;
        }) {}
  ~ListMaker() { Join(); }
  ListMaker(const ListMaker&) = delete;
  ListMaker& operator=(const ListMaker&) = delete;

  // Writes the list if it is complete (`wait`: once it is) and was not yet written. Returns 0,
  // or the error: ENOMEM when the list could not be compressed, the package's when writing
  // failed.
  int WriteInto(EpubPackage& package, bool wait) {
    if (written_ || (!wait && !done_)) return 0;
    Join();
    written_ = true;
    if (!list_.ok()) return ENOMEM;
    const bool ok = package.RawEntry(name_, list_.packed(), false, list_.plainSize(), list_.crc());
    list_.Release();
    return ok ? 0 : package.Error();
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  const char* name_;
  CompressedList list_;
  std::atomic<bool> done_{false};
  bool written_ = false;
  std::thread thread_;  // last: it starts once the rest is in place
};

// What the generated lists are made of.
struct ListContext {
  const ChapterTree& tree;
  const std::vector<NavNode>& order;
  ConversionMode conversion;
  const std::string& identifier;
  const std::string& titleXml;
  const std::string& authorXml;
  const std::string& modified;
};

void AppendHeadingXml(std::string& out, const ListContext& lists, int item, std::string& scratch) {
  const std::string_view heading = lists.tree.Text(item);
  if (lists.conversion == ConversionMode::Unchanged)
    AppendXml(out, heading, scratch);
  else
    AppendXml(out, ConvertForDisplay(heading, lists.conversion), scratch);
}

// The EPUB 3 navigation document; returns its entries.
int MakeNavigation(CompressedList& nav, const ListContext& lists) {
  std::string& t = nav.text();
  std::string scratch, contents;
  AppendXml(contents, "目录", scratch);
  AppendXhtmlStart(t, contents, "style.css", true);
  t += "<nav epub:type=\"toc\" id=\"toc\">\n<h1>" + contents + "</h1>\n<ol>\n";
  int entries = 0;
  int open = 0;  // depth of the last entry written; its <li> is still open
  for (const NavNode& n : lists.order) {
    if (n.targetItem < 0) continue;
    if (entries > 0) {
      if (n.depth > open) {
        for (int d = open; d < n.depth; ++d) t += "\n<ol>\n";
      } else {
        t += "</li>\n";
        for (int d = n.depth; d < open; ++d) t += "</ol>\n</li>\n";
      }
    }
    open = n.depth;
    t += "<li><a href=\"text/";
    AppendChapterFile(t, n.targetItem, 1);
    t += ".xhtml\">";
    AppendHeadingXml(t, lists, n.item, scratch);
    t += "</a>";
    ++entries;
    nav.Spill();
  }
  t += "</li>\n";
  for (int d = 0; d < open; ++d) t += "</ol>\n</li>\n";
  t += "</ol>\n</nav>\n";
  t += kXhtmlEnd;
  nav.End();
  return entries;
}

// The EPUB 2 NCX, for older readers.
void MakeNcx(CompressedList& ncx, const ListContext& lists) {
  int maxDepth = 0;
  for (const NavNode& n : lists.order)
    if (n.targetItem >= 0 && n.depth + 1 > maxDepth) maxDepth = n.depth + 1;
  std::string& t = ncx.text();
  std::string scratch;
  t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh\">\n<head>\n"
      "<meta name=\"dtb:uid\" content=\"" +
      lists.identifier + "\"/>\n<meta name=\"dtb:depth\" content=\"" + std::to_string(maxDepth) +
      "\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
      "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>" +
      lists.titleXml + "</text></docTitle>\n<navMap>\n";
  int open = -1;
  int playOrder = 0;
  int lastTarget = -1;
  int id = 0;
  for (const NavNode& n : lists.order) {
    if (n.targetItem < 0) continue;
    for (int d = n.depth; d <= open; ++d) t += "</navPoint>\n";
    open = n.depth;
    if (n.targetItem != lastTarget) ++playOrder;
    lastTarget = n.targetItem;
    t += "<navPoint id=\"n";
    AppendNumber(t, ++id);
    t += "\" playOrder=\"";
    AppendNumber(t, playOrder);
    t += "\"><navLabel><text>";
    AppendHeadingXml(t, lists, n.item, scratch);
    t += "</text></navLabel><content src=\"text/";
    AppendChapterFile(t, n.targetItem, 1);
    t += ".xhtml\"/>\n";
    ncx.Spill();
  }
  for (int d = 0; d <= open; ++d) t += "</navPoint>\n";
  t += "</navMap>\n</ncx>\n";
  ncx.End();
}

// The package document: every file in the manifest and, in reading order, in the spine.
void MakePackageDocument(CompressedList& opf, const ListContext& lists, const std::vector<uint32_t>& parts) {
  std::string& t = opf.text();
  t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\" "
      "xml:lang=\"zh\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:identifier id=\"bookid\">" +
      lists.identifier + "</dc:identifier>\n<dc:title>" + lists.titleXml + "</dc:title>\n";
  if (!lists.authorXml.empty()) t += "<dc:creator>" + lists.authorXml + "</dc:creator>\n";
  t += "<dc:language>zh</dc:language>\n<meta property=\"dcterms:modified\">" + lists.modified +
       "</meta>\n</metadata>\n<manifest>\n"
       "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
       "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
       "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n";
  for (const NavNode& n : lists.order) {
    for (uint32_t p = 1; p <= parts[static_cast<size_t>(n.item)]; ++p) {
      t += "<item id=\"";
      AppendChapterFile(t, n.item, p);
      t += "\" href=\"text/";
      AppendChapterFile(t, n.item, p);
      t += ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
      opf.Spill();
    }
  }
  t += "</manifest>\n<spine toc=\"ncx\">\n";
  for (const NavNode& n : lists.order) {
    for (uint32_t p = 1; p <= parts[static_cast<size_t>(n.item)]; ++p) {
      t += "<itemref idref=\"";
      AppendChapterFile(t, n.item, p);
      t += "\"/>\n";
      opf.Spill();
    }
  }
  t += "</spine>\n</package>\n";
  opf.End();
}

}  // namespace

EpubResult ExportEpub(std::string_view targetPath, const ChapterTree& tree, std::string_view novelText,
                      std::string_view method, PageStore& store, const EpubMetadata& metadata,
                      const EpubOptions& options, EpubProgress* progress) {
  EpubResult result;
  std::vector<NavNode> order = ReadingOrder(tree);
  ResolveTargets(order);
  bool anyEntry = false;
  for (const NavNode& n : order) anyEntry = anyEntry || n.targetItem >= 0;
  if (!anyEntry) {
    result.status = EpubResult::Status::EmptyTree;
    return result;
  }

  EpubPackage package(targetPath);
  auto failed = [&](int error = 0) {
    result.status = EpubResult::Status::WriteFailed;
    result.error = error != 0 ? error : package.Error();
    return result;
  };
  const std::string identifier = metadata.identifier.empty() ? NewIdentifier() : metadata.identifier;
  const std::string modified = metadata.modified.empty() ? CurrentTime() : metadata.modified;
  std::string scratch;
  std::string titleXml;
  AppendXml(titleXml,
            ConvertForDisplay(metadata.title.empty() ? std::string("未命名") : metadata.title, options.conversion),
            scratch);
  std::string authorXml;
  AppendXml(authorXml, ConvertForDisplay(metadata.author, options.conversion), scratch);

  if (!package.Entry("mimetype", "application/epub+zip", true) ||
      !package.Entry("META-INF/container.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                     "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
                     "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n") ||
      !package.Entry("OEBPS/style.css", EpubStylesheet(options.lineSpacing)))
    return failed();

  const std::vector<std::string> junk =
      options.junkFilterOn ? LoadJunkPhrases(options.junkPhraseFile) : std::vector<std::string>{};
  // The navigation document and the NCX need only the tree: they are made while the chapters
  // are, and written as soon as they are complete.
  const ListContext lists{tree, order, options.conversion, identifier, titleXml, authorXml, modified};
  int navigationEntries = 0;
  ListMaker navigation("OEBPS/nav.xhtml",
                       [&](CompressedList& list) { navigationEntries = MakeNavigation(list, lists); });
  ListMaker ncx("OEBPS/toc.ncx", [&](CompressedList& list) { MakeNcx(list, lists); });
  auto writeLists = [&](bool wait) {
    for (ListMaker* maker : {&navigation, &ncx})
      if (const int error = maker->WriteInto(package, wait)) return error;
    return 0;
  };

  // Parts per item (0: no file).
  std::vector<uint32_t> parts(static_cast<size_t>(tree.Count()), 0);
  const FileContext context{tree, junk, options.conversion, options.partBytes};
  BatchPipeline<FileMaker, FileContext> pipeline(context,
                                                 std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers));
  std::string name;
  auto write = [&](std::unique_ptr<Batch> batch) {
    if (!batch) return true;
    for (const Batch::File& f : batch->files) {
      name = kTextFolder;
      AppendChapterFile(name, f.item, f.part);
      name += ".xhtml";
      if (!package.RawEntry(name.c_str(), std::array{std::string_view(batch->bytes).substr(f.begin, f.size)}, f.stored,
                            f.plainSize, f.crc))
        return false;
      parts[static_cast<size_t>(f.item)] = f.part;
      ++result.files;
    }
    pipeline.GiveBack(std::move(batch));
    return true;
  };
  std::unique_ptr<Batch> batch;
  int error = 0;  // of writing a list
  auto hand = [&]() {
    while (pipeline.Full())
      if (!write(pipeline.TakeOldest()) || (error = writeLists(false)) != 0) return false;
    pipeline.Add(std::move(batch));
    return true;
  };
  int done = 0;
  for (const NavNode& n : order) {
    if (progress && ++done % kProgressStep == 0 && !progress->Advance(done, tree.Count())) {
      result.status = EpubResult::Status::Cancelled;
      return result;
    }
    if (!HasPage(n.item)) continue;
    // A page of the text is copied from it straight into the batch.
    const PageSource source = PageSourceOf(tree, n.item, novelText.size(), method);
    std::string_view text = novelText.substr(static_cast<size_t>(source.first > 0 ? source.first - 1 : 0),
                                             static_cast<size_t>(source.end - source.first));
    PageCut cut;
    if (source.kind != PageSource::Kind::Text) {
      cut = CutPage(tree, n.item, novelText, method, store);
      if (cut.status == PageCut::Status::StoreClosed) {
        result.status = EpubResult::Status::StoreClosed;
        return result;
      }
      text = cut.text;
    }
    if (!batch) batch = pipeline.NewBatch();
    batch->pages.push_back(Batch::Page{n.item, batch->texts.size(), text.size()});
    batch->texts += text;
    if ((batch->texts.size() >= kBatchTextBytes || batch->pages.size() >= kBatchItems) && !hand()) return failed(error);
  }
  if (batch && !hand()) return failed(error);
  while (!pipeline.Empty())
    if (!write(pipeline.TakeOldest())) return failed();

  // The package document lists every file: it is made last, straight into the zip.
  if (!package.Begin("OEBPS/content.opf", false, true)) return failed();
  CompressedList opf([&](std::string_view bytes) { return package.Write(bytes); });
  MakePackageDocument(opf, lists, parts);
  if (!opf.ok()) return failed(package.ok() ? ENOMEM : 0);
  if (!package.EndRaw(opf.plainSize(), opf.crc())) return failed();
  if ((error = writeLists(true)) != 0) return failed(error);
  result.entries = navigationEntries;
  if (!package.Finish()) return failed();
  if (progress) progress->Advance(tree.Count(), tree.Count());
  return result;
}

std::string EpubFailureMessage(const EpubResult& result, std::string_view targetPath) {
  switch (result.status) {
    case EpubResult::Status::Written:
      return {};
    case EpubResult::Status::Cancelled:
      return "导出已取消，没有写入文件。";
    case EpubResult::Status::StoreClosed:
      return "无法打开分页数据库，导出失败。";
    case EpubResult::Status::EmptyTree:
      return "没有可导出的章节。";
    case EpubResult::Status::WriteFailed:
      break;
  }
  const std::string why = FileErrorReason(result.error);
  return "无法写入 " + std::string(targetPath) + "：" + why + "。";
}

}  // namespace vm
