#include "core/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace vm {

namespace {

// iconv descriptors are reused; conversions run on the UI thread, the lock keeps the rare
// call from another thread (the command-line tool, tests) safe.
class Converter {
 public:
  Converter(const char* to, const char* from, std::string_view replacement)
      : cd_(iconv_open(to, from)), replacement_(replacement) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string Convert(std::string_view in) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    if (in.empty()) return out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 3 / 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[4096];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
        out.append(replacement_);
        ++src;
        --srcLeft;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    return out;
  }

 private:
  iconv_t cd_;
  std::string replacement_;
  std::mutex mutex_;
};

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string GbToUtf8(std::string_view gb) {
  if (IsAscii(gb)) return std::string(gb);
  static Converter conv("UTF-8", "GB18030", "\xEF\xBF\xBD");
  return conv.Convert(gb);
}

std::string Utf8ToGb(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  static Converter conv("GB18030", "UTF-8", "?");
  return conv.Convert(utf8);
}

}  // namespace vm
