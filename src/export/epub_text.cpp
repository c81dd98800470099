/*
 * Turns GB18030 text into UTF-8 XML character data. The text is converted straight into the output
 * and then scanned once, so only the tail from the first byte that needs escaping or replacing is
 * rewritten. Also lays a page out into paragraphs the way the reader does (heading, line breaks,
 * junk phrases, conversion), and picks the book's language tag from the conversion or the judged
 * script.
 */
#include "export/epub_text.h"

#include <algorithm>
#include <array>

#include "core/encoding.h"
#include "core/text.h"
#include "view/junk_filter.h"
#include "view/page_renderer.h"

namespace vm {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// XML 1.0 allows no byte below 0x20 except TAB, LF and CR.
constexpr bool IsXmlControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\r' && c != '\n'; }

// U+FFFE and U+FFFF: EF BF BE, EF BF BF.
bool IsNonCharacterAt(std::string_view utf8, size_t i) {
  // The mask 0xFE matches both BE and BF. All three bytes must lie inside the view.
  return i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i]) == 0xEF &&
         static_cast<unsigned char>(utf8[i + 1]) == 0xBF && (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE;
}

// Where the first byte that needs escaping or replacing lies, or npos.
size_t FirstToCheck(std::string_view utf8) {
  // The table is built at compile time. 0xEF is only a suspect: other characters that start with
  // EF pass through unless IsNonCharacterAt confirms a U+FFFE or U+FFFF.
  static constexpr auto kSuspect = [] {
    std::array<bool, 256> suspect{};
    for (int c = 0; c < 0x20; ++c) suspect[c] = IsXmlControl(static_cast<unsigned char>(c));
    for (const unsigned char c : {'&', '<', '>', '"', '\xEF'}) suspect[c] = true;
    return suspect;
  }();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (kSuspect[c] && (c != 0xEF || IsNonCharacterAt(utf8, i))) return i;
  }
  return std::string_view::npos;
}

// Copies runs of plain bytes whole; stops only at what needs escaping or replacing.
size_t AppendUtf8Checked(std::string& out, std::string_view utf8) {
  size_t replaced = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    // Each scan runs on what is left after the last hit, so each byte is looked at once.
    const size_t at = FirstToCheck(utf8.substr(i));
    if (at == std::string_view::npos) {
      out.append(utf8.substr(i));
      break;
    }
    out.append(utf8.substr(i, at));
    i += at;
    switch (utf8[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += kReplacement;
        ++replaced;
        // A non-character is three bytes: with the ++i below, i moves past all of them. Example:
        // "a" EF BF BE "b" becomes "a", U+FFFD, "b", with 1 counted.
        if (static_cast<unsigned char>(utf8[i]) == 0xEF) i += 2;
    }
    ++i;
  }
  return replaced;
}

}  // namespace

size_t AppendXml(std::string& out, std::string_view gb, std::string& scratch) {
  // Converted where it goes; most texts need nothing escaped or replaced.
  const size_t start = out.size();
  // Converted into `out` directly, so a text with nothing to escape is never copied again.
  AppendGbToUtf8(out, gb);
  // Only the newly appended part is scanned; what `out` already held is left alone.
  const size_t first = FirstToCheck(std::string_view(out).substr(start));
  if (first == std::string_view::npos) return 0;
  // Example: `out` "ab" plus converted "x&y" gives first = 1. "&y" moves to scratch, `out` is cut
  // back to "abx", and it becomes "abx&amp;y". `scratch` is kept by the caller so its buffer is
  // reused.
  scratch.assign(out, start + first, std::string::npos);
  out.resize(start + first);
  return AppendUtf8Checked(out, scratch);
}

std::string XmlText(std::string_view gb) {
  std::string out, scratch;
  AppendXml(out, gb, scratch);
  return out;
}

void LayOutEpubPage(std::string_view pageText, std::string_view heading, const std::vector<std::string>& junkPhrases,
                    ConversionMode conversion, std::string& laid, std::vector<std::string_view>& paragraphs) {
  // As the page: the heading goes before the layout, the junk phrases and the conversion after.
  laid = NeutralizeMarkers(pageText);
  // The heading is handled after the same marker neutralizing as the page, so their text compares
  // alike.
  if (!heading.empty()) ReplaceEvery(laid, NeutralizeMarkers(heading));
  ReplaceEvery(laid, "    ", "\r\n");
  ReplaceEvery(laid, "　　", "\r\n");
  // Junk removal and conversion come after the layout, in that order, as on the page view.
  if (!junkPhrases.empty()) laid = RemoveJunkPhrases(laid, junkPhrases);
  if (conversion != ConversionMode::Unchanged) laid = ConvertForDisplay(laid, conversion);
  paragraphs.clear();
  // The paragraphs are views into `laid`, so they hold only while `laid` is neither changed nor
  // destroyed.
  std::string_view rest = laid;
  while (!rest.empty()) {
    const size_t br = FindAtCharStart(rest, "\r\n", 0);
    // Lines that are blank after trimming make no paragraph.
    const std::string_view line = TextTrimView(rest.substr(0, br));
    if (!line.empty()) paragraphs.push_back(line);
    if (br == std::string_view::npos) break;
    // Skips the two bytes of "\r\n".
    rest.remove_prefix(br + 2);
  }
}

std::vector<std::string> EpubParagraphs(std::string_view pageText, std::string_view heading,
                                        const std::vector<std::string>& junkPhrases, ConversionMode conversion) {
  std::string laid;
  std::vector<std::string_view> views;
  LayOutEpubPage(pageText, heading, junkPhrases, conversion, laid, views);
  // `laid` is local here, so the views are copied into strings before it goes.
  return std::vector<std::string>(views.begin(), views.end());
}

std::string LanguageTagFor(ConversionMode conversion, TextScript script) {
  // An applied conversion decides the tag; the judged script counts only for unchanged text.
  if (conversion == ConversionMode::Simplified) return "zh-Hans";
  if (conversion == ConversionMode::Traditional) return "zh-Hant";
  // A mixed script falls through to plain "zh".
  switch (script) {
    case TextScript::Simplified:
      return "zh-Hans";
    case TextScript::Traditional:
      return "zh-Hant";
    case TextScript::Mixed:
      break;
  }
  return "zh";
}

}  // namespace vm
