// Encodings: any bytes as UTF-8, UTF-16 (both orders) or Big5. Detection never crashes and
// names one of the encodings; a conversion agrees with iconv wherever iconv converts the
// whole input, and the fast UTF-8 conversion with its character-wise reference.
#include <iconv.h>

#include <optional>
#include <string>

#include "core/encoding_conversion.h"
#include "core/encoding_detection.h"
#include "core/novel_encoding.h"
#include "fuzz/fuzz_target.h"

namespace {

// The whole input converted by iconv, or nothing when iconv stops at an invalid sequence.
std::optional<std::string> Iconv(const std::string& bytes, const char* from) {
  iconv_t cd = iconv_open("GB18030", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* to = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
  const size_t flushed = iconv(cd, nullptr, nullptr, &to, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1) || flushed == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  const std::string bytes = in.Rest();

  const vm::DetectedEncoding detected = vm::DetectEncoding(bytes);
  FUZZ_CHECK(detected.bomLength <= bytes.size());
  for (vm::EncodingChoice choice : {vm::EncodingChoice::Auto, vm::EncodingChoice::Gbk, vm::EncodingChoice::Utf8,
                                    vm::EncodingChoice::Utf16, vm::EncodingChoice::Big5})
    FUZZ_CHECK(vm::ResolveEncoding(bytes, choice).bomLength <= bytes.size());

  struct Kind {
    vm::NovelEncoding encoding;
    const char* iconvName;
  };
  const Kind kinds[] = {{vm::NovelEncoding::Utf8, "UTF-8"},
                        {vm::NovelEncoding::Utf16Le, "UTF-16LE"},
                        {vm::NovelEncoding::Utf16Be, "UTF-16BE"},
                        {vm::NovelEncoding::Big5, "BIG5-HKSCS"}};
  const Kind& kind = kinds[mode % 4];
  const vm::ConvertedText converted = vm::ConvertToGb18030(bytes, kind.encoding);
  if (const std::optional<std::string> reference = Iconv(bytes, kind.iconvName)) {
    FUZZ_CHECK(converted.invalid == 0);
    FUZZ_CHECK(converted.text == *reference);
  }
  if (kind.encoding == vm::NovelEncoding::Utf8) FUZZ_CHECK(converted.text == vm::ConvertUtf8OneByOne(bytes).text);
  return 0;
}
