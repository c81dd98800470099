// The page area as the reading logic sees it: the HTML view of the main window. The wx
// layer implements it over the web view; tests fake it. All texts are GB18030.
#pragma once

#include <string>

namespace vm {

class PageView {
 public:
  virtual ~PageView() = default;

  // Starts loading a file path or a web address; returns at once.
  virtual void Navigate(const std::string& address) = 0;

  // Sets the inner HTML of the first element whose id, or else whose name, equals
  // `elementName`, in the document of the last Navigate. The engine loads asynchronously:
  // the filling lands in that document once it has loaded, never in an earlier one. Before
  // anything was loaded, or when there is no such element, nothing happens.
  virtual void SetElementHtml(const std::string& elementName, const std::string& html) = 0;

  // The text the user has selected in the page; empty when nothing is selected.
  virtual std::string GetSelectedText() = 0;

  // Marks every occurrence of `text` in the document of the last Navigate in yellow on red
  // (ASCII letters compared without regard to case unless `caseSensitive`), after taking away
  // the marks made before, and scrolls mark number `focus` (from 0; the first when there are
  // fewer) into view. The text is matched as text, never read as markup. Asked for before
  // that document has loaded, it runs once the fillings are in.
  virtual void HighlightText(const std::string& text, int focus, bool caseSensitive) = 0;

  // Scrolls the mark after the one last scrolled to into view (after the last: the first).
  virtual void ShowNextMark() = 0;

  // The reading place inside the page, as a text offset in the element "BookContent": the
  // characters of its text in document order (UTF-16 units, as the engine counts them; a
  // line break counts none). 0 is the top of the page.
  //
  // Scrolls the document of the last Navigate, once its fillings are in (before any marks are
  // scrolled to), so that the line holding the character at `offset` is at the top. The
  // reader's own scrolling afterwards is reported by the view (see ui/web_page_view.h).
  virtual void ScrollToTextOffset(int offset) = 0;
  // The text offset of the first character visible at the top of the page now; -1 when the
  // page on display has no "BookContent" or nothing has loaded.
  virtual int TopTextOffset() = 0;

  // Marks the characters at text offsets [begin, end) of "BookContent" as the sentence read
  // aloud, taking away the mark before, and scrolls them into view when they are not; in
  // the document of the last Navigate once its fillings are in, like ScrollToTextOffset.
  // begin >= end only takes the mark away. A view that cannot mark leaves the page as it is.
  virtual void MarkSpokenText(int /*begin*/, int /*end*/) {}
};

}  // namespace vm
