// Every text from outside that reaches HTML, CSS or a script (a novel's name and path, a
// page's title and text, the font name and picture of the settings, the find text, the junk
// phrases) with random bytes in it: converted as the view converts it, the output holds no
// element, attribute, rule or script the program did not write. Its structure (the tags,
// the CSS and script outside their strings) is the same as with a plain value in each place.
#include <string>
#include <vector>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "fuzz/fuzz_target.h"
#include "view/display_settings.h"
#include "view/novel_info_page.h"
#include "view/page_renderer.h"
#include "view/script_text.h"

namespace {

// The tags of an HTML text in order, each whole ("<td>"); text between them is dropped.
std::vector<std::string> Tags(std::string_view html) {
  std::vector<std::string> tags;
  for (size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1)) {
    const size_t end = html.find('>', i);
    tags.emplace_back(html.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i + 1));
  }
  return tags;
}

// CSS or a script with the contents of its strings and comments removed, as its parser
// reads it: a "\" in a string takes the next character; -1 marks a string left open. What
// remains is what the program wrote.
std::string Skeleton(std::string_view code) {
  std::string out;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      out += c;
      size_t j = i + 1;
      for (; j < code.size() && code[j] != c; ++j) {
        if (code[j] == '\\') ++j;
        if (j < code.size() && (code[j] == '\n' || code[j] == '\r')) return out + "<newline in a string>";
      }
      if (j >= code.size()) return out + "<string left open>";
      out += c;
      i = j;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      const size_t end = code.find("*/", i + 2);
      if (end == std::string_view::npos) return out + "<comment left open>";
      i = end + 1;
    } else {
      out += c;
    }
  }
  return out;
}

vm::NovelInfo Info(const std::string& text) {
  return vm::NovelInfo{true, text, text, text, 1234, 3, 617, text, "1.00%"};
}

vm::DisplaySettings Display(const std::string& font, const std::string& picture) {
  vm::DisplaySettings s;
  s.fontName = font;
  s.backgroundImage = picture;
  return s;
}

std::string Page(const std::string& item, const std::string& text, const std::string& phrases) {
  vm::RenderOptions options;
  options.junkPhraseFile = vm::fuzz::ScratchDirectory() + "/junk.txt";
  vm::WriteFileAtomically(options.junkPhraseFile, phrases);
  static vm::PageStore store(vm::fuzz::ScratchDirectory() + "/Temp.edb");
  vm::ProgramState program;
  vm::NoEventPump pump;
  const vm::BuiltPage page = vm::BuildPage(text, 0, 1, item, options, store, program, pump);
  return vm::GbToUtf8(vm::PageTitleHtml(item) + vm::PageContentHtml(page.text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  const std::string a = in.Text(200);
  const std::string b = in.Text(200);
  const std::string plain = "x";
  switch (mode % 4) {
    case 0:
      FUZZ_CHECK(Tags(vm::GbToUtf8(vm::NovelInfoPageHtml(Info(a)))) ==
                 Tags(vm::GbToUtf8(vm::NovelInfoPageHtml(Info(plain)))));
      break;
    case 1:
      // No picture is written "url()"; any other as a quoted string.
      FUZZ_CHECK(Skeleton(vm::GbToUtf8(vm::BuildStylesheet(Display(a, b)))) ==
                 Skeleton(vm::GbToUtf8(vm::BuildStylesheet(Display(plain, b.empty() ? "" : plain)))));
      FUZZ_CHECK(Skeleton(vm::GbToUtf8(vm::BuildStylesheet(Display(a, "")))) ==
                 Skeleton(vm::GbToUtf8(vm::BuildStylesheet(Display(plain, "")))));
      break;
    case 2:
      FUZZ_CHECK(Skeleton(vm::HighlightScript(a, mode >> 2)) == Skeleton(vm::HighlightScript(plain, mode >> 2)));
      FUZZ_CHECK(Skeleton(vm::SetElementHtmlScript(vm::kBookNameElement, a)) ==
                 Skeleton(vm::SetElementHtmlScript(vm::kBookNameElement, plain)));
      break;
    default: {
      // The page: its title and text, with junk phrases taken out of it. Only the program's
      // own tags (line breaks, the SubPage bar) may appear, never one of the text's.
      for (const std::string& tag : Tags(Page(a, b, in.Rest())))
        FUZZ_CHECK(tag == "<br>" || tag.rfind("<a href='?P=", 0) == 0 || tag == "</a>" || tag == "</div>" ||
                   tag == "<div align='Center' width='90%'>");
      break;
    }
  }
  return 0;
}
