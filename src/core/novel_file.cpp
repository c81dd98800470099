#include "core/novel_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/encoding.h"
#include "core/encoding_conversion.h"
#include "core/encoding_detection.h"
#include "core/file_system.h"
#include "core/whole_file.h"

namespace vm {

namespace {

// Files from this size on are judged by samples before they are read whole.
constexpr size_t kJudgedBySamples = size_t{4} << 20;

bool IsUtf16(NovelEncoding encoding) {
  return encoding == NovelEncoding::Utf16Le || encoding == NovelEncoding::Utf16Be;
}

// A zero byte (a damaged download, a file joined from pieces) stands for nothing: it is left
// out and the text goes on after it, in place, since novels run to tens of MB. Returns how
// many were left out.
size_t DropZeroBytes(std::string& text) {
  const size_t first = text.find('\0');
  if (first == std::string::npos) return 0;
  const auto kept = std::remove(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), '\0');
  const size_t dropped = static_cast<size_t>(text.end() - kept);
  text.erase(kept, text.end());
  return dropped;
}

// The first CR or LF byte at or after `from`; npos when there is none.
size_t FindBreak(std::string_view text, size_t from) {
  size_t i = from;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') return i;
  return std::string_view::npos;
}

// Where the first lone LF or lone CR is; npos when every line end is CR LF.
size_t FirstLoneBreak(std::string_view text) {
  size_t from = 0;
#ifdef __SSE2__
  // Sixteen bytes at a time while every LF follows a CR and every CR comes before an LF: the
  // LFs of a block are then its CRs moved one byte on (a CR ending the block before included).
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  unsigned crBefore = 0;
  for (; from + 16 <= text.size(); from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
    const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if (lfs != (((crs << 1) | crBefore) & 0xFFFFu)) break;
    crBefore = crs >> 15;
  }
  // A CR that ended the blocks taken is judged with the byte after it.
  from -= crBefore;
#endif
  for (size_t i = FindBreak(text, from); i != std::string_view::npos; i = FindBreak(text, i + 1)) {
    if (text[i] == '\n') return i;                              // an LF not taken with a CR before it
    if (i + 1 >= text.size() || text[i + 1] != '\n') return i;  // a CR without its LF
    ++i;                                                        // a CR LF: past its LF
  }
  return std::string_view::npos;
}

NovelReading Problem(NovelFileProblem problem) {
  NovelReading r;
  r.problem = problem;
  return r;
}

NovelReading Converted(ConvertedText converted, NovelEncoding encoding) {
  NovelReading r;
  r.novel.encoding = encoding;
  r.novel.text = std::move(converted.text);
  r.novel.characters = converted.characters;
  r.novel.invalid = converted.invalid;
  // UTF-16 is judged as the text it holds.
  if (IsUtf16(encoding) && r.novel.text.empty()) return Problem(NovelFileProblem::Empty);
  if (IsUtf16(encoding) && LooksLikeBinary(r.novel.text)) return Problem(NovelFileProblem::NotText);
  r.novel.characters -= std::min(r.novel.characters, DropZeroBytes(r.novel.text));
  r.novel.lineEnds = MendLineEnds(r.novel.text);
  return r;
}

// The pieces of the open file at SampleRanges; short pieces when it cannot be read.
std::vector<std::string> ReadSamples(int fd, size_t size) {
  std::vector<std::string> pieces;
  for (const SampleRange& range : SampleRanges(size)) {
    std::string piece(range.length, '\0');
    size_t got = 0;
    while (got < range.length) {
      ssize_t n = ::pread(fd, piece.data() + got, range.length - got, static_cast<off_t>(range.offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    piece.resize(got);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The whole open file into a string made for tens of megabytes; nothing when it cannot be
// read (a file that changed its size meanwhile is read as it is now).
std::optional<std::string> ReadWholeText(int fd, size_t size) {
  std::string text;
  ReserveText(text, size);
  text.resize(size);
  if (ReadExactly(fd, text.data(), size)) return text;
  return ReadOpenFile(fd, size);
}

// A large open file of `size` bytes: its encoding judged from samples, then read once.
NovelReading ReadLargeNovel(int fd, size_t size, EncodingChoice choice) {
  const std::vector<std::string> pieces = ReadSamples(fd, size);
  std::vector<std::string_view> samples;
  for (const std::string& piece : pieces) samples.push_back(samples.empty() ? piece : AlignedPiece(piece));
  const DetectedEncoding detected = ResolveEncodingOfSamples(samples, choice);
  // No text is told from its first block, before gigabytes of it are read (a file of zero
  // bytes, an image): UTF-16 as the text it holds, every other encoding as its bytes.
  const std::string_view first = samples[0];
  const bool noText =
      IsUtf16(detected.encoding)
          ? LooksLikeBinary(
                ConvertToGb18030(first.substr(std::min(detected.bomLength, first.size())), detected.encoding).text)
          : LooksLikeBinary(first);
  if (noText) return Problem(NovelFileProblem::NotText);
  if (detected.encoding == NovelEncoding::Gbk) {
    // Read straight into the text: no conversion, no copy.
    return ReadNovelText(ReadWholeText(fd, size), EncodingChoice::Gbk);
  }
  if (detected.encoding == NovelEncoding::Utf8) {
    std::optional<ConvertedText> converted = ConvertUtf8File(fd, detected.bomLength, size);
    if (!converted) return Problem(NovelFileProblem::Unreadable);
    return Converted(std::move(*converted), NovelEncoding::Utf8);
  }
  std::optional<WholeFile> file = WholeFile::ReadOpen(fd, size);
  if (!file) return Problem(NovelFileProblem::Unreadable);
  const std::string_view bytes = file->Bytes();
  if (bytes.empty()) return Problem(NovelFileProblem::Empty);
  ConvertedText converted =
      ConvertToGb18030(bytes.substr(std::min(detected.bomLength, bytes.size())), detected.encoding);
  file.reset();
  return Converted(std::move(converted), detected.encoding);
}

NovelReading ReadOpenNovel(int fd, EncodingChoice choice) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Problem(NovelFileProblem::Unreadable);
  if (!S_ISREG(st.st_mode)) return Problem(NovelFileProblem::NotRegularFile);
  if (st.st_size > kMaxNovelBytes) return Problem(NovelFileProblem::TooLarge);
  const size_t size = static_cast<size_t>(st.st_size);
  if (size < kJudgedBySamples) return ReadNovelText(ReadOpenFile(fd, size), choice);
  return ReadLargeNovel(fd, size, choice);
}

}  // namespace

bool LooksLikeBinary(std::string_view bytes) {
  constexpr size_t kSample = 65536;
  std::string_view sample = bytes.substr(0, kSample);
  if (sample.substr(0, 2) == "\xFF\xFE" || sample.substr(0, 2) == "\xFE\xFF") return false;
  size_t zeros[2] = {0, 0};
  size_t control = 0;
  for (size_t i = 0; i < sample.size(); ++i) {
    auto c = static_cast<unsigned char>(sample[i]);
    if (c == 0) ++zeros[i % 2];
    bool textControl = c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x1A || c == 0x1B;
    if ((c < 0x20 && !textControl) || c == 0x7F) ++control;
  }
  size_t allZeros = zeros[0] + zeros[1];
  bool utf16 = allZeros > 0 && std::min(zeros[0], zeros[1]) * 20 <= allZeros;
  if (utf16) control -= allZeros;
  return control * 10 > sample.size();
}

NovelReading ReadNovelText(std::optional<std::string> bytes, EncodingChoice choice) {
  if (!bytes) return Problem(NovelFileProblem::Unreadable);
  if (bytes->empty()) return Problem(NovelFileProblem::Empty);
  const DetectedEncoding detected = ResolveEncoding(*bytes, choice);
  // UTF-16 is judged as the text it holds; every other encoding keeps ASCII's control bytes.
  if (!IsUtf16(detected.encoding) && LooksLikeBinary(*bytes)) return Problem(NovelFileProblem::NotText);
  if (detected.encoding != NovelEncoding::Gbk) {
    ConvertedText converted = ConvertToGb18030(std::string_view(*bytes).substr(detected.bomLength), detected.encoding);
    bytes.reset();
    return Converted(std::move(converted), detected.encoding);
  }
  NovelReading r;
  r.novel.text = std::move(*bytes);
  DropZeroBytes(r.novel.text);
  const GbCount count = CountInvalidGbk(r.novel.text);
  r.novel.characters = count.characters;
  r.novel.invalid = count.invalid;
  r.novel.lineEnds = MendLineEnds(r.novel.text);
  return r;
}

NovelReading ReadNovelFile(std::string_view path, EncodingChoice choice) {
  if (path.empty()) return Problem(NovelFileProblem::Unreadable);
  // Not blocking: a named pipe would otherwise hold the opening until something writes to it.
  const int fd = ::open(GbToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Problem(NovelFileProblem::Unreadable);
  NovelReading r = ReadOpenNovel(fd, choice);
  ::close(fd);
  return r;
}

LineEnds MendLineEnds(std::string& text) {
  const size_t first = FirstLoneBreak(text);
  if (first == std::string::npos) return LineEnds::CrLf;
  size_t crLf = 0, lf = 0, cr = 0;
  for (size_t i = FindBreak(text, 0); i != std::string::npos; i = FindBreak(text, i + 1)) {
    if (text[i] == '\n') {
      ++lf;
    } else if (i + 1 < text.size() && text[i + 1] == '\n') {
      ++crLf;
      ++i;
    } else {
      ++cr;
    }
  }
  std::string mended;
  ReserveText(mended, text.size() + lf + cr);
  mended.append(text, 0, first);
  for (size_t i = first; i < text.size();) {
    const size_t next = FindBreak(text, i);
    if (next == std::string::npos) {
      mended.append(text, i, std::string::npos);
      break;
    }
    mended.append(text, i, next - i);
    mended += "\r\n";
    i = next + (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1);
  }
  text = std::move(mended);
  if (lf > crLf && lf >= cr) return LineEnds::Lf;
  if (cr > crLf && cr > lf) return LineEnds::Cr;
  return LineEnds::CrLf;
}

std::string NovelFileProblemMessage(NovelFileProblem problem, std::string_view path) {
  switch (problem) {
    case NovelFileProblem::TooLarge:
      return "文件太大（2GB以上），无法作为小说打开：\r\n" + std::string(path);
    case NovelFileProblem::Unreadable:
      return "无法读取文件：\r\n" + std::string(path);
    case NovelFileProblem::Empty:
      return "文件是空的，没有可以阅读的内容：\r\n" + std::string(path);
    case NovelFileProblem::NotText:
      return "这不是文本文件，无法作为小说打开：\r\n" + std::string(path);
    case NovelFileProblem::NotRegularFile:
      return "这不是普通文件（管道、设备或文件夹），无法作为小说打开：\r\n" + std::string(path);
    case NovelFileProblem::None:
      break;
  }
  return {};
}

}  // namespace vm
