// The text of an exported book: a page laid out into paragraphs as the reader shows it, and
// GB18030 text turned into UTF-8 XML character data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "view/chinese_conversion.h"

namespace vm {

// GB18030 text as UTF-8 XML character data, appended to `out`: "&", "<", ">", '"' escaped and
// every character XML cannot carry (control characters other than TAB, CR and LF; U+FFFE,
// U+FFFF) written as U+FFFD. Returns how many were replaced. `scratch` is a buffer the caller
// keeps between calls.
size_t AppendXml(std::string& out, std::string_view gb, std::string& scratch);
std::string XmlText(std::string_view gb);

// The paragraphs of a page as the reader lays it out: the heading taken out, a line ended
// also by four spaces or two full-width spaces, one paragraph per non-blank line, trimmed,
// junk phrases removed and the conversion applied (GB18030). A single full-width space inside
// a line stays one: the page keeps its width, and spaces put in its place would collapse.
std::vector<std::string> EpubParagraphs(std::string_view pageText, std::string_view heading,
                                        const std::vector<std::string>& junkPhrases, ConversionMode conversion);
// The same into the caller's buffers: the paragraphs are views into `laid`.
void LayOutEpubPage(std::string_view pageText, std::string_view heading, const std::vector<std::string>& junkPhrases,
                    ConversionMode conversion, std::string& laid, std::vector<std::string_view>& paragraphs);

// "zh-Hans" or "zh-Hant" for a text after `conversion` (the one applied, ConversionFor); for an
// unchanged text the script it is written in (JudgeScript); "zh" for a mixed text.
std::string LanguageTagFor(ConversionMode conversion, TextScript script);

}  // namespace vm
