// Turning the text of one page into the HTML that fills the display template: SubPages and
// their bar for pages over 20000 bytes, paragraph layout, the junk filter, the counts shown
// after "Line:" and "Num:", the simplified/traditional conversion, and the escaping that
// makes the page markup. All texts are GB18030.
//
// The novel is outside input: its own "&", "<" and ">" reach the view as "&amp;", "&lt;"
// and "&gt;", never as markup. Only the program's own markup (the SubPageBar, line breaks,
// "&nbsp;") is live; inside the built text it is written with private marker bytes that
// the novel's text cannot supply (its own marker bytes are shown as "?"), and turned into
// markup by PageContentHtml alone.
#pragma once

#include <string>
#include <string_view>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/page_store.h"
#include "view/chinese_conversion.h"
#include "view/tracked_text.h"

namespace vm {

inline constexpr size_t kLongPageBytes = 20000;  // longer pages are cut into SubPages
inline constexpr int kSubPageBytes = 10000;

// Template elements filled with each page.
inline constexpr const char* kBookNameElement = "BookName";
inline constexpr const char* kBookContentElement = "BookContent";

struct RenderOptions {
  bool junkFilterOn = true;    // the tick of "启用字符过滤功能"
  std::string junkPhraseFile;  // read afresh for every page; missing: no phrase
  ConversionMode conversion = ConversionMode::Unchanged;
  // The novel's own script (JudgeScript, once per novel): no conversion toward it.
  TextScript script = TextScript::Mixed;
};

struct BuiltPage {
  std::string text;  // laid out, filtered and converted; not yet escaped
  // For each byte of `text`, its 0-based offset in the `pageText` handed to BuildPage (the
  // first SubPage of a long page starts at its offset 0), or kInsertedByte.
  std::vector<int32_t> origin;
  int lineCount = 0;       // shown after "Line:"
  int displayChars = 0;    // shown after "Num:"
  bool cancelled = false;  // the EventPump reported the work superseded at any stage; show nothing
};

// Builds the page of tree item `itemIndex` (text `itemText`). `subPage` is 0 when the page is
// shown from the tree and n when SubPage n is shown through a "?P=" link (`pageText` is then
// that SubPage's text, which gets the bar and is never cut again). A page over 20000 bytes
// shown from the tree is cut into SubPages in `store`, and `program.subPage`/`subPageCount`
// are set when its first piece is found again.
BuiltPage BuildPage(std::string_view pageText, int subPage, int32_t itemIndex, std::string_view itemText,
                    const RenderOptions& options, PageStore& store, ProgramState& program, EventPump& events);

// A page's text as the reader sees it, for find: the item's text as the title (the heading as
// it stands in `pageText`, unconverted like the title shown), a line break, then the page laid
// out with the heading taken out, junk phrases removed and converted, without SubPages or
// their bar. The sources are offsets in `pageText`, as BuiltPage::origin.
TrackedText ShownPageText(std::string_view pageText, std::string_view itemText,
                          const std::vector<std::string>& junkPhrases, ConversionMode conversion);

// The HTML for "BookContent": spaces to "&nbsp;", CR LF to "<br>", '"' to "'", other CR and
// LF bytes dropped, the novel's "&", "<", ">" escaped, the program's markup made live.
std::string PageContentHtml(std::string_view builtText);
// The HTML for "BookName": the item's text with "&", "<", ">" escaped.
std::string PageTitleHtml(std::string_view itemText);

// Fills "BookName" with the item's text and "BookContent" with the built page.
void WritePageToView(PageView& view, std::string_view itemText, std::string_view builtText);

// Where the program's SubPageBar begins in a built text (its size when there is none).
size_t SubPageBarStart(std::string_view builtText);

// Bytes, counting a two-byte character and a CR LF pair as one; the last byte is never
// examined.
int CountDisplayChars(std::string_view text);

// Pieces of BuildPage, for tests.
struct ParagraphLayout {
  std::string text;
  int lineCount = 0;
  bool cancelled = false;
  std::vector<int32_t> origin;  // as BuiltPage::origin; empty from LayOutParagraphs
};
// The same layout, without the sources (for texts no view maps back, such as an export).
ParagraphLayout LayOutParagraphs(std::string text, EventPump* pump = nullptr);
ParagraphLayout LayOutTrackedParagraphs(TrackedText text, EventPump* pump = nullptr);
// The bar appended to SubPage `current` (0: the first showing, "[1]" plain) of `count`.
std::string SubPageBar(int current, int count);
// The novel's own marker bytes become "?", so that only the program writes markup.
std::string NeutralizeMarkers(std::string_view text);

}  // namespace vm
