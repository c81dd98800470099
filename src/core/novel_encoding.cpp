/*
 * Turns encodings and the reader's encoding choices into their display and settings spellings, and
 * parses a setting back into a choice.
 */
#include "core/novel_encoding.h"

#include <cctype>
#include <string>

namespace vm {

const char* EncodingName(NovelEncoding encoding) {
  switch (encoding) {
    case NovelEncoding::Gbk:
      return "GBK";
    case NovelEncoding::Utf8:
      return "UTF-8";
    case NovelEncoding::Utf16Le:
      return "UTF-16LE";
    case NovelEncoding::Utf16Be:
      return "UTF-16BE";
    case NovelEncoding::Big5:
      return "Big5";
  }
  // Reached only for a value outside the enumerators, which is then named as GBK.
  return "GBK";
}

const char* EncodingChoiceName(EncodingChoice choice) {
  switch (choice) {
    case EncodingChoice::Auto:
      return "auto";
    case EncodingChoice::Gbk:
      return "gbk";
    case EncodingChoice::Utf8:
      return "utf-8";
    case EncodingChoice::Utf16:
      return "utf-16";
    case EncodingChoice::Big5:
      return "big5";
  }
  return "auto";
}

std::optional<EncodingChoice> ParseEncodingChoice(std::string_view text) {
  std::string lower(text);
  // Lowering each byte through unsigned char keeps bytes above 0x7F inside tolower's defined
  // range. This way "UTF8" and "Utf-8" both match below.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "auto") return EncodingChoice::Auto;
  if (lower == "gbk" || lower == "gb18030") return EncodingChoice::Gbk;
  if (lower == "utf-8" || lower == "utf8") return EncodingChoice::Utf8;
  if (lower == "utf-16" || lower == "utf16") return EncodingChoice::Utf16;
  if (lower == "big5") return EncodingChoice::Big5;
  // Unknown spellings, the empty text among them, give nothing.
  return std::nullopt;
}

}  // namespace vm
