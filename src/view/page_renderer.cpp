#include "view/page_renderer.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"
#include "pagination/size_pagination.h"
#include "view/junk_filter.h"

namespace vm {
namespace {

// Stand-ins for "<" and ">" of the program's own markup. They keep the byte counts of the
// markup they stand for, so "Num:" counts as if they were the characters themselves.
constexpr char kMarkupOpen = '\x01';
constexpr char kMarkupClose = '\x02';
// A real space inside the program's markup; it survives the "&nbsp;" step.
constexpr const char* kMarkupSpace = "@空格@";
constexpr const char* kParagraphIndent = "    ";
constexpr const char* kLineBreak = "\r\n";

std::string Markup(std::string_view html) {
  std::string out(html);
  for (char& c : out) {
    if (c == '<')
      c = kMarkupOpen;
    else if (c == '>')
      c = kMarkupClose;
  }
  return out;
}

std::string SubPageLink(int i) {
  std::string n = NumberToText(i);
  return std::string(kMarkupSpace) + Markup("[<a") + kMarkupSpace + Markup("href='?P=" + n + "'>" + n + "</a>]");
}

std::string BarOpening() {
  return std::string(kMarkupSpace) + Markup("<div") + kMarkupSpace + "align='Center'" + kMarkupSpace +
         Markup("width='90%'>");
}

// Byte by byte, not by character: a "<" after a stray lead byte must not slip through.
std::string EscapeMarkupBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Remembers whether the work was superseded at any of the stages that let events run, so
// that a page given up in its junk filter is not shown either.
class WatchedPump final : public EventPump {
 public:
  explicit WatchedPump(EventPump& inner) : inner_(inner) {}
  bool LetEventsRun() override {
    if (!superseded_ && !inner_.LetEventsRun()) superseded_ = true;
    return !superseded_;
  }
  bool superseded() const { return superseded_; }

 private:
  EventPump& inner_;
  bool superseded_ = false;
};

}  // namespace

std::string NeutralizeMarkers(std::string_view text) {
  std::string out(text);
  char* const end = out.data() + out.size();
  for (const char marker : {kMarkupOpen, kMarkupClose})
    for (char* p = out.data(); (p = static_cast<char*>(std::memchr(p, marker, static_cast<size_t>(end - p)))); ++p)
      *p = '?';
  return out;
}

std::string SubPageBar(int current, int count) {
  if (current == 0) {
    std::string bar = BarOpening() + "[1]";
    for (int i = 2; i <= count; ++i) bar += SubPageLink(i);
    return bar + Markup("</div>");
  }
  std::string links;
  for (int i = 1; i <= count; ++i) links += SubPageLink(i);
  links = TextReplace(links, SubPageLink(current), std::string(kMarkupSpace) + "[" + NumberToText(current) + "]");
  return BarOpening() + links + Markup("</div>");
}

namespace {

// The layout steps over a plain text or over one that tracks its sources.
std::string_view BytesOf(const std::string& t) { return t; }
std::string_view BytesOf(const TrackedText& t) { return t.text; }
void ReplaceAll(std::string& t, std::string_view oldText, std::string_view newText) {
  ReplaceEvery(t, oldText, newText);
}
void ReplaceAll(TrackedText& t, std::string_view oldText, std::string_view newText) {
  t = TrackedReplace(t, oldText, newText);
}
void Reserve(std::string& t, size_t n) { t.reserve(n); }
void Reserve(TrackedText& t, size_t n) {
  t.text.reserve(n);
  t.origin.reserve(n);
}
void AppendInserted(std::string& t, std::string_view bytes) { t += bytes; }
void AppendTracked(std::string& t, const std::string& from, size_t begin, size_t count) {
  t.append(from, begin, count);
}
void TakeText(ParagraphLayout& layout, std::string&& built) { layout.text = std::move(built); }
void TakeText(ParagraphLayout& layout, TrackedText&& built) {
  layout.text = std::move(built.text);
  layout.origin = std::move(built.origin);
}

template <class Text>
ParagraphLayout LayOut(Text t, EventPump* pump) {
  ReplaceAll(t, "    ", kLineBreak);
  ReplaceAll(t, "　　", kLineBreak);
  ReplaceAll(t, "　", "  ");
  ParagraphLayout layout;
  Text built;
  const std::string_view all = BytesOf(t);
  Reserve(built, all.size() + all.size() / 8);
  const std::string_view lineBreak = kLineBreak;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t q = FindAtCharStart(all, lineBreak, pos);
    const size_t end = q == std::string_view::npos ? all.size() : q;
    const std::string_view line = all.substr(pos, end - pos);
    const std::string_view trimmed = TextTrimView(line);
    if (!trimmed.empty()) {
      AppendInserted(built, kParagraphIndent);
      AppendTracked(built, t, pos + static_cast<size_t>(trimmed.data() - line.data()), trimmed.size());
      AppendInserted(built, "\r\n\r\n");
      layout.lineCount += 2;
    }
    if (pump && !pump->LetEventsRun()) {
      layout.cancelled = true;
      break;
    }
    if (q == std::string_view::npos) break;
    pos = q + lineBreak.size();
  }
  TakeText(layout, std::move(built));
  return layout;
}

}  // namespace

ParagraphLayout LayOutParagraphs(std::string text, EventPump* pump) { return LayOut(std::move(text), pump); }

ParagraphLayout LayOutTrackedParagraphs(TrackedText text, EventPump* pump) { return LayOut(std::move(text), pump); }

namespace {

// Where the program's SubPageBar begins in a built text, or npos: the bar is the only place
// with live markup, since the novel's own marker bytes were made "?".
size_t BarStart(std::string_view built) {
  size_t open = built.find(kMarkupOpen);
  if (open == std::string_view::npos) return open;
  const std::string_view space = kMarkupSpace;
  return open >= space.size() && built.substr(open - space.size(), space.size()) == space ? open - space.size() : open;
}

// The junk phrases go from the novel's text only: the SubPageBar after it is the program's
// own markup, and a phrase such as "a" or "2" must not take its tags or links apart.
TrackedText RemoveJunkFromNovelText(const TrackedText& built, const std::vector<std::string>& phrases,
                                    EventPump& pump) {
  const size_t bar = std::min(BarStart(built.text), built.text.size());
  TrackedText novel;
  AppendTracked(novel, built, 0, bar);
  for (const std::string& phrase : phrases) {
    novel = TrackedReplace(novel, phrase, {}, false);
    if (!pump.LetEventsRun()) break;
  }
  AppendTracked(novel, built, bar, built.text.size() - bar);
  return novel;
}

// The record number of SubPage "1" of the item's SubPages stored whole in this load (records
// "1" to `count` in a row with the item's Index), or 0 when there are none.
int64_t StoredSubPages(PageStore& store, int32_t itemIndex, int count) {
  store.GoToFirstRecord();
  while (store.FindNextRecord(IndexIsSelectedItem(itemIndex))) {
    const int64_t first = store.CurrentRecordNumber();
    int n = 0;
    while (n < count && store.ReadIndex() == itemIndex && store.ReadTitle() == NumberToText(n + 1)) {
      ++n;
      store.GoToRecord(first + n);
    }
    if (n == count) return first;
    store.GoToRecord(first + (n > 0 ? n : 1));
  }
  return 0;
}

}  // namespace

BuiltPage BuildPage(std::string_view pageText, int subPage, int32_t itemIndex, std::string_view itemText,
                    const RenderOptions& options, PageStore& store, ProgramState& program, EventPump& events) {
  WatchedPump pump(events);
  BuiltPage page;
  page.cancelled = true;  // until the page is complete
  // The heading goes from the novel's text before the bar is added, so that an item text such
  // as "a" or "2" cannot take the bar's markup apart.
  const std::string heading = NeutralizeMarkers(itemText);
  TrackedText text = TrackedReplace(TrackFrom(NeutralizeMarkers(pageText)), heading, {});
  if (subPage != 0) {
    // A SubPage is never cut again, even when one long line made it longer than a long page:
    // cutting it would drop its bar or show the first piece in its place.
    AppendInserted(text, SubPageBar(subPage, program.subPageCount));
  } else if (pageText.size() > kLongPageBytes) {
    // The pieces are cut once per load: showing the page again finds them in the store.
    const std::string whole = NeutralizeMarkers(pageText);
    const int count = CountPieces(whole, kSubPageBytes);
    int64_t first = count > 1 ? StoredSubPages(store, itemIndex, count) : 0;
    if (count > 1 && first == 0) {
      SplitSubPages(whole, kSubPageBytes, itemIndex, store, pump);
      if (pump.superseded()) return page;
      first = StoredSubPages(store, itemIndex, count);
    }
    if (first != 0) {
      store.GoToRecord(first);
      // The first piece begins where the page begins.
      text = TrackedReplace(TrackFrom(NeutralizeMarkers(store.ReadContent())), heading, {});
      AppendInserted(text, SubPageBar(0, count));
      program.subPage = 0;
      program.subPageCount = count;
    }
  }

  ParagraphLayout layout = LayOutTrackedParagraphs(std::move(text), &pump);
  if (layout.cancelled) return page;
  TrackedText built{std::move(layout.text), std::move(layout.origin)};
  page.lineCount = layout.lineCount;
  if (options.junkFilterOn) built = RemoveJunkFromNovelText(built, LoadJunkPhrases(options.junkPhraseFile), pump);
  if (pump.superseded()) return BuiltPage{{}, {}, 0, 0, true};
  page.cancelled = false;
  page.displayChars = CountDisplayChars(built.text);
  // The conversion keeps every character's length, so the sources stay in place.
  page.text = ConvertForDisplay(built.text, ConversionFor(options.conversion, options.script));
  page.origin = std::move(built.origin);
  return page;
}

TrackedText ShownPageText(std::string_view pageText, std::string_view itemText,
                          const std::vector<std::string>& junkPhrases, ConversionMode conversion) {
  const std::string page = NeutralizeMarkers(pageText);
  const std::string heading = NeutralizeMarkers(itemText);
  TrackedText shown;
  const size_t at = heading.empty() ? std::string::npos : FindAtCharStart(page, heading, 0);
  shown.text = heading;
  for (size_t i = 0; i < heading.size(); ++i)
    shown.origin.push_back(at == std::string::npos ? kInsertedByte : static_cast<int32_t>(at + i));
  AppendInserted(shown, kLineBreak);
  NoEventPump pump;
  ParagraphLayout layout = LayOutTrackedParagraphs(TrackedReplace(TrackFrom(page), heading, {}));
  TrackedText body{std::move(layout.text), std::move(layout.origin)};
  if (!junkPhrases.empty()) body = RemoveJunkFromNovelText(body, junkPhrases, pump);
  body.text = ConvertForDisplay(body.text, conversion);
  AppendTracked(shown, body, 0, body.text.size());
  return shown;
}

std::string PageContentHtml(std::string_view builtText) {
  std::string html = EscapeMarkupBytes(builtText);
  html = TextReplace(html, " ", "&nbsp;");
  html = TextReplace(html, "\r\n", "<br>");
  html = TextReplace(html, "\"", "'");
  std::string out;
  out.reserve(html.size());
  for (char c : html) {
    if (c == '\r' || c == '\n') continue;
    if (c == kMarkupOpen)
      out += '<';
    else if (c == kMarkupClose)
      out += '>';
    else
      out += c;
  }
  return TextReplace(out, kMarkupSpace, " ");
}

size_t SubPageBarStart(std::string_view builtText) { return std::min(BarStart(builtText), builtText.size()); }

std::string PageTitleHtml(std::string_view itemText) { return EscapeMarkupBytes(itemText); }

void WritePageToView(PageView& view, std::string_view itemText, std::string_view builtText) {
  view.SetElementHtml(kBookNameElement, PageTitleHtml(itemText));
  view.SetElementHtml(kBookContentElement, PageContentHtml(builtText));
}

int CountDisplayChars(std::string_view text) {
  int count = static_cast<int>(text.size());
  for (size_t p = 0; p + 1 < text.size();) {
    auto b = static_cast<unsigned char>(text[p]);
    if (IsLeadByte(b) || b == 13) {
      --count;
      p += 2;
    } else {
      ++p;
    }
  }
  return count;
}

}  // namespace vm
