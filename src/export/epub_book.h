// What makes an exported book friendly to a reader's library: its title and author, a stable
// identifier, the stylesheet for Chinese body text and a title page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "view/chinese_conversion.h"

namespace vm {

struct BookNames {
  std::string title;   // GB18030
  std::string author;  // GB18030; empty when unknown
};
// The names a novel's file gives: "《书名》作者.txt", "《书名》-作者.txt" and "书名-作者.txt"
// give 书名 and 作者; any other name is the title alone. A name stored in the novel's
// settings ("小说名称"), when not empty, is the title instead.
BookNames BookNamesFor(std::string_view fileName, std::string_view storedName = {});

// "urn:uuid:…" from the novel's text and the conversion: the same novel exported again keeps
// its identifier, so a reader's library takes it for the same book.
std::string BookIdentifier(std::string_view novelText, ConversionMode conversion);

std::string EpubStylesheet(float lineSpacing);
// The title page (title and author as UTF-8 XML text).
std::string TitlePage(std::string_view titleXml, std::string_view authorXml, std::string_view language);

inline constexpr std::string_view kContainerXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n<rootfile full-path=\"OEBPS/content.opf\" "
    "media-type=\"application/oebps-package+xml\"/>\n</rootfiles>\n</container>\n";

}  // namespace vm
