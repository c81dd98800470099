/*
 * Derives the descriptive pieces of an EPUB export: a book's title and author from the novel's
 * file name, a repeatable urn:uuid identifier hashed from the text and the conversion mode, the
 * CSS for body text, and the XHTML title page. The functions are independent of each other.
 * TitlePage expects title and author already escaped as XML, takes its frame from AppendXhtmlStart
 * and kXhtmlEnd, and links "style.css", the sheet EpubStylesheet produces.
 */
#include "export/epub_book.h"

#include <libdeflate.h>

#include <cstdio>

#include "core/text.h"
#include "export/epub_documents.h"
#include "view/display_settings.h"

namespace vm {
namespace {

// Scrambles 64 bits with an added constant and two xor-shift-and-multiply rounds, so that small
// differences in the input spread across the whole output.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::string WithoutTxtExtension(std::string_view fileName) {
  // The check ignores case, so "书.TXT" loses its last four bytes too; a name shorter than four
  // bytes is returned whole.
  if (fileName.size() >= 4 && TextToLower(fileName.substr(fileName.size() - 4)) == ".txt") fileName.remove_suffix(4);
  return std::string(fileName);
}

// An author's part after the title: separators and a "作者：" label go.
std::string AuthorPart(std::string_view rest) {
  std::string author = TextTrim(rest);
  // Repeats until no lead is stripped, so stacked leads reduce fully: "- 作者：名" loses "-", is
  // trimmed to "作者：名", then loses "作者：" to leave "名".
  for (bool changed = true; changed;) {
    changed = false;
    for (const std::string_view lead : {"-", "－", "—", "_", "作者：", "作者:", "著："}) {
      if (author.size() >= lead.size() && std::string_view(author).substr(0, lead.size()) == lead) {
        author = TextTrim(std::string_view(author).substr(lead.size()));
        changed = true;
      }
    }
  }
  return author;
}

}  // namespace

BookNames BookNamesFor(std::string_view fileName, std::string_view storedName) {
  BookNames names;
  const std::string name = TextTrim(WithoutTxtExtension(fileName));
  const std::string_view open = "《", close = "》";
  // The first 》 found closes the title, and this branch is taken only when the name also begins
  // with 《.
  const size_t closeAt = FindAtCharStart(name, close, 0);
  if (name.compare(0, open.size(), open) == 0 && closeAt != std::string::npos) {
    names.title = TextTrim(std::string_view(name).substr(open.size(), closeAt - open.size()));
    names.author = AuthorPart(std::string_view(name).substr(closeAt + close.size()));
  } else if (const size_t dash = FindAtCharStart(name, "-", 0); dash != std::string::npos && dash > 0) {
    names.title = TextTrim(std::string_view(name).substr(0, dash));
    names.author = AuthorPart(std::string_view(name).substr(dash));
  } else {
    names.title = name;
  }
  // A non-empty stored name replaces only the title; the author taken from the file name is kept.
  if (const std::string stored = TextTrim(storedName); !stored.empty()) names.title = stored;
  return names;
}

std::string BookIdentifier(std::string_view novelText, ConversionMode conversion) {
  // Both checksums of the whole text seed `a`, and the length times four plus the conversion mode
  // feeds `b`, so the same text exported with another conversion gets another identifier.
  const uint64_t crc = libdeflate_crc32(0, novelText.data(), novelText.size());
  const uint64_t adler = libdeflate_adler32(1, novelText.data(), novelText.size());
  uint64_t a = Mix((crc << 32) ^ adler);
  uint64_t b = Mix(a ^ (static_cast<uint64_t>(novelText.size()) * 4 + static_cast<uint64_t>(conversion)));
  a = (a & ~0xF000ull) | 0x8000ull;                         // version 8: made by this program's own rule
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
  char text[64];
  // Printed in 8-4-4-4-12 hex groups: the top 32 bits of `a`, its next two 16-bit groups, then the
  // top 16 and the low 48 bits of `b`.
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return text;
}

std::string EpubStylesheet(float lineSpacing) {
  // The negated test also catches NaN; anything outside 0.5..5 falls back to 1.5.
  if (!(lineSpacing >= 0.5f && lineSpacing <= 5.0f)) lineSpacing = 1.5f;
  return "body { margin: 0 0.5em; }\n"
         "h1, h2 { text-align: center; font-weight: bold; }\n"
         "h1 { font-size: 1.6em; margin: 2em 0 1em 0; }\n"
         "h2 { font-size: 1.3em; margin: 1em 0; }\n"
         "p { text-indent: 2em; line-height: " +
         LineSpacingText(lineSpacing) +
         "; margin: 0 0 0.4em 0; }\n"
         ".titlepage { text-align: center; margin-top: 30%; }\n"
         ".titlepage h1 { font-size: 2em; }\n"
         ".titlepage p { text-indent: 0; font-size: 1.2em; }\n";
}

std::string TitlePage(std::string_view titleXml, std::string_view authorXml, std::string_view language) {
  std::string page;
  AppendXhtmlStart(page, titleXml, language, "style.css");
  page += "<section class=\"titlepage\">\n<h1>";
  page += titleXml;
  page += "</h1>\n";
  // With no author the title page carries only the heading.
  if (!authorXml.empty()) {
    page += "<p>";
    page += authorXml;
    page += "</p>\n";
  }
  page += "</section>\n";
  page += kXhtmlEnd;
  return page;
}

}  // namespace vm
