#include "view/content_find.h"

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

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

void ContentFinder::RunFindCommand() {
  findWindow_.EnableFindNext(false);
  findWindow_.ShowFindDialog(request_);
  found_ = false;
  if (request_.text.empty()) return;
  if (request_.wholeBook) {
    request_.position = -1;
    FindInBook();
  } else {
    FindInPage();
  }
  found_ = true;
  findWindow_.EnableFindNext(true);
}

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
  if (request_.text.empty()) return;
  // The page shows a double quote as a single one (see PageContentHtml).
  const std::string shown = TextReplace(navigator_.ShownText(), "\"", "'");
  if (OccurrencesBefore(shown, request_.text, static_cast<int64_t>(shown.size()), request_.caseSensitive) == 0)
    prompt_.Ask(NotInPageMessage(request_.text), kFindTitle, PromptIcon::Information, PromptButtons::Ok);
}

void ContentFinder::FindInBook(bool continuing) {
  const int selected = window_.SelectedItem();
  const BookHit hit = FindInNovel(state_.novelText, tree_, selected, request_.text, request_.upward,
                                  request_.caseSensitive, continuing ? request_.position : -1);
  if (hit.position < 0) {
    prompt_.Ask(kFindEnded, kFindTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  request_.position = hit.position;
  if (hit.item >= 0) {
    window_.SelectItem(hit.item);
    navigator_.ShowSelectedPage();
  }

  // Which of the page's marks is the hit, and on which SubPage it stands.
  int focus = 0;
  const int item = window_.SelectedItem();
  if (hit.item >= 0 && item == hit.item && item >= 1) {
    const std::string method = ReadKey(state_.novelSettingsPath, keys::kNovelMethod, "");
    const PageCut cut = CutPage(tree_, item, state_.novelText, method, store_);
    const int64_t offset = hit.position - cut.textStart;
    if (cut.status == PageCut::Status::Ok && cut.textStart >= 1 && offset >= 0 &&
        offset < static_cast<int64_t>(cut.text.size())) {
      const SubPagePlace place = SubPageHolding(cut.text, offset);
      if (place.number > 1) navigator_.ShowSubPage(place.number);
      focus = OccurrencesBefore(std::string_view(cut.text).substr(place.start), request_.text,
                                offset - static_cast<int64_t>(place.start), request_.caseSensitive);
    }
  }
  HighlightInPage(request_.text, focus);
}

void ContentFinder::ForgetLastFind() {
  found_ = false;
  findWindow_.EnableFindNext(false);
}

}  // namespace vm
