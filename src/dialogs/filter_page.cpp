/*
 * Moves the junk phrase file to and from the page text, turning every line break into CR LF before
 * the atomic write.
 */
#include "dialogs/filter_page.h"

#include <optional>

#include "core/file_system.h"

namespace vm {

std::string FillFilterPage(std::string_view junkPhraseFile) {
  std::optional<std::string> bytes = ReadFileBytes(junkPhraseFile);
  if (!bytes) return {};
  // Everything from the first zero byte on is dropped.
  if (size_t zero = bytes->find('\0'); zero != std::string::npos) bytes->resize(zero);
  return std::move(*bytes);
}

std::string FilterFileText(std::string_view text) {
  std::string out;
  // Reserves a little extra room for CRs that the conversion adds.
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR followed by LF counts as one break: "a\rb\nc\r\nd" becomes "a\r\nb\r\nc\r\nd".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool ConfirmFilterPage(std::string_view junkPhraseFile, std::string_view text) {
  return WriteFileAtomically(junkPhraseFile, FilterFileText(text));
}

std::string FilterWriteFailedMessage(std::string_view junkPhraseFile) {
  return "无法保存过滤器文件“" + std::string(junkPhraseFile) + "”，原来的内容没有改变。";
}

}  // namespace vm
