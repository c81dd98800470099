// The whole-text iconv loop the conversions share: what iconv cannot convert (an invalid or
// cut-off sequence) is replaced one byte at a time.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vm {

// Appends the conversion of `in` through `cd` (reset first) to `out`, each byte iconv stops
// at replaced by `replacement`; returns how many bytes were replaced.
size_t IconvAll(iconv_t cd, std::string_view in, std::string& out, std::string_view replacement);

}  // namespace vm
