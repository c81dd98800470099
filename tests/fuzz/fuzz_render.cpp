// Page rendering: the HTML holds only the program's own tags, the title none at all, and the
// scripts that carry them to the view are valid UTF-8.
#include <cstdlib>
#include <cstring>

#include "core/file_system.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "fuzz/fuzz_target.h"
#include "view/page_renderer.h"
#include "view/script_text.h"

namespace {

// The length of the program's tag at `at`, or 0 when none starts there.
size_t OwnTagAt(std::string_view html, size_t at) {
  // Fixed tags must match byte for byte, so "<BR>" or "<br/>" is not the program's own and returns
  // 0.
  for (std::string_view tag : {"<br>", "</a>", "</div>", "<div align='Center' width='90%'>"})
    if (html.substr(at, tag.size()) == tag) return tag.size();
  // A SubPage link is this prefix, one or more digits, then "'>". For "<a href='?P=12'>" at 0, the
  // digits run from 12 to 14, "'>" follows, and the length is 14 + 2 - 0 = 16.
  constexpr std::string_view link = "<a href='?P=";
  if (html.substr(at, link.size()) != link) return 0;
  size_t i = at + link.size();
  size_t digits = i;
  while (i < html.size() && html[i] >= '0' && html[i] <= '9') ++i;
  if (i == digits || html.substr(i, 2) != "'>") return 0;
  return i + 2 - at;
}

// A strict UTF-8 check that refuses overlong forms, surrogates and code points above 0x10FFFF.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the lead byte's high bits: 110xxxxx gives 2, 1110xxxx gives 3
    // and 11110xxx gives 4. A continuation byte or 0xF8 and up gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    // The mask keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t >> 6) != 2) return false;
      cp = cp << 6 | (t & 0x3F);
    }
    // This is the least code point per length. C0 80 decodes to 0, which is below 0x80, so it is
    // refused as overlong.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  const std::string itemText = in.Text(40);
  const std::string phrases = in.Text(64);
  const std::string pageText = in.Rest();

  vm::RenderOptions options;
  // The mode byte picks the case: bit 0 turns the junk filter on, (mode >> 1) % 3 picks the
  // conversion, bit 3 turns on three SubPages, and (mode >> 4) % 3 picks SubPage 1 to 3.
  options.junkFilterOn = mode & 1;
  options.junkPhraseFile = vm::fuzz::ScratchDirectory() + "/junk.txt";
  vm::WriteFileAtomically(options.junkPhraseFile, phrases);
  const vm::ConversionMode conversions[] = {vm::ConversionMode::Unchanged, vm::ConversionMode::Simplified,
                                            vm::ConversionMode::Traditional};
  options.conversion = conversions[(mode >> 1) % 3];
  static vm::PageStore store(vm::fuzz::ScratchDirectory() + "/Temp.edb");
  vm::ProgramState program;
  int subPage = 0;
  if (mode & 8) {
    program.subPageCount = 3;
    subPage = 1 + (mode >> 4) % 3;
  }
  vm::NoEventPump pump;
  vm::BuiltPage page = vm::BuildPage(pageText, subPage, 5, itemText, options, store, program, pump);

  const std::string html = vm::PageContentHtml(page.text);
  // Every '<' must start one of the program's tags, which is then skipped whole. A '>' seen
  // outside such a tag comes from the text and fails the check. The step is tag - 1 because the
  // loop adds one.
  for (size_t i = 0; i < html.size(); ++i) {
    FUZZ_CHECK(html[i] != '>');
    if (html[i] != '<') continue;
    const size_t tag = OwnTagAt(html, i);
    FUZZ_CHECK(tag > 0);
    i += tag - 1;
  }
  const std::string title = vm::PageTitleHtml(itemText);
  FUZZ_CHECK(title.find_first_of("<>") == std::string::npos);
  // The scripts that carry the HTML to the view must be valid UTF-8 whatever bytes the page held.
  FUZZ_CHECK(ValidUtf8(vm::SetElementHtmlScript(vm::kBookContentElement, html)));
  FUZZ_CHECK(ValidUtf8(vm::SetElementHtmlScript(vm::kBookNameElement, title)));
  return 0;
}
