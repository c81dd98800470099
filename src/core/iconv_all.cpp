/*
 * Converts a whole text through iconv in 64 KiB output chunks, replacing each byte iconv rejects
 * and flushing the closing shift state at the end.
 */
#include "core/iconv_all.h"

#include <cerrno>

namespace vm {

size_t IconvAll(iconv_t cd, std::string_view in, std::string& out, std::string_view replacement) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t replaced = 0;
  char buf[65536];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    // E2BIG only means the buffer filled; its bytes are already appended, so the loop goes on.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ, or EINVAL for a character cut off at the end: one byte is replaced.
      out.append(replacement);
      ++replaced;
      ++src;
      --srcLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buf;
  size_t dstLeft = sizeof buf;
  // A null input asks iconv to write any closing shift sequence.
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buf, static_cast<size_t>(dst - buf));
  return replaced;
}

}  // namespace vm
