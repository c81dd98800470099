#include "core/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/iconv_all.h"

namespace vm {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// iconv descriptors are reused; conversions run on the UI thread, the lock keeps the rare
// call from another thread (the command-line tool, tests) safe.
class Converter {
 public:
  Converter(const char* to, const char* from, std::string_view replacement)
      : cd_(iconv_open(to, from)), replacement_(replacement) {}
  ~Converter() {
    if (Usable()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view in) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    if (in.empty()) return out;
    if (!Usable()) return std::string(in);
    out.reserve(in.size() * 3 / 2 + 16);
    IconvAll(cd_, in, out, replacement_);
    return out;
  }

  // Converts what iconv can from the start of `in` (at most a few bytes, so that everything
  // it converts is whole characters of the full text) into `out`, which holds `room` bytes.
  // Returns the bytes consumed (0 when the first character cannot be converted) and sets
  // `written`.
  size_t ConvertPrefix(std::string_view in, char* out, size_t room, size_t& written) {
    std::lock_guard<std::mutex> lock(mutex_);
    written = 0;
    if (!Usable()) return 0;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out;
    size_t dstLeft = room;
    iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    written = static_cast<size_t>(dst - out);
    return in.size() - srcLeft;
  }

 private:
  iconv_t cd_;
  std::string replacement_;
  std::mutex mutex_;
};

Converter& GbDecoder() {
  static Converter conv("UTF-8", "GB18030", kReplacementUtf8);
  return conv;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The UTF-8 form of every two-byte code (lead 0x81..0xFE, trail 0x40..0xFE) that iconv turns
// into one character of at most three bytes; length 0 for the rest (trail 0x7F, codes iconv
// refuses or maps beyond the Basic Multilingual Plane).
struct Utf8Char {
  char bytes[3];
  uint8_t length;
};
constexpr int kLeadCount = 0xFE - 0x81 + 1;
constexpr int kTrailCount = 0xFE - 0x40 + 1;

class TwoByteTable {
 public:
  TwoByteTable() {
    for (int lead = 0x81; lead <= 0xFE; ++lead) FillRow(lead);
  }
  const Utf8Char& At(unsigned char lead, unsigned char trail) const {
    return chars_[(lead - 0x81) * kTrailCount + (trail - 0x40)];
  }

 private:
  static bool IsTrail(int trail) { return trail >= 0x40 && trail <= 0xFE && trail != 0x7F; }

  static size_t Utf8Length(unsigned char first) {
    if (first < 0x80) return 1;
    if ((first & 0xE0) == 0xC0) return 2;
    if ((first & 0xF0) == 0xE0) return 3;
    return 4;
  }

  void Set(int lead, int trail, std::string_view utf8) {
    if (utf8.empty() || utf8.size() > 3) return;
    Utf8Char& c = chars_[(lead - 0x81) * kTrailCount + (trail - 0x40)];
    std::memcpy(c.bytes, utf8.data(), utf8.size());
    c.length = static_cast<uint8_t>(utf8.size());
  }

  // One row in one iconv call; code by code when iconv refuses anything in it.
  void FillRow(int lead) {
    std::string codes;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (!IsTrail(trail)) continue;
      codes += static_cast<char>(lead);
      codes += static_cast<char>(trail);
    }
    char out[kTrailCount * 4 + 16];
    size_t written = 0;
    if (GbDecoder().ConvertPrefix(codes, out, sizeof out, written) == codes.size()) {
      size_t at = 0;
      bool whole = true;
      std::string_view utf8(out, written);
      for (int trail = 0x40; trail <= 0xFE && whole; ++trail) {
        if (!IsTrail(trail)) continue;
        if (at >= utf8.size()) {
          whole = false;
          break;
        }
        const size_t n = Utf8Length(static_cast<unsigned char>(utf8[at]));
        Set(lead, trail, utf8.substr(at, n));
        at += n;
      }
      if (whole && at == utf8.size()) return;
    }
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (!IsTrail(trail)) continue;
      const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char one[16];
      Utf8Char& c = chars_[(lead - 0x81) * kTrailCount + (trail - 0x40)];
      c.length = 0;
      if (GbDecoder().ConvertPrefix(std::string_view(code, 2), one, sizeof one, written) == 2)
        Set(lead, trail, std::string_view(one, written));
    }
  }

  Utf8Char chars_[kLeadCount * kTrailCount] = {};
};

const TwoByteTable& Table() {
  static const TwoByteTable table;
  return table;
}

// Converts gb[i..] into `out` until i reaches `limit` (the character at the limit is taken
// whole); returns the bytes written, at most 3 for each byte consumed plus 12.
size_t ConvertRun(std::string_view gb, size_t& i, size_t limit, char* out) {
  const TwoByteTable& table = Table();
  const unsigned char* const s = reinterpret_cast<const unsigned char*>(gb.data());
  const size_t n = gb.size();
  char* o = out;
  while (i < limit) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      ++i;
      continue;
    }
    if (c != 0x80 && c != 0xFF && i + 1 < n && s[i + 1] >= 0x40 && s[i + 1] != 0xFF) {
      const Utf8Char& u = table.At(c, s[i + 1]);
      if (u.length != 0) {
        std::memcpy(o, u.bytes, 3);
        o += u.length;
        i += 2;
        continue;
      }
    }
    // A GB18030 character is at most four bytes, so iconv sees whole characters of the text
    // in this window, or a sequence that the text cuts short as it does.
    size_t written = 0;
    const size_t used = GbDecoder().ConvertPrefix(gb.substr(i, 4), o, 12, written);
    if (used > 0) {
      o += written;
      i += used;
    } else {
      std::memcpy(o, kReplacementUtf8.data(), kReplacementUtf8.size());
      o += kReplacementUtf8.size();
      ++i;
    }
  }
  return static_cast<size_t>(o - out);
}

}  // namespace

void AppendGbToUtf8(std::string& out, std::string_view gb) {
  if (!GbDecoder().Usable()) {
    out.append(gb);
    return;
  }
  constexpr size_t kSlice = 64 * 1024;
  size_t i = 0;
  while (i < gb.size()) {
    const size_t limit = gb.size() - i > kSlice ? i + kSlice : gb.size();
    const size_t old = out.size();
    out.resize(old + (limit - i) * 3 + 16);
    const size_t written = ConvertRun(gb, i, limit, out.data() + old);
    out.resize(old + written);
  }
}

std::string GbToUtf8(std::string_view gb) {
  if (IsAscii(gb)) return std::string(gb);
  std::string out;
  AppendGbToUtf8(out, gb);
  return out;
}

std::string Utf8ToGb(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  static Converter conv("GB18030", "UTF-8", "?");
  return conv.Convert(utf8);
}

}  // namespace vm
