// The page area of the main window: vm::PageView over wxWebView (WebKitGTK).
#pragma once

#include <wx/panel.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/page_view.h"

class wxWebView;
class wxWebViewEvent;

namespace vm::ui {

// A panel holding the web view; owned by its parent window like any wx child.
//
// The engine loads asynchronously, so the fillings asked for after a Navigate are kept for
// that navigation and written when its document has loaded (and again should the engine
// report another completed load of it). A Navigate forgets the fillings of the one before,
// so a page never receives what was meant for an earlier one. Pages of the web site that
// cannot be loaded are replaced by a local page; the engine's error page is never shown.
class WebPageView final : public wxPanel, public PageView {
 public:
  explicit WebPageView(wxWindow* parent);
  // The engine may report a load while it is being torn down, after this object is gone:
  // its events are unbound first.
  ~WebPageView() override;

  // PageView. Addresses and paths are GB18030; a path starting with "/" is a local file.
  void Navigate(const std::string& address) override;
  void SetElementHtml(const std::string& elementName, const std::string& html) override;
  std::string GetSelectedText() override;
  void HighlightText(const std::string& text, int focus, bool caseSensitive) override;
  void ShowNextMark() override;
  void ScrollToTextOffset(int offset) override;
  int TopTextOffset() override;
  void MarkSpokenText(int begin, int end) override;

  // Called, a moment after the reader stopped scrolling a page, with the text offset at its
  // top (see PageView); never for the scrolling the program asked for.
  void SetScrollHandler(std::function<void(int)> handler) { onScrolled_ = std::move(handler); }

  // Called for every notch of the mouse wheel turned over the page with Ctrl held (`up`: away
  // from the reader); such turns do not scroll the page then.
  void SetCtrlWheelHandler(std::function<void(bool)> handler) { onCtrlWheel_ = std::move(handler); }

  // The start page of the web site (the local welcome page when the site is unreachable).
  void ShowStartPage();

  // The files the pages link to (stylesheet, scripts) were rewritten. The engine keeps what
  // it loaded once and would show the old ones, so the next page is loaded once more
  // without its cache: the page asked for last, whichever pages were asked for meanwhile.
  void ForgetCachedFiles() {
    reloadWithoutCache_ = true;
    reloadedNavigation_ = 0;  // no navigation is 0
    ++generatedFilesVersion_;
  }

  // Scrolls the page by one screen, as PageDown (down) or PageUp would.
  void ScrollOneScreen(bool down);

  // The innerHTML of an element of the shown document (GB18030), "" when there is none.
  std::string ElementHtml(const std::string& elementName);
  // The computed value of a CSS property of that element as the engine shows it
  // ("rgb(255, 0, 0)"), "" when there is none.
  std::string ComputedStyle(const std::string& elementName, const std::string& property);

  // True once the document of the last Navigate (or the local page standing in for it)
  // has loaded. Tests wait on it.
  bool LastLoadCompleted() const { return loadCompleted_; }
  // How many times a local page replaced a page that could not be loaded.
  int LocalPagesShown() const { return localPagesShown_; }

  // Called for every navigation the view begins, with its address (GB18030); the view
  // never cancels one.
  void SetNavigationHandler(std::function<void(const std::string&)> handler) { onNavigating_ = std::move(handler); }

  // The local page for an address that cannot be loaded: `source` gets the address
  // (GB18030) and returns the page (GB18030 HTML), or "" for the welcome page.
  void SetLocalPageSource(std::function<std::string(const std::string&)> source) {
    localPageSource_ = std::move(source);
  }
  // True while the local page stands in for the last address.
  bool ShowingLocalPage() const { return showingLocalPage_; }

  wxWebView* Engine() const { return web_; }

  // True while a script waits for its result; the view must not be destroyed then.
  bool ScriptRunning() const { return scriptDepth_ > 0; }
  // The window holding the view was destroyed by another client: the engine answers no
  // script any more, and a wait for one would never end. From now on no script runs and every
  // read gives nothing.
  void Abandon() { abandoned_ = true; }
  // From now on a script's result is waited for at most `limit` (the window is closing: an
  // engine that no longer answers must not hold the end); a script given up on gives nothing.
  void LimitScriptWaits(std::chrono::milliseconds limit) { waitLimit_ = limit; }

 private:
  void OnNavigating(wxWebViewEvent& event);
  void OnLoaded(wxWebViewEvent& event);
  void OnError(wxWebViewEvent& event);
  void OnScriptMessage(wxWebViewEvent& event);
  // The engine widget's "scroll-event": true (taken) for a turn with Ctrl held.
  static int OnEngineScroll(void* widget, void* event, void* view);
  bool TakeCtrlWheel(const void* event);
  void RunFillings();
  // UTF-8 in and out; `needResult` false lets a script asked for while another one waits
  // run after it.
  std::string RunScript(const std::string& scriptUtf8, bool needResult);
  std::string RunScriptNow(const std::string& scriptUtf8);
  std::string RunScriptWithin(const std::string& scriptUtf8, std::chrono::milliseconds limit);
  void OnScriptResult(wxWebViewEvent& event);
  // Runs a marked script (made for a token) and returns its text result in GB18030.
  std::string ReadText(const std::function<std::string(unsigned)>& script);
  void ShowLocalPage();
  void SetLocalPage();

  wxWebView* web_ = nullptr;
  bool navigated_ = false;
  bool abandoned_ = false;
  std::optional<std::chrono::milliseconds> waitLimit_;
  uintptr_t boundedCalls_ = 0;                // the bounded script waited for last
  std::optional<std::string> boundedResult_;  // its result (UTF-8), once it came
  unsigned navigations_ = 0;
  unsigned readToken_ = 0;
  int scriptDepth_ = 0;
  std::vector<std::pair<unsigned, std::string>> deferredScripts_;  // navigation, script
  bool loadCompleted_ = false;
  bool reloadWithoutCache_ = false;  // until the reload of the page asked for last has loaded
  unsigned reloadedNavigation_ = 0;  // the navigation whose page was last reloaded without cache
  bool showingLocalPage_ = false;
  // Part of the address of the linked measure stylesheet, so a rewritten one is fetched anew.
  unsigned generatedFilesVersion_ = 0;
  bool localPagePending_ = false;
  int localPagesShown_ = 0;
  wxString failedUrl_;
  wxString requestedUrl_;              // what the last Navigate loads
  wxString requestedFile_;             // its local file, when it is one
  bool retriedCancelledLoad_ = false;  // the engine cut the load short once and it was asked again
  std::vector<std::pair<std::string, std::string>> fillings_;  // element name, html (GB18030)
  std::string highlighting_;    // the marking script of this navigation, run after its fillings
  std::string placing_;         // the scrolling script of this navigation, run before the marking
  std::string speaking_;        // the mark of the sentence read aloud, run after the marking
  bool placeMessages_ = false;  // the engine reports the reader's scrolling
  std::function<void(int)> onScrolled_;
  std::function<void(bool)> onCtrlWheel_;
  double ctrlWheelTurn_ = 0;        // a smooth wheel's turn not yet a whole notch
  void* engine_ = nullptr;          // the engine's own widget (a GtkWidget)
  unsigned long scrollSignal_ = 0;  // the connection to its "scroll-event"
  std::function<void(const std::string&)> onNavigating_;
  std::function<std::string(const std::string&)> localPageSource_;
};

}  // namespace vm::ui
