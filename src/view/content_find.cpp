/*
 * Links the find dialog, the page view and the whole-book search. RunFindCommand fills request_
 * through the FindWindow dialog and then marks the page or searches the book. It sets found_ so
 * FindNext has something to repeat. request_.position holds the last whole-book hit: it is reset
 * to -1 for a new find, and FindNext goes on from it when it is 1 or more. Both paths end in
 * HighlightInPage, whose focus says which mark is the hit.
 */
#include "view/content_find.h"

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "view/junk_filter.h"

namespace vm {

// Copies only the text and the three choices; request.position keeps its value.
bool ConfirmFind(const FindDialogState& state, FindRequest& request, UserPrompt& prompt) {
  if (state.text.empty()) {
    prompt.Ask(kFindNothingEntered, kFindTitle, PromptIcon::Information, PromptButtons::Ok);
    return false;
  }
  request.text = state.text;
  request.upward = state.upward;
  request.caseSensitive = state.caseSensitive;
  request.wholeBook = state.wholeBook;
  return true;
}

ContentFinder::ContentFinder(ReaderState& state, const ChapterTree& tree, PageStore& store, ReaderWindow& window,
                             PageNavigator& navigator, PageView& view, UserPrompt& prompt, FindWindow& findWindow)
    : state_(state),
      tree_(tree),
      store_(store),
      window_(window),
      navigator_(navigator),
      view_(view),
      prompt_(prompt),
      findWindow_(findWindow) {}

FindDialogState DialogStateOf(const FindRequest& request) {
  return FindDialogState{request.text, request.wholeBook, request.caseSensitive, request.upward};
}

// found_ is cleared before the dialog's answer is checked, so a cancelled dialog leaves "查找下一个"
// disabled.
void ContentFinder::RunFindCommand() {
  findWindow_.EnableFindNext(false);
  const bool confirmed = findWindow_.ShowFindDialog(request_);
  found_ = false;
  if (!confirmed || request_.text.empty()) return;
  if (request_.wholeBook) {
    // Dropping the last hit makes the new find start from the reading place.
    request_.position = -1;
    FindInBook();
  } else {
    FindInPage();
  }
  found_ = true;
  findWindow_.EnableFindNext(true);
}

// A whole-book find with no recorded hit starts again from the reading place.
void ContentFinder::FindNext() {
  if (!found_ || request_.text.empty()) return;
  if (request_.wholeBook)
    FindInBook(request_.position >= 1);
  else
    view_.ShowNextMark();
}

std::string NotInPageMessage(std::string_view text) { return "当前页没有找到“" + std::string(text) + "”"; }

void ContentFinder::HighlightInPage(const std::string& text, int focus) {
  if (text.empty()) {
    prompt_.Ask(kFindTextEmpty, kFindTextEmptyTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  view_.HighlightText(text, focus, request_.caseSensitive);
}

void ContentFinder::FindInPage() {
  HighlightInPage(request_.text);
  // HighlightInPage has already shown its message for an empty text, so a second message is
  // avoided.
  if (request_.text.empty()) return;
  // The page shows a double quote as a single one (see PageContentHtml).
  const std::string shown = TextReplace(navigator_.ShownText(), "\"", "'");
  // Counting up to the end of the shown text counts every occurrence; zero gets the not-found
  // message.
  if (OccurrencesBefore(shown, request_.text, static_cast<int64_t>(shown.size()), request_.caseSensitive) == 0)
    prompt_.Ask(NotInPageMessage(request_.text), kFindTitle, PromptIcon::Information, PromptButtons::Ok);
}

// The scope is rebuilt on each call from the current options: the conversion is adjusted to the
// text's script, and junk phrases are loaded only while the filter is on.
void ContentFinder::FindInBook(bool continuing) {
  const RenderOptions& options = navigator_.Options();
  FindScope scope{state_.novelText,
                  tree_,
                  ReadKey(state_.novelSettingsPath, keys::kNovelMethod, ""),
                  store_,
                  ConversionFor(options.conversion, options.script),
                  options.junkFilterOn ? LoadJunkPhrases(options.junkPhraseFile) : std::vector<std::string>{}};
  // From the last hit when F3 repeats the find; otherwise from the line at the top of the page.
  const bool goingOn = continuing && request_.position >= 1;
  int64_t place = goingOn ? request_.position : navigator_.ReadPlace();
  if (place < 1) place = PageStartOf(scope, window_.SelectedItem());
  // Last fallback: past the end for an upward find (a 1000-byte novel gives 1001), otherwise the
  // first byte.
  if (place < 1) place = request_.upward ? static_cast<int64_t>(state_.novelText.size()) + 1 : 1;
  const BookHit hit = FindFromPlace(scope, request_.text, place, request_.upward, request_.caseSensitive, goingOn);
  // A negative position means nothing was found; the selection and the page are not touched.
  if (hit.position < 0) {
    prompt_.Ask(kFindEnded, kFindTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  request_.position = hit.position;
  navigator_.ShowItemAt(hit.item, hit.position);

  // Which of the marks is the hit: the title's come first, then those of the text shown
  // before it. The page view says a double quote as a single one (see PageContentHtml).
  const int item = window_.SelectedItem();
  // An out-of-range selection counts as an empty title.
  const std::string title(item >= 0 && item < tree_.Count() ? tree_.Text(item) : std::string_view());
  const std::string shown = TextReplace(navigator_.ShownText(), "\"", "'");
  // Two occurrences in the title and three in the shown text before the hit's byte give focus 5.
  const int focus =
      OccurrencesBefore(title, request_.text, static_cast<int64_t>(title.size()), request_.caseSensitive) +
      OccurrencesBefore(shown, request_.text, static_cast<int64_t>(navigator_.ShownByteOf(hit.position)),
                        request_.caseSensitive);
  HighlightInPage(request_.text, focus);
}

// Only the flag and the menu item are reset; request_ keeps the last text for the dialog.
void ContentFinder::ForgetLastFind() {
  found_ = false;
  findWindow_.EnableFindNext(false);
}

}  // namespace vm
