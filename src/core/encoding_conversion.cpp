#include "core/encoding_conversion.h"

#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/iconv_all.h"
#include "core/utf8_char.h"

namespace vm {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ---- Code points into GB18030 -------------------------------------------------------------

// GB18030 bytes of every BMP code point, taken once from iconv; non-BMP code points follow
// the standard's linear four-byte formula.
class Gb18030Table {
 public:
  static const Gb18030Table& Get() {
    static const Gb18030Table table;
    return table;
  }

  // Writes the four bytes of a mapped BMP code point's entry at `out` (only the first
  // `length` of them count) and returns that length; 0 for an unmapped one.
  inline int PutBmp(char32_t cp, char* out) const {
    std::memcpy(out, &bytes_[cp], 4);
    return SequenceLength(reinterpret_cast<const unsigned char*>(out));
  }

  // The two bytes of a BMP code point that GB18030 writes with two (first byte lowest), or 0.
  // Half the size of the full table, so more of it stays in the cache; hanzi are all here.
  inline uint16_t TwoBytes(char32_t cp) const { return two_[cp]; }

  // The length of the GB18030 sequence starting at `b` (whose four bytes are readable).
  static inline int SequenceLength(const unsigned char* b) {
    return b[0] < 0x80 ? 1 : (b[1] >= 0x30 && b[1] <= 0x39) ? 4 : 2;
  }

  // Appends the GB18030 bytes of `cp` to `out`, returns their count (1, 2 or 4).
  inline int Put(char32_t cp, char* out) const {
    if (cp < 0x10000) {
      int len = len_[cp];
      if (len == 0) return Put(kReplacement, out);
      std::memcpy(out, &bytes_[cp], 4);
      return len;
    }
    uint32_t n = static_cast<uint32_t>(cp - 0x10000);
    out[3] = static_cast<char>(0x30 + n % 10);
    n /= 10;
    out[2] = static_cast<char>(0x81 + n % 126);
    n /= 126;
    out[1] = static_cast<char>(0x30 + n % 10);
    n /= 10;
    out[0] = static_cast<char>(0x90 + n);
    return 4;
  }

 private:
  Gb18030Table() {
    std::vector<char32_t> all;
    all.reserve(0x10000);
    for (char32_t cp = 0; cp < 0x10000; ++cp)
      if (cp < 0xD800 || cp > 0xDFFF) all.push_back(cp);
    iconv_t cd = iconv_open("GB18030", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    std::vector<char> out(all.size() * 4 + 16);
    char* src = reinterpret_cast<char*>(all.data());
    size_t srcLeft = all.size() * 4;
    size_t next = 0;  // index into `all` of the first code point whose bytes are not yet taken
    while (srcLeft > 0) {
      char* dst = out.data();
      size_t dstLeft = out.size();
      size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
      // The output so far belongs, sequence by sequence, to the code points from `next` on.
      auto q = reinterpret_cast<const unsigned char*>(out.data());
      auto qEnd = reinterpret_cast<const unsigned char*>(dst);
      while (q < qEnd) {
        int len = q[0] < 0x80 ? 1 : (q + 1 < qEnd && q[1] >= 0x30 && q[1] <= 0x39) ? 4 : 2;
        char32_t cp = all[next++];
        len_[cp] = static_cast<uint8_t>(len);
        std::memcpy(&bytes_[cp], q, static_cast<size_t>(len));
        q += len;
      }
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        ++next;  // unmappable: left at length 0, written as U+FFFD
        src += 4;
        srcLeft -= 4;
      }
    }
    iconv_close(cd);
    // Code points GB18030 cannot hold (none in practice) and surrogates read as U+FFFD.
    for (char32_t cp = 0; cp < 0x10000; ++cp)
      if (len_[cp] == 0 && cp != 0) bytes_[cp] = bytes_[kReplacement];
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
      if (len_[cp] != 2) continue;
      unsigned char b[4];
      std::memcpy(b, &bytes_[cp], 4);
      two_[cp] = static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
  }

  std::array<uint32_t, 0x10000> bytes_{};
  std::array<uint8_t, 0x10000> len_{};
  std::array<uint16_t, 0x10000> two_{};
};

}  // namespace

void ReserveText(std::string& text, size_t bytes) {
  text.reserve(bytes);
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (bytes < 2 * kHuge) return;
  auto begin = (reinterpret_cast<uintptr_t>(text.data()) + kHuge - 1) & ~(kHuge - 1);
  auto end = (reinterpret_cast<uintptr_t>(text.data()) + text.capacity()) & ~(kHuge - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

namespace {

// Collects output in a small buffer and appends it in large pieces.
class GbWriter {
 public:
  explicit GbWriter(std::string& out) : out_(out) {}
  ~GbWriter() { Flush(); }
  inline void Code(char32_t cp) {
    if (used_ + 4 > sizeof buf_) Flush();
    used_ += static_cast<size_t>(table_.Put(cp, buf_ + used_));
  }
  // A BMP code point, the common case.
  inline void Bmp(char32_t cp) {
    if (used_ + 4 > sizeof buf_) Flush();
    int len = table_.PutBmp(cp, buf_ + used_);
    if (len == 0) return Code(kReplacement);
    used_ += static_cast<size_t>(len);
  }
  inline void Ascii(const char* p, size_t n) {
    if (used_ + n > sizeof buf_) Flush();
    if (n > sizeof buf_) {
      out_.append(p, n);
      return;
    }
    std::memcpy(buf_ + used_, p, n);
    used_ += n;
  }
  void Flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }

 private:
  std::string& out_;
  const Gb18030Table& table_ = Gb18030Table::Get();
  char buf_[65536];
  size_t used_ = 0;
};

inline uint64_t Load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

constexpr uint64_t kHighBits = 0x8080808080808080u;
// Four three-byte characters in twelve bytes: lead bytes 1110xxxx at 0, 3, 6 and 9,
// continuation bytes 10xxxxxx between them (byte 0 is the lowest of a little-endian load).
constexpr uint64_t kThreeMaskLow = 0xC0F0C0C0F0C0C0F0u, kThreeLow = 0x80E08080E08080E0u;
constexpr uint32_t kThreeMaskHigh = 0xC0C0F0C0u, kThreeHigh = 0x8080E080u;

inline char32_t ThreeByteCode(const unsigned char* p) {
  return (char32_t{p[0] & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
}

// An overlong form or a surrogate, which the character-wise decoding rejects.
inline bool OutsideThreeByteRange(char32_t cp) { return cp < 0x800 || (cp & 0xF800) == 0xD800; }

// Converts the one character at `p` into `out + used` (at most four bytes) and steps past
// it; an invalid sequence becomes U+FFFD, counted in `invalid`, and only its first byte is
// passed.
inline void ConvertOneUtf8Char(const Gb18030Table& table, const unsigned char*& p, const unsigned char* end, char* out,
                               size_t& used, size_t& invalid) {
  const unsigned c = *p;
  if (c < 0x80) {
    out[used++] = static_cast<char>(c);
    ++p;
    return;
  }
  // Hanzi and CJK punctuation: three bytes.
  if ((c & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    const char32_t cp = ThreeByteCode(p);
    if (!OutsideThreeByteRange(cp)) {
      used += static_cast<size_t>(table.PutBmp(cp, out + used));
      p += 3;
      return;
    }
  }
  char32_t cp;
  const int len = DecodeUtf8(p, end, cp);
  if (len <= 0) {
    ++invalid;
    cp = kReplacement;
    ++p;
  } else {
    p += len;
  }
  used += static_cast<size_t>(table.Put(cp, out + used));
}

// Converts `bytes` through `step` into `r`, by way of a buffer: `step(p, end, out, used,
// characters, invalid)` converts what begins at `p` (at least one byte, at most
// `kMaxStepBytes` written) and steps past it. Room is checked once per batch of steps.
template <size_t kMaxStepBytes, typename Step>
void AppendThroughBuffer(std::string_view bytes, ConvertedText& r, Step step) {
  constexpr int kBatch = 32;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  char buf[65536];
  size_t used = 0;
  size_t characters = 0, invalid = 0;
  while (p < end) {
    if (used > sizeof buf - kMaxStepBytes * kBatch) {
      r.text.append(buf, used);
      used = 0;
    }
    for (int k = 0; k < kBatch && p < end; ++k) step(p, end, buf, used, characters, invalid);
  }
  r.text.append(buf, used);
  r.characters += characters;
  r.invalid += invalid;
}

// Appends the conversion of `bytes` to `r`, one character at a time: the reference for the
// block-wise conversion below.
void AppendFromUtf8OneByOne(std::string_view bytes, ConvertedText& r) {
  const Gb18030Table& table = Gb18030Table::Get();
  AppendThroughBuffer<4>(bytes, r,
                         [&](const unsigned char*& p, const unsigned char* end, char* out, size_t& used,
                             size_t& characters, size_t& invalid) {
                           ++characters;
                           ConvertOneUtf8Char(table, p, end, out, used, invalid);
                         });
}

// Takes a run of sixteen ASCII bytes, four three-byte characters or the ASCII bytes before
// the first other one, when the sixteen bytes at `p` begin with one; false otherwise.
inline bool TakeFastRun(const Gb18030Table& table, const unsigned char*& p, char* out, size_t& used,
                        size_t& characters) {
  const uint64_t low = Load64(p);
  const uint64_t high = Load64(p + 8);
  if (((low | high) & kHighBits) == 0) {
    std::memcpy(out + used, p, 16);
    used += 16;
    characters += 16;
    p += 16;
    return true;
  }
  if ((low & kThreeMaskLow) == kThreeLow && (static_cast<uint32_t>(high) & kThreeMaskHigh) == kThreeHigh) {
    const char32_t a = ThreeByteCode(p), b = ThreeByteCode(p + 3), c = ThreeByteCode(p + 6), d = ThreeByteCode(p + 9);
    if (!(OutsideThreeByteRange(a) | OutsideThreeByteRange(b) | OutsideThreeByteRange(c) | OutsideThreeByteRange(d))) {
      // Four two-byte characters, as hanzi are, in one store.
      const uint64_t ta = table.TwoBytes(a), tb = table.TwoBytes(b), tc = table.TwoBytes(c), td = table.TwoBytes(d);
      if (ta != 0 && tb != 0 && tc != 0 && td != 0) {
        const uint64_t eight = ta | (tb << 16) | (tc << 32) | (td << 48);
        std::memcpy(out + used, &eight, 8);
        used += 8;
      } else {
        for (char32_t cp : {a, b, c, d}) used += static_cast<size_t>(table.PutBmp(cp, out + used));
      }
      characters += 4;
      p += 12;
      return true;
    }
  }
  // The ASCII bytes before the first other one (a line end before a line of hanzi).
  if (const uint64_t lowHigh = low & kHighBits; (lowHigh & 0x80) == 0) {
    const size_t n = lowHigh == 0 ? 8 : static_cast<size_t>(std::countr_zero(lowHigh)) / 8;
    std::memcpy(out + used, p, 8);
    used += n;
    characters += n;
    p += n;
    return true;
  }
  return false;
}

// Appends the conversion of `bytes` to `r`. A novel is nearly all runs of three-byte
// characters (hanzi, CJK punctuation) and of ASCII, so those are taken sixteen bytes or four
// characters at a time; anything else, and every check that fails, goes through the
// character-wise step, which gives exactly the bytes and counts of AppendFromUtf8OneByOne.
void AppendFromUtf8(std::string_view bytes, ConvertedText& r) {
  const Gb18030Table& table = Gb18030Table::Get();
  AppendThroughBuffer<16>(
      bytes, r,
      [&](const unsigned char*& p, const unsigned char* end, char* out, size_t& used, size_t& characters,
          size_t& invalid) {
        // The masks and the four-character store read and write bytes in
        // little-endian order.
        if (std::endian::native == std::endian::little && end - p >= 16 && TakeFastRun(table, p, out, used, characters))
          return;
        ++characters;
        ConvertOneUtf8Char(table, p, end, out, used, invalid);
      });
}

// `room`: bytes to reserve for the result (at least the input's size).
ConvertedText FromUtf8(std::string_view bytes, size_t room = 0) {
  ConvertedText r;
  ReserveText(r.text, std::max(room, bytes.size()));
  AppendFromUtf8(bytes, r);
  return r;
}

// Where a piece of UTF-8 that goes on must be cut so that no character is split: before a
// last character whose bytes are not all there yet.
size_t WholeCharactersEnd(std::string_view piece) {
  size_t k = piece.size();
  for (int back = 0; back < 3 && k > 0 && (static_cast<unsigned char>(piece[k - 1]) & 0xC0) == 0x80; ++back) --k;
  if (k == 0) return piece.size();
  const unsigned lead = static_cast<unsigned char>(piece[k - 1]);
  const size_t need = lead >= 0xC2 && lead <= 0xDF   ? 2
                      : lead >= 0xE0 && lead <= 0xEF ? 3
                      : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                     : 0;
  return need > piece.size() - (k - 1) ? k - 1 : piece.size();
}

// Converts the UTF-8 bytes of `fd` from `from` (a character start) to `to`, read a piece at
// a time so that the raw text is never held whole. False when the file cannot be read.
bool FromUtf8File(int fd, size_t from, size_t to, size_t room, ConvertedText& r) {
  ReserveText(r.text, room);
  constexpr size_t kPiece = size_t{1} << 20;
  std::string piece(kPiece + 4, '\0');
  size_t carry = 0;
  for (size_t at = from; at < to;) {
    const size_t want = std::min(kPiece, to - at);
    size_t got = 0;
    while (got < want) {
      ssize_t n = ::pread(fd, piece.data() + carry + got, want - got, static_cast<off_t>(at + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    at += want;
    const std::string_view ready(piece.data(), carry + want);
    const size_t cut = at == to ? ready.size() : WholeCharactersEnd(ready);
    AppendFromUtf8(ready.substr(0, cut), r);
    carry = ready.size() - cut;
    std::memmove(piece.data(), piece.data() + cut, carry);
  }
  return true;
}

// Large UTF-8 texts are converted in two halves at once, cut where a character begins: the
// result is exactly that of one pass, since decoding never looks behind a character start.
ConvertedText FromUtf8InHalves(std::string_view bytes) {
  constexpr size_t kWorthASecondThread = size_t{8} << 20;
  if (bytes.size() < kWorthASecondThread || std::thread::hardware_concurrency() < 2) return FromUtf8(bytes);
  size_t mid = bytes.size() / 2;
  for (int k = 0; k < 3 && (static_cast<unsigned char>(bytes[mid]) & 0xC0) == 0x80; ++k) ++mid;
  ConvertedText second;
  std::thread worker;
  try {
    worker = std::thread([&] { second = FromUtf8(bytes.substr(mid)); });
  } catch (const std::system_error&) {
    return FromUtf8(bytes);
  }
  // The first half is converted into room for the whole (UTF-8 never gets longer as
  // GB18030 but for rare characters; the string grows then), the second appended to it.
  ConvertedText r = FromUtf8(bytes.substr(0, mid), bytes.size());
  worker.join();
  r.text.append(second.text);
  r.characters += second.characters;
  r.invalid += second.invalid;
  return r;
}

ConvertedText FromUtf16(std::string_view bytes, bool bigEndian) {
  ConvertedText r;
  ReserveText(r.text, bytes.size());
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t units = bytes.size() / 2;
  auto unit = [&](size_t i) -> char32_t {
    return bigEndian ? (char32_t{p[2 * i]} << 8) | p[2 * i + 1] : (char32_t{p[2 * i + 1]} << 8) | p[2 * i];
  };
  {
    GbWriter w(r.text);
    for (size_t i = 0; i < units; ++i) {
      char32_t u = unit(i);
      ++r.characters;
      if (u < 0x80) {
        char c = static_cast<char>(u);
        w.Ascii(&c, 1);
      } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
        w.Code(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
        ++i;
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        ++r.invalid;
        w.Code(kReplacement);
      } else {
        w.Bmp(u);
      }
    }
    if (bytes.size() % 2 != 0) {
      ++r.characters;
      ++r.invalid;
      w.Code(kReplacement);
    }
  }
  return r;
}

ConvertedText ThroughIconv(std::string_view bytes, const char* from) {
  ConvertedText r;
  iconv_t cd = iconv_open("GB18030", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    r.text.assign(bytes);
    return r;
  }
  ReserveText(r.text, bytes.size() + 16);
  char replacement[4];
  const int replacementLength = Gb18030Table::Get().Put(kReplacement, replacement);
  r.invalid = IconvAll(cd, bytes, r.text, std::string_view(replacement, static_cast<size_t>(replacementLength)));
  iconv_close(cd);
  // Characters of the result: one per ASCII byte, one per two- or four-byte sequence.
  r.characters = CountInvalidGbk(r.text).characters;
  return r;
}

}  // namespace

ConvertedText ConvertUtf8OneByOne(std::string_view bytes) {
  ConvertedText r;
  ReserveText(r.text, bytes.size());
  AppendFromUtf8OneByOne(bytes, r);
  return r;
}

std::optional<ConvertedText> ConvertUtf8File(int fd, size_t from, size_t size) {
  constexpr size_t kWorthASecondThread = size_t{8} << 20;
  ConvertedText first;
  if (size - from < kWorthASecondThread || std::thread::hardware_concurrency() < 2) {
    if (!FromUtf8File(fd, from, size, size, first)) return std::nullopt;
    return first;
  }
  // Two halves at once, cut where a character begins.
  size_t mid = from + (size - from) / 2;
  unsigned char probe[4] = {};
  ssize_t n = ::pread(fd, probe, sizeof probe, static_cast<off_t>(mid));
  for (ssize_t k = 0; k < n && k < 3 && (probe[k] & 0xC0) == 0x80; ++k) ++mid;
  ConvertedText second;
  bool secondRead = false;
  std::thread worker;
  try {
    worker = std::thread([&] { secondRead = FromUtf8File(fd, mid, size, size - mid, second); });
  } catch (const std::system_error&) {
    if (!FromUtf8File(fd, from, size, size, first)) return std::nullopt;
    return first;
  }
  const bool firstRead = FromUtf8File(fd, from, mid, size, first);
  worker.join();
  if (!firstRead || !secondRead) return std::nullopt;
  first.text.append(second.text);
  first.characters += second.characters;
  first.invalid += second.invalid;
  return first;
}

ConvertedText ConvertToGb18030(std::string_view bytes, NovelEncoding encoding) {
  switch (encoding) {
    case NovelEncoding::Utf8:
      return FromUtf8InHalves(bytes);
    case NovelEncoding::Utf16Le:
      return FromUtf16(bytes, false);
    case NovelEncoding::Utf16Be:
      return FromUtf16(bytes, true);
    case NovelEncoding::Big5:
      return ThroughIconv(bytes, "BIG5-HKSCS");
    case NovelEncoding::Gbk:
      break;
  }
  ConvertedText r;
  r.text.assign(bytes);
  GbCount count = CountInvalidGbk(bytes);
  r.characters = count.characters;
  r.invalid = count.invalid;
  return r;
}

GbCount CountInvalidGbk(std::string_view bytes) {
  GbCount c;
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p < end) {
    ++c.characters;
    unsigned b = *p;
    if (b < 0x80) {
      ++p;
    } else if (b == 0x80 || b == 0xFF || p + 1 >= end) {
      ++c.invalid;
      ++p;
    } else if (unsigned d = p[1]; d >= 0x40 && d <= 0xFE && d != 0x7F) {
      p += 2;
    } else if (d >= 0x30 && d <= 0x39 && p + 3 < end && p[2] >= 0x81 && p[2] <= 0xFE && p[3] >= 0x30 && p[3] <= 0x39) {
      p += 4;
    } else {
      ++c.invalid;
      ++p;
    }
  }
  return c;
}

bool ManyInvalid(size_t characters, size_t invalid) {
  return invalid > 0 && invalid * 100 > kInvalidWarningPercent * std::max<size_t>(characters, 1);
}

}  // namespace vm
