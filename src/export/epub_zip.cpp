/*
 * Writes the EPUB's ZIP package through minizip, with I/O callbacks that route every byte into a
 * BufferedZipFile. That buffer holds recent output so minizip can seek back and patch headers
 * without touching the file each time. ZipPackage adds entries that are stored, deflated by
 * minizip, or raw (already deflated, closed with their plain size and CRC), and a failure at any
 * step marks the package failed. DeflatedText builds a generated text in chunks and compresses it
 * with raw deflate while keeping the CRC and plain size that EndRaw needs. It hands the compressed
 * bytes to a sink or holds them in 1 MiB pieces.
 */
#include "export/epub_zip.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace vm {
namespace {

// Size of the write-back buffer; writes larger than this go straight to the file.
constexpr size_t kWriteBuffer = 256 * 1024;
// Sets how much plain text DeflatedText gathers before compressing it.
constexpr size_t kTextChunk = 64 * 1024;  // a generated text is deflated in pieces of this size
// Sets the size of each piece that holds compressed output when there is no sink.
constexpr size_t kPackedPiece = 1 << 20;
// Generated lists repeat short lines: a deflate stream at zlib's middle level takes them to
// about a tenth, and its time is small beside the chapters'.
constexpr int kListLevel = 6;

// Returns the opaque pointer, which is the BufferedZipFile, so each later callback gets it as
// `stream`.
voidpf ZCALLBACK OpenZip(voidpf opaque, const void*, int) { return opaque; }
// Reading always returns 0 bytes: the package is only written.
uLong ZCALLBACK ReadZip(voidpf, voidpf, void*, uLong) { return 0; }
uLong ZCALLBACK WriteZip(voidpf, voidpf stream, const void* buf, uLong size) {
  auto* f = static_cast<BufferedZipFile*>(stream);
  f->Write(static_cast<const char*>(buf), size);
  // A failed write reports 0 bytes, so minizip sees the failure.
  return f->failed ? 0 : size;
}
ZPOS64_T ZCALLBACK TellZip(voidpf, voidpf stream) {
  return static_cast<ZPOS64_T>(static_cast<BufferedZipFile*>(stream)->position);
}
long ZCALLBACK SeekZip(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<BufferedZipFile*>(stream);
  // Seeking only moves `position`; the bytes land at the next Write. SEEK_END counts from `end`,
  // the furthest byte written.
  const int64_t base = origin == ZLIB_FILEFUNC_SEEK_CUR ? f->position : origin == ZLIB_FILEFUNC_SEEK_END ? f->end : 0;
  f->position = base + static_cast<int64_t>(offset);
  return 0;
}
int ZCALLBACK CloseZip(voidpf, voidpf stream) { return static_cast<BufferedZipFile*>(stream)->Flush() ? 0 : -1; }
int ZCALLBACK ErrorZip(voidpf, voidpf stream) { return static_cast<BufferedZipFile*>(stream)->failed ? 1 : 0; }

}  // namespace

bool BufferedZipFile::Flush() {
  // Once failed, nothing more reaches the file. `bufferStart` still advances, so the offsets stay
  // consistent.
  if (!failed && !buffer.empty() && !file->WriteAt(bufferStart, buffer)) failed = true;
  bufferStart += static_cast<int64_t>(buffer.size());
  buffer.clear();
  return !failed;
}

void BufferedZipFile::Write(const char* data, size_t size) {
  if (failed) return;
  // Stays in the buffer when the write starts inside the buffered bytes or right at their end and
  // fits within kWriteBuffer. This covers minizip seeking back to rewrite a header it just wrote.
  // Example: 100 bytes buffered from 1000; a 20-byte write at 1040 overwrites bytes 1040–1059 in
  // memory.
  const int64_t offset = position - bufferStart;
  if (offset >= 0 && offset <= static_cast<int64_t>(buffer.size()) &&
      static_cast<size_t>(offset) + size <= kWriteBuffer) {
    const size_t at = static_cast<size_t>(offset);
    if (at + size > buffer.size()) buffer.resize(at + size);
    std::memcpy(buffer.data() + at, data, size);
  } else {
    // Otherwise the buffer is flushed and restarts at the write's position.
    Flush();
    bufferStart = position;
    // A write larger than the buffer goes straight to the file, and the next buffer starts just
    // past it.
    if (size > kWriteBuffer) {
      if (!file->WriteAt(position, std::string_view(data, size))) failed = true;
      bufferStart = position + static_cast<int64_t>(size);
    } else {
      buffer.assign(data, size);
    }
  }
  position += static_cast<int64_t>(size);
  // `end` tracks the furthest byte written, which SEEK_END uses.
  if (position > end) end = position;
}

ZipPackage::ZipPackage(std::string_view target) : file_(target) {
  // Without an open file, no zip handle is made and the package stays closed.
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
  // The name is passed to OpenZip, which ignores it.
  zip_ = zipOpen2_64("epub", APPEND_STATUS_CREATE, nullptr, &functions);
  // Every entry carries the local time at which the package was made.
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

ZipPackage::~ZipPackage() {
  if (zip_) zipClose(zip_, nullptr);  // an abandoned package: the temporary is removed anyway
}

// EIO stands in when the file itself holds no error number.
int ZipPackage::Error() const { return file_.Error() != 0 ? file_.Error() : EIO; }

bool ZipPackage::Begin(const char* name, bool stored, bool raw) {
  if (!ok()) return false;
  // A stored entry uses method 0 and level 0. Raw tells minizip the bytes are already deflated.
  // -MAX_WBITS selects raw deflate, which is what ZIP entries hold.
  if (zipOpenNewFileInZip3_64(zip_, name, &info_, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                              stored ? 0 : Z_BEST_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                              0, 0) != ZIP_OK)
    failed_ = true;
  return ok();
}

bool ZipPackage::Entry(const char* name, std::string_view bytes, bool stored) {
  if (!Begin(name, stored, false) || !Write(bytes)) return false;
  // Closes the entry only if everything before it succeeded.
  if (ok() && zipCloseFileInZip(zip_) != ZIP_OK) failed_ = true;
  return ok();
}

bool ZipPackage::BeginRaw(const char* name, bool stored) { return Begin(name, stored, true); }

bool ZipPackage::Write(std::string_view bytes) {
  while (ok() && !bytes.empty()) {
    // zipWriteInFileInZip takes an unsigned length, so large data is written in slices of at most
    // 1 GiB.
    const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
    if (zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(n)) != ZIP_OK) failed_ = true;
    bytes.remove_prefix(n);
  }
  return ok();
}

bool ZipPackage::EndRaw(size_t plainSize, uint32_t crc) {
  // A raw entry cannot compute its own size and CRC, so the caller supplies the ones DeflatedText
  // kept.
  if (ok() && zipCloseFileInZipRaw64(zip_, plainSize, crc) != ZIP_OK) failed_ = true;
  return ok();
}

bool ZipPackage::Finish() {
  if (!ok()) return false;
  // zipClose writes the central directory and then calls CloseZip, which flushes the buffer.
  const int closed = zipClose(zip_, nullptr);
  zip_ = nullptr;
  // `io_.failed` also catches write failures minizip did not report.
  if (closed != ZIP_OK || io_.failed) {
    failed_ = true;
    return false;
  }
  // Only a complete package is committed under the target's name.
  if (!file_.Commit()) failed_ = true;
  return !failed_;
}

DeflatedText::DeflatedText(Sink sink) : sink_(std::move(sink)) {
  // Raw deflate at level 6. If setup fails, `ok_` is false and every later Compress does nothing.
  ok_ = deflateInit2(&stream_, kListLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  // The text is reserved beyond a chunk, because Spill compresses only after the text has passed
  // the chunk size.
  text_.reserve(kTextChunk + 4096);
  out_.reserve(kTextChunk);
}

DeflatedText::~DeflatedText() {
  if (ok_) deflateEnd(&stream_);
}

void DeflatedText::Spill() {
  // Callers append and then call Spill, so memory stays near one chunk however long the list
  // grows.
  if (text_.size() >= kTextChunk) Compress(Z_NO_FLUSH);
}

void DeflatedText::End() { Compress(Z_FINISH); }

void DeflatedText::Compress(int flush) {
  if (!ok_) return;
  // The CRC and plain size are taken from the uncompressed bytes, as the ZIP entry needs them for
  // EndRaw.
  crc_ = libdeflate_crc32(crc_, text_.data(), text_.size());
  plainSize_ += text_.size();
  stream_.next_in = reinterpret_cast<Bytef*>(text_.data());
  stream_.avail_in = static_cast<uInt>(text_.size());
  for (;;) {
    out_.resize(kTextChunk);
    stream_.next_out = reinterpret_cast<Bytef*>(out_.data());
    stream_.avail_out = static_cast<uInt>(out_.size());
    // Each pass deflates into a fresh output buffer of one chunk and passes on whatever it
    // produced.
    const int status = deflate(&stream_, flush);
    out_.resize(out_.size() - stream_.avail_out);
    Keep(out_);
    // A plain pass ends once all input is consumed. Z_FINISH loops until Z_STREAM_END, so the
    // whole stream is flushed.
    if (status == Z_STREAM_END || (status == Z_OK && flush != Z_FINISH && stream_.avail_in == 0)) break;
    // Z_BUF_ERROR only means no progress was possible, so it is not a failure.
    if (status != Z_OK && status != Z_BUF_ERROR) ok_ = false;
    if (!ok_) break;
  }
  // The text is cleared even after a failure, so it does not keep growing.
  text_.clear();
}

void DeflatedText::Keep(std::string_view bytes) {
  // With a sink, compressed bytes leave at once, and a refusal marks the text failed.
  if (sink_) {
    if (!bytes.empty() && !sink_(bytes)) ok_ = false;
    return;
  }
  while (!bytes.empty()) {
    // Without a sink, output fills 1 MiB pieces, so it grows without reallocating one ever-larger
    // buffer.
    if (packed_.empty() || packed_.back().size() == kPackedPiece) {
      packed_.emplace_back();
      packed_.back().reserve(kPackedPiece);
    }
    const size_t n = std::min(bytes.size(), kPackedPiece - packed_.back().size());
    packed_.back().append(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
}

}  // namespace vm
