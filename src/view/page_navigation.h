// Showing the page of the selected ChapterTree item and moving through the book: the three
// page-cutting rules, previous/next page, the reading position in the NovelSettingsFile,
// the addresses followed inside the page view ("?GotoNext", "?GotoPrio", "?P=n", a ".txt"
// file), and the view's progress and status events. All texts are GB18030; nothing throws.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "core/reader_window.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/page_renderer.h"
#include "view/reading_place.h"

namespace vm {

// The page of one tree item as ShowSelectedPage finds it.
struct PageCut {
  enum class Status { Ok, NoPage, StoreClosed } status = Status::NoPage;
  std::string title;
  std::string text;       // what is handed to the renderer
  int64_t position = 0;   // the item's position (1-based), shown as the progress
  int64_t textStart = 0;  // 1-based position in the novel of the first byte of `text`
};

// Cuts the page of `item` (>= 1): from the store for "按字数分" and under a root "序",
// otherwise from the novel text between the item's position and the next item's position
// (the last item's runs to the end of the text; item 1's begins at the first byte, so text
// before the first heading is not lost). Nothing searches the text for a heading again.
PageCut CutPage(const ChapterTree& tree, int item, std::string_view novelText, std::string_view method,
                PageStore& store);
// Where CutPage takes the page of `item` from: the store, a range of the novel text (empty
// for an item without a position), or nowhere (no such item).
struct PageSource {
  enum class Kind { None, Store, Text } kind = Kind::None;
  int64_t first = 0, end = 0;  // 1-based, `end` one past the last byte
};
PageSource PageSourceOf(const ChapterTree& tree, int item, size_t novelLength, std::string_view method);

// "进度：12.5%" and the other status and caption texts.
std::string ProgressText(int64_t position, size_t novelLength);
std::string CaptionText(std::string_view title, std::string_view parentText, std::string_view novelName);

// A followed address ending in ".txt" as a file path: a file URL becomes its path (percent
// escapes decoded as UTF-8), a plain path stays; any other address (http:, about:, ...)
// gives the empty text, since it is no novel on this machine.
std::string NovelPathFromAddress(std::string_view address);

class PageNavigator {
 public:
  // Every reference must outlive the navigator. `options` is read at every rendering; the
  // menu commands below change it.
  PageNavigator(ReaderState& state, const ChapterTree& tree, PageStore& store, PageView& view, ReaderWindow& window,
                UserPrompt& prompt, TimerPort& timers, EventPump& pump, RenderOptions& options);

  void ShowSelectedPage();
  void ShowPreviousPage();
  void ShowNextPage();
  void ReturnToReadingPosition();
  // After an opening: the roots expanded, and the page at the reading position shown, or
  // the first page when the novel has none yet. The item "阅读位置" names is shown, and with
  // "阅读字节" inside its page, on the SubPage and with the line holding that byte at the top;
  // a byte outside it (a file edited by hand) is passed over. A byte without an item lands on
  // the item holding it.
  void LandOnText();

  // The reading place: the 1-based byte position in the novel text of the first line visible
  // at the top of the page on display; 0 while no page of the novel is shown.
  int64_t CurrentPlace() const { return place_; }
  // The laid-out text of the page on display as it went to the view (without the SubPage
  // bar); empty while none is shown.
  const std::string& ShownText() const { return shownText_; }
  // The same, read from the page now rather than from the last scroll reported.
  int64_t ReadPlace();
  // The reader scrolled the page to text offset `textOffset` (see PageView): the place is
  // kept and written behind.
  void OnPageScrolled(int textOffset);
  // Shows the page holding novel position `position` with the line holding it at the top;
  // false (nothing shown) when no page holds it.
  bool ShowPlace(int64_t position);
  // Selects `item` and shows its page with the line holding novel position `position` at the
  // top (on its SubPage), as ShowPlace does for the item it finds itself.
  void ShowItemAt(int item, int64_t position);
  // The byte of ShownText() where the character at or after novel position `position` stands
  // (0 when it lies before the first one shown).
  size_t ShownByteOf(int64_t position) const;
  // What the pages are rendered with (the conversion, the junk filter).
  const RenderOptions& Options() const { return options_; }
  // Shows the selected page again (after a display change, a conversion, the filter) with
  // the line now at the top at the top again.
  void ShowSamePlace();
  // Reads the place at the top of the page and writes it at once (the window closes).
  void KeepPlace();
  // The open novel is about to be split anew: its place is written as the byte alone, since
  // the item's number will name another page, so the landing follows the text.
  void LetPlaceFollowNewSplit();
  // Builds the page for the selected item, fills the view and the "Line:"/"Num:" panes.
  // Returns false, having shown nothing, when the work was superseded meanwhile (another
  // novel was opened, or another page asked for, while it let events run).
  bool RenderPage(std::string_view pageText, int subPage);
  // Shows SubPage `subPage` of the selected item's page, which showing the page has cut, at
  // once (as its "?P=" link does after the delay). False when there is no such SubPage.
  bool ShowSubPage(int subPage);

  // "?GotoNext" and "?GotoPrio" (the arrow keys in the page, the template's links) wait the
  // link delay once; every one followed meanwhile, or while a page is being turned, is kept
  // and carried out in order after it, so each press turns one page.
  void HandleViewNavigation(std::string_view address);
  void OnTimerFired(PageTimer timer);

  void OnDownloadBegin();
  void OnDownloadComplete();
  void OnProgressChange(double progress, double maximum);
  void OnStatusTextChange(const std::string& text);
  void ScrollOneScreen(bool down);

  // Reading aloud. Called after every page shown (a chapter, a SubPage, the same page again).
  void SetPageShownHandler(std::function<void()> handler) { onPageShown_ = std::move(handler); }
  // Shows the next SubPage of the page on display, or else the next item's page, without a
  // message at the end of the book; false when there is nothing after it.
  bool ShowNextPart();

  // Menu "不改变"/"始终简体"/"始终繁体": stores the choice in the ConfigFile and, for the two
  // converting modes, renders the page on display again.
  void ChooseConversion(ConversionMode mode);
  // Menu "启用字符过滤功能"; returns the new tick.
  bool ToggleJunkFilter();

 private:
  ReaderState& state_;
  const ChapterTree& tree_;
  PageStore& store_;
  PageView& view_;
  ReaderWindow& window_;
  UserPrompt& prompt_;
  TimerPort& timers_;
  EventPump& pump_;
  RenderOptions& options_;
  const std::string& NovelMethod();
  // Whether showing `item` shows a page of its own (a root without one shows its first child).
  bool HasOwnPage(int item);
  bool RenderAt(std::string_view pageText, int subPage, int64_t base);
  int64_t SubPageBase(int item, int subPage);
  void WritePlace(bool now);
  void GoToStoredPlace(bool orFirstPage);
  void QueueTurn(PageTimer turn);
  void RunQueuedTurns();

  int64_t pendingSubPageRecord_ = 0;
  std::string method_, methodFile_;
  uint64_t methodClearCount_ = 0;
  bool methodKnown_ = false;
  uint64_t scriptClearCount_ = 0;  // the opening options_.script was judged for
  bool scriptKnown_ = false;
  // Counts the pages asked for. Laying a page out lets events run, and a newer selection
  // may be shown meanwhile: the older showing then writes nothing more (no page, caption or
  // reading position), so the last selection always wins.
  uint64_t showings_ = 0;

  // The page on display: its item, the novel position of its text's first byte, and the map
  // between its text offsets and novel positions.
  int shownItem_ = -1;
  int64_t pageStart_ = 0;
  PagePlaces places_;
  int64_t place_ = 0;
  // The place the next ShowSelectedPage lands on (0: the top of its page).
  int64_t landing_ = 0;
  std::string shownText_;
  bool shownHasSubPages_ = false;
  std::function<void()> onPageShown_;
  void PageShown() {
    if (onPageShown_) onPageShown_();
  }

  // Page turns asked for by links in the page, waiting for the delay or for the turn before.
  std::deque<PageTimer> queuedTurns_;
  bool turnDelayRunning_ = false;
  bool turning_ = false;
};

}  // namespace vm
