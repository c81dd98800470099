#include "ui/web_page_view.h"

#include <dlfcn.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filesys.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <cstdlib>
#include <string_view>

#include "core/encoding.h"
#include "ui/wx_text.h"
#include "view/display_settings.h"
#include "view/script_text.h"
#include "window/main_window_lifecycle.h"

namespace vm::ui {

namespace {

// Stands in for a web page that cannot be loaded.
constexpr const char* kWelcomePage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>VelmoraTXT</title>"
    "<style>body{font-family:sans-serif;margin:2em;color:#333;background:#fdfdf6}"
    "h1{font-size:1.4em}</style></head><body>"
    "<h1>欢迎使用VelmoraTXT小说阅读器</h1>"
    "<p>请从“文件”菜单打开一部TXT小说开始阅读。</p>"
    "</body></html>";

std::string Utf8Of(const wxString& s) { return s.utf8_string(); }

// The name under which the page's scripts report the reader's scrolling.
constexpr const char* kPlaceHandler = "vmPlace";

bool IsLocalPath(const std::string& address) { return !address.empty() && address[0] == '/'; }

// A function of the toolkit (GTK, GDK, GObject) the process has loaded, or null.
template <typename F>
F ToolkitCall(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
// The engine's own widget inside `widget` (wx wraps it in containers of its own): the first
// descendant whose type is the engine's view, or null.
void* EngineWidget(void* widget) {
  static const auto typeName = ToolkitCall<const char* (*)(void*)>("g_type_name_from_instance");
  static const auto containerType = ToolkitCall<unsigned long (*)()>("gtk_container_get_type");
  static const auto isA = ToolkitCall<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  static const auto children = ToolkitCall<void* (*)(void*)>("gtk_container_get_children");
  static const auto freeList = ToolkitCall<void (*)(void*)>("g_list_free");
  if (!widget || !typeName || !containerType || !isA || !children || !freeList) return nullptr;
  const char* name = typeName(widget);
  if (name && std::string_view(name).starts_with("WebKitWebView")) return widget;
  if (!isA(widget, containerType())) return nullptr;
  struct List {  // GList
    void* data;
    List* next;
    List* prev;
  };
  List* list = static_cast<List*>(children(widget));
  void* found = nullptr;
  for (List* at = list; at && !found; at = at->next) found = EngineWidget(at->data);
  freeList(list);
  return found;
}
constexpr unsigned kGdkControlMask = 1u << 2;
constexpr int kGdkScrollUp = 0;
constexpr int kGdkScrollDown = 1;

}  // namespace

WebPageView::WebPageView(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  SetName("互联网浏览器1");
  web_ = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(web_, 1, wxEXPAND);
  SetSizer(sizer);
  web_->Bind(wxEVT_WEBVIEW_NAVIGATING, &WebPageView::OnNavigating, this);
  web_->Bind(wxEVT_WEBVIEW_LOADED, &WebPageView::OnLoaded, this);
  web_->Bind(wxEVT_WEBVIEW_ERROR, &WebPageView::OnError, this);
  web_->Bind(wxEVT_WEBVIEW_SCRIPT_RESULT, &WebPageView::OnScriptResult, this);
  // Ctrl+wheel is taken from the engine's widget before the engine scrolls with it. The
  // toolkit delivers it to the engine only (no wx event comes for it, and the engine keeps
  // it from its containers), so the engine widget's own signal is connected, with the few
  // calls taken from the toolkit the process has loaded.
  static const auto connect =
      ToolkitCall<unsigned long (*)(void*, const char*, void (*)(), void*, void*, int)>("g_signal_connect_data");
  engine_ = EngineWidget(web_->GetHandle());
  if (connect && engine_)
    scrollSignal_ =
        connect(engine_, "scroll-event", reinterpret_cast<void (*)()>(&WebPageView::OnEngineScroll), this, nullptr, 0);
  // No script message handler reports the reader's scrolling as it happens: registering one
  // leaves pages unfilled now and then. The place is read from the page when it is needed (a
  // display change, a bookmark, the close).
  placeMessages_ = false;
}

WebPageView::~WebPageView() {
  web_->Unbind(wxEVT_WEBVIEW_NAVIGATING, &WebPageView::OnNavigating, this);
  web_->Unbind(wxEVT_WEBVIEW_LOADED, &WebPageView::OnLoaded, this);
  web_->Unbind(wxEVT_WEBVIEW_ERROR, &WebPageView::OnError, this);
  web_->Unbind(wxEVT_WEBVIEW_SCRIPT_RESULT, &WebPageView::OnScriptResult, this);
  static const auto disconnect = ToolkitCall<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
  if (scrollSignal_ != 0 && disconnect) disconnect(engine_, scrollSignal_);
  web_->Unbind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WebPageView::OnScriptMessage, this);
}

void WebPageView::Navigate(const std::string& address) {
  navigated_ = true;
  ++navigations_;
  loadCompleted_ = false;
  showingLocalPage_ = false;
  localPagePending_ = false;
  fillings_.clear();
  highlighting_.clear();
  placing_.clear();
  speaking_.clear();
  wxString utf = Wx(address);
  requestedFile_ = IsLocalPath(address) ? utf : wxString();
  retriedCancelledLoad_ = false;
  requestedUrl_ = IsLocalPath(address) ? wxFileSystem::FileNameToURL(wxFileName(utf)) : utf;
  web_->LoadURL(requestedUrl_);
}

void WebPageView::ShowStartPage() { Navigate(StartPageAddress()); }

void WebPageView::SetElementHtml(const std::string& elementName, const std::string& html) {
  if (!navigated_) return;
  bool replaced = false;
  for (auto& filling : fillings_) {
    if (filling.first == elementName) {
      filling.second = html;
      replaced = true;
    }
  }
  if (!replaced) fillings_.emplace_back(elementName, html);
  if (loadCompleted_) RunScript(SetElementHtmlScript(elementName, html), false);
}

std::string WebPageView::GetSelectedText() {
  if (!navigated_) return {};
  return ReadText([](unsigned token) { return SelectedTextScript(token); });
}

void WebPageView::HighlightText(const std::string& text, int focus, bool caseSensitive) {
  if (!navigated_) return;
  highlighting_ = HighlightScript(text, focus, caseSensitive);
  if (loadCompleted_) RunScript(highlighting_, false);
}

void WebPageView::ScrollToTextOffset(int offset) {
  if (!navigated_) return;
  placing_ = ScrollToTextOffsetScript(offset);
  if (loadCompleted_) RunScript(placing_, false);
}

void WebPageView::MarkSpokenText(int begin, int end) {
  if (!navigated_) return;
  speaking_ = MarkSpokenTextScript(begin, end);
  if (loadCompleted_ && !showingLocalPage_) RunScript(speaking_, false);
}

int WebPageView::TopTextOffset() {
  if (!navigated_ || !loadCompleted_ || showingLocalPage_) return -1;
  std::string text = ReadText([](unsigned token) { return TopTextOffsetScript(token); });
  if (text.empty()) return -1;
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void WebPageView::OnScriptMessage(wxWebViewEvent& event) {
  if (event.GetString().empty()) return;
  // "navigation:offset"; a report from a page since replaced is no place of the page shown.
  std::string message = Utf8Of(event.GetString());
  size_t colon = message.find(':');
  if (colon == std::string::npos) return;
  unsigned long navigation = std::strtoul(message.substr(0, colon).c_str(), nullptr, 10);
  long offset = std::strtol(message.c_str() + colon + 1, nullptr, 10);
  if (navigation != navigations_ || showingLocalPage_ || offset < 0) return;
  if (onScrolled_) onScrolled_(static_cast<int>(offset));
}

int WebPageView::OnEngineScroll(void* /*widget*/, void* event, void* view) {
  return static_cast<WebPageView*>(view)->TakeCtrlWheel(event) ? 1 : 0;
}

bool WebPageView::TakeCtrlWheel(const void* event) {
  static const auto getState = ToolkitCall<int (*)(const void*, unsigned*)>("gdk_event_get_state");
  static const auto getDirection = ToolkitCall<int (*)(const void*, int*)>("gdk_event_get_scroll_direction");
  static const auto getDeltas = ToolkitCall<int (*)(const void*, double*, double*)>("gdk_event_get_scroll_deltas");
  unsigned state = 0;
  if (!onCtrlWheel_ || !getState || !getState(event, &state) || (state & kGdkControlMask) == 0) {
    ctrlWheelTurn_ = 0;
    return false;
  }
  // The zoom lays the page out again, which runs scripts and lets events run: it is done
  // after the engine's handler has returned, not inside it.
  auto zoom = [this](bool up) {
    CallAfter([this, up] {
      if (onCtrlWheel_) onCtrlWheel_(up);
    });
  };
  int direction = 0;
  if (getDirection && getDirection(event, &direction)) {
    if (direction == kGdkScrollUp || direction == kGdkScrollDown) zoom(direction == kGdkScrollUp);
    return direction == kGdkScrollUp || direction == kGdkScrollDown;
  }
  // A smooth wheel (a touchpad) reports a notch in several small turns.
  double dx = 0, dy = 0;
  if (!getDeltas || !getDeltas(event, &dx, &dy)) return false;
  ctrlWheelTurn_ += dy;
  for (; ctrlWheelTurn_ <= -1.0; ctrlWheelTurn_ += 1.0) zoom(true);
  for (; ctrlWheelTurn_ >= 1.0; ctrlWheelTurn_ -= 1.0) zoom(false);
  return true;
}

void WebPageView::ShowNextMark() {
  if (navigated_ && loadCompleted_) RunScript(NextMarkScript(), false);
}

std::string WebPageView::ElementHtml(const std::string& elementName) {
  return ReadText([&](unsigned token) { return ElementHtmlScript(elementName, token); });
}

std::string WebPageView::ComputedStyle(const std::string& elementName, const std::string& property) {
  return ReadText([&](unsigned token) { return ComputedStyleScript(elementName, property, token); });
}

std::string WebPageView::RunScript(const std::string& scriptUtf8, bool needResult) {
  // The waiting call runs the event loop until a result comes. Started again from an event
  // handled meanwhile, it would end the outer wait with its own result and leave the outer
  // result to arrive later, possibly at a destroyed view. So scripts never nest: one asked
  // for meanwhile runs after the outer one, unless a newer navigation made it stale; a
  // nested read gets nothing.
  if (abandoned_) return {};
  if (scriptDepth_ > 0) {
    if (!needResult) deferredScripts_.emplace_back(navigations_, scriptUtf8);
    return {};
  }
  // The wait would let the toolkit finish a window already destroyed (it deletes such windows
  // when it is idle, and it is idle during the wait): this view would be gone when the script
  // returns. A window on its way out shows nothing more.
  if (wxTheApp && wxTheApp->IsScheduledForDestruction(wxGetTopLevelParent(this))) return {};
  std::string text = RunScriptNow(scriptUtf8);
  while (!deferredScripts_.empty()) {
    auto [navigation, script] = deferredScripts_.front();
    deferredScripts_.erase(deferredScripts_.begin());
    if (navigation == navigations_) RunScriptNow(script);
  }
  return text;
}

std::string WebPageView::RunScriptNow(const std::string& scriptUtf8) {
  ++scriptDepth_;
  std::string text;
  if (waitLimit_) {
    text = RunScriptWithin(scriptUtf8, *waitLimit_);
  } else {
    wxString result;
    if (web_->RunScript(wxString::FromUTF8(scriptUtf8), &result)) text = Utf8Of(result);
  }
  --scriptDepth_;
  return text;
}

std::string WebPageView::RunScriptWithin(const std::string& scriptUtf8, std::chrono::milliseconds limit) {
  // The toolkit's own wait has no end: it runs events until the engine answers.
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop) return {};
  const uintptr_t call = ++boundedCalls_;
  boundedResult_.reset();
  web_->RunScriptAsync(wxString::FromUTF8(scriptUtf8), reinterpret_cast<void*>(call));
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!boundedResult_ && !abandoned_ && std::chrono::steady_clock::now() < deadline) loop->DispatchTimeout(10);
  std::string text = boundedResult_.value_or(std::string());
  boundedResult_.reset();
  ++boundedCalls_;  // an answer that comes later belongs to no wait
  return text;
}

void WebPageView::OnScriptResult(wxWebViewEvent& event) {
  if (reinterpret_cast<uintptr_t>(event.GetClientData()) != boundedCalls_ || boundedCalls_ == 0) return;
  boundedResult_ = event.IsError() ? std::string() : Utf8Of(event.GetString());
}

std::string WebPageView::ReadText(const std::function<std::string(unsigned)>& script) {
  // The engine bridge may answer a waiting call with the result of the call before it; the
  // same script asked again then brings its own result.
  constexpr int kAttempts = 4;
  unsigned token = ++readToken_;
  std::string text = script(token);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (scriptDepth_ > 0) break;
    if (auto result = ScriptResultText(RunScript(text, true), token)) return Utf8ToGb(*result);
  }
  return {};
}

void WebPageView::ScrollOneScreen(bool down) {
  if (navigated_)
    RunScript(down ? "window.scrollBy(0,window.innerHeight);" : "window.scrollBy(0,-window.innerHeight);", false);
}

void WebPageView::RunFillings() {
  // A script lets events run, and one of them may fill or navigate anew: the loop works on
  // a copy, and stops once another page is on its way.
  const auto fillings = fillings_;
  const std::string highlighting = highlighting_;
  const std::string placing = placing_;
  const std::string speaking = speaking_;
  const auto navigation = navigations_;
  // The measure sits beside "css.css", one folder above the template's page, as that one.
  if (!showingLocalPage_)
    RunScript(
        "(function(){if(document.getElementById('VelmoraMeasure'))return;"
        "var l=document.createElement('link');l.id='VelmoraMeasure';l.rel='stylesheet';l.type='text/css';"
        "l.href='../" +
            std::string(kMeasureStylesheetFileName) + "?" + std::to_string(generatedFilesVersion_) +
            "';(document.head||document.documentElement).appendChild(l);})();",
        false);
  for (const auto& [name, html] : fillings) {
    if (navigation != navigations_) return;
    RunScript(SetElementHtmlScript(name, html), false);
  }
  if (!placing.empty() && navigation == navigations_) RunScript(placing, false);
  if (!highlighting.empty() && navigation == navigations_) RunScript(highlighting, false);
  if (!speaking.empty() && navigation == navigations_) RunScript(speaking, false);
  if (placeMessages_ && navigation == navigations_)
    RunScript(WatchPlaceScript(kPlaceHandler, static_cast<unsigned>(navigation)), false);
}

void WebPageView::OnNavigating(wxWebViewEvent& event) {
  if (onNavigating_ && !showingLocalPage_) onNavigating_(Utf8ToGb(Utf8Of(event.GetURL())));
  event.Skip();
}

void WebPageView::OnLoaded(wxWebViewEvent& event) {
  // The engine also reports the end of the load that failed; only the local page's own
  // load completes it then. Its own error page for that address may still come after the
  // local page and take its place: the local page goes back in.
  // Each such report is the end of one of the engine's own loads, so this cannot repeat
  // itself: the local page's load is never reported under the failed address.
  if (showingLocalPage_ && event.GetURL() == failedUrl_) {
    if (web_->GetCurrentURL() == failedUrl_) {
      CallAfter([this, navigation = navigations_] {
        if (navigation == navigations_ && showingLocalPage_ && web_->GetCurrentURL() == failedUrl_) SetLocalPage();
      });
    }
    return;
  }
  // A late report about another web address (the engine's own page for an earlier failure)
  // does not complete the page asked for. Neither does a late report of a document that is
  // no file while a file was asked for: the engine's first empty document ("about:blank")
  // may report its end after the first pages were asked for, and the fillings and the
  // scrolling would go into it while the template was still on its way.
  if (!showingLocalPage_ &&
      (requestedFile_.empty() ? event.GetURL() != requestedUrl_ : !event.GetURL().StartsWith("file:")))
    return;
  // Only the document asked for is reloaded: a reload of an earlier one still finishing
  // would cut the asked one short. The need ends only with the end of the reload of the page
  // asked for last: a page asked for after a reload was started cuts that reload short, and
  // is reloaded in its turn.
  if (reloadWithoutCache_ && !showingLocalPage_ && event.GetURL() == requestedUrl_) {
    if (reloadedNavigation_ != navigations_) {
      // The fillings wait for the reloaded document. The engine ignores a reload asked for
      // while it reports the end of a load; a newer page asked for meanwhile (laying a page
      // out lets events run) is reloaded when its own load ends.
      CallAfter([this, navigation = navigations_] {
        if (navigation != navigations_ || showingLocalPage_ || reloadedNavigation_ == navigation) return;
        reloadedNavigation_ = navigation;
        web_->Reload(wxWEBVIEW_RELOAD_NO_CACHE);
      });
      return;
    }
    reloadWithoutCache_ = false;
  }
  loadCompleted_ = true;
  if (!showingLocalPage_) RunFillings();
  event.Skip();
}

void WebPageView::OnError(wxWebViewEvent& event) {
  // A load cut short by the next Navigate is no failure, and neither is a late report about
  // an earlier address (an unreachable start page may fail after the first chapter was asked
  // for): only the document asked for last may be replaced by the local page.
  if (event.GetURL() != requestedUrl_) return;
  if (event.GetInt() == wxWEBVIEW_NAV_ERR_USER_CANCELLED) {
    // A web page cut short by the engine itself (its page for an earlier failure loading
    // late), not by a newer Navigate of ours: it is asked for once more. The template is
    // asked for again at every page turn anyway.
    if (!requestedFile_.empty()) return;
    CallAfter([this, navigation = navigations_] {
      if (navigation == navigations_ && !loadCompleted_ && !showingLocalPage_ && !localPagePending_ &&
          !retriedCancelledLoad_) {
        retriedCancelledLoad_ = true;
        web_->LoadURL(requestedUrl_);
      }
    });
    return;
  }
  // The template is loaded afresh for every page, so quick page turns cut its loads short,
  // and the engine reports some of those as failures of the very address asked for last. A
  // template that is there is no failure: the load asked for last fills it.
  if (!requestedFile_.empty() && wxFileExists(requestedFile_)) return;
  // The engine's own error page may fail in turn; one local page is enough.
  if (localPagePending_ || showingLocalPage_) return;
  localPagePending_ = true;
  failedUrl_ = event.GetURL();
  // After this handler the engine starts loading its own error page; the local page must
  // come after it, or the error page would replace it.
  CallAfter([this, navigation = navigations_] {
    if (navigation == navigations_) ShowLocalPage();
  });
}

void WebPageView::ShowLocalPage() {
  localPagePending_ = false;
  showingLocalPage_ = true;
  ++localPagesShown_;
  SetLocalPage();
}

void WebPageView::SetLocalPage() {
  loadCompleted_ = false;
  std::string page = localPageSource_ ? localPageSource_(Utf8ToGb(Utf8Of(requestedUrl_))) : std::string();
  web_->SetPage(page.empty() ? Wx(kWelcomePage) : Wx(page), "");
}

}  // namespace vm::ui
