#include "view/page_navigation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/encoding.h"
#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "view/find_in_book.h"

namespace vm {
namespace {

constexpr const char* kNoNovelOpen = "还没有打开小说！";
constexpr const char* kStoreNotOpen = "本次需要进行数据库操作，而所用到的数据库未打开或打开失败！";
constexpr const char* kAtFirstPage = "已经到第一页了";
constexpr const char* kAtLastPage = "已经是最后一页了";
constexpr const char* kPrefaceRoot = "序";
constexpr const char* kNovelNameLabel = "小说名：";
constexpr const char* kLengthLabel = "字数：";
constexpr const char* kProgressLabel = "进度：";
constexpr const char* kLinesLabel = "Line:";
constexpr const char* kCharsLabel = "Num:";
constexpr const char* kCaptionSeparator = " - ";
constexpr const char* kCaptionProgram = "VelmoraTXT小说阅读器 v";
constexpr double kVersion = 4.012;
constexpr const char* kNextAddress = "GotoNext";
constexpr const char* kPreviousAddress = "GotoPrio";
constexpr const char* kSubPageMarker = "?P=";

bool IsRoot(const ChapterTree& tree, int item) { return tree.Item(item).parent == kNoParent; }

bool IsBlankOrBreakAt(std::string_view text, size_t i) {
  return text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' || text.substr(i, 2) == "　";
}

std::string_view WithoutBlanksAndBreaks(std::string_view text) {
  while (!text.empty() && IsBlankOrBreakAt(text, 0)) text.remove_prefix(text[0] == '\xA1' ? 2 : 1);
  return text;
}

// A page that holds its heading line and nothing else (a volume heading followed at once by
// its first chapter) has nothing to read.
bool HoldsOnlyHeading(std::string_view page, std::string_view heading) {
  page = WithoutBlanksAndBreaks(page);
  if (!heading.empty() && page.substr(0, heading.size()) == heading) page.remove_prefix(heading.size());
  return WithoutBlanksAndBreaks(page).empty();
}

PageCut ReadStoredPage(const ChapterTree& tree, int item, PageStore& store) {
  PageCut cut;
  if (!store.IsPageStoreOpen()) {
    cut.status = PageCut::Status::StoreClosed;
    return cut;
  }
  store.GoToRecord(item);
  cut.status = PageCut::Status::Ok;
  cut.title = store.ReadTitle();
  cut.text = store.ReadContent();
  cut.position = tree.Item(item).position;
  cut.textStart = cut.position;
  return cut;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes carry UTF-8 bytes; the rest of the address is already GB18030.
std::string DecodePercentEscapes(std::string_view s) {
  std::string out, escaped;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      escaped += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
      continue;
    }
    if (!escaped.empty()) {
      out += Utf8ToGb(escaped);
      escaped.clear();
    }
    out += s[i];
  }
  if (!escaped.empty()) out += Utf8ToGb(escaped);
  return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && TextToLower(s.substr(0, prefix.size())) == prefix;
}

// "http:", "about:" and the like; a drive letter ("C:") is no scheme.
bool HasUrlScheme(std::string_view s) {
  size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(s[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = s[i];
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

PageSource PageSourceOf(const ChapterTree& tree, int item, size_t novelLength, std::string_view method) {
  PageSource source;
  if (item < 1 || item >= tree.Count()) return source;
  if (method == keys::kMethodBySize || (tree.Item(item).parent == 0 && tree.Item(0).text == kPrefaceRoot)) {
    source.kind = PageSource::Kind::Store;
    return source;
  }
  source.kind = PageSource::Kind::Text;
  const int64_t length = static_cast<int64_t>(novelLength);
  const int64_t first = item == 1 ? 1 : tree.Item(item).position;
  const int64_t end = item == tree.Count() - 1 ? length + 1 : std::min(tree.Item(item + 1).position, length + 1);
  // An item without a position (a tree not built from this text) shows nothing.
  if (first >= 1 && first < end) {
    source.first = first;
    source.end = end;
  }
  return source;
}

PageCut CutPage(const ChapterTree& tree, int item, std::string_view novelText, std::string_view method,
                PageStore& store) {
  PageCut cut;
  const PageSource source = PageSourceOf(tree, item, novelText.size(), method);
  if (source.kind == PageSource::Kind::None) return cut;
  if (source.kind == PageSource::Kind::Store) return ReadStoredPage(tree, item, store);
  cut.status = PageCut::Status::Ok;
  cut.title = tree.Item(item).text;
  cut.position = tree.Item(item).position;
  if (source.first < source.end) {
    cut.textStart = source.first;
    cut.text = std::string(
        novelText.substr(static_cast<size_t>(source.first - 1), static_cast<size_t>(source.end - source.first)));
  }
  return cut;
}

std::string ProgressText(int64_t position, size_t novelLength) {
  double percent = 0;
  if (position > 0 && novelLength > 0)
    percent = RoundReal(static_cast<double>(position) * 100.0 / static_cast<double>(novelLength), 2);
  return std::string(kProgressLabel) + NumberToText(percent) + "%";
}

std::string CaptionText(std::string_view title, std::string_view parentText, std::string_view novelName) {
  std::string caption(title);
  caption += kCaptionSeparator;
  caption += parentText;
  caption += kCaptionSeparator;
  caption += novelName;
  caption += kCaptionSeparator;
  caption += kCaptionProgram;
  caption += NumberToText(kVersion);
  return caption;
}

std::string NovelPathFromAddress(std::string_view address) {
  if (StartsWithNoCase(address, "file:")) {
    std::string_view rest = address.substr(5);
    if (rest.substr(0, 2) == "//") {
      rest.remove_prefix(2);
      size_t slash = rest.find('/');
      if (slash == std::string_view::npos) return {};
      std::string_view host = rest.substr(0, slash);
      if (!host.empty() && TextToLower(host) != "localhost") return {};
      rest.remove_prefix(slash);
    }
    return DecodePercentEscapes(rest);
  }
  if (HasUrlScheme(address)) return {};
  return std::string(address);
}

PageNavigator::PageNavigator(ReaderState& state, const ChapterTree& tree, PageStore& store, PageView& view,
                             ReaderWindow& window, UserPrompt& prompt, TimerPort& timers, EventPump& pump,
                             RenderOptions& options)
    : state_(state),
      tree_(tree),
      store_(store),
      view_(view),
      window_(window),
      prompt_(prompt),
      timers_(timers),
      pump_(pump),
      options_(options) {}

void PageNavigator::ShowSelectedPage() {
  if (tree_.Count() == 0) {
    landing_ = 0;
    prompt_.Ask(kNoNovelOpen, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  ++showings_;
  view_.Navigate(state_.program.templateFile);
  int item = window_.SelectedItem();
  if (item >= 0 && item < tree_.Count() && IsRoot(tree_, item)) {
    window_.ExpandItem(item);
    // A root without a page of its own ("正文", "序", a volume that holds only its heading)
    // shows its first chapter rather than an empty template.
    if (!HasOwnPage(item) && item + 1 < tree_.Count() && tree_.Item(item + 1).parent == item) {
      window_.SelectItem(item + 1);
      ShowSelectedPage();
      return;
    }
  }
  const int64_t target = std::exchange(landing_, 0);
  shownItem_ = -1;
  place_ = 0;
  if (item < 1 || item >= tree_.Count()) return;
  window_.SetItemImages(item, kReadImage, kReadSelectedImage);

  PageCut cut = CutPage(tree_, item, state_.novelText, NovelMethod(), store_);
  if (cut.status == PageCut::Status::StoreClosed) {
    prompt_.Ask(kStoreNotOpen, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  window_.SetStatusText(kPaneNovelName, kNovelNameLabel + state_.program.novelName);
  window_.SetStatusText(kPaneLength, kLengthLabel + NumberToText(static_cast<int64_t>(state_.novelText.size() / 2)) +
                                         state_.encodingStatus);
  // A superseded page belongs to a novel no longer open: its tree item may be gone, and its
  // number must not become the reading position of the novel that replaced it.
  if (!RenderAt(cut.text, 0, cut.textStart)) return;
  shownItem_ = item;
  pageStart_ = cut.textStart;
  const int64_t offset = target - cut.textStart;
  const bool inPage = target > 0 && cut.textStart > 0 && offset >= 0 && offset < static_cast<int64_t>(cut.text.size());
  // A long page was cut into SubPages: the place lies on one of them.
  if (inPage) {
    const SubPagePlace spot = SubPageHolding(cut.text, offset);
    if (spot.number > 1 && !ShowSubPage(spot.number)) return;
  }
  int parent = tree_.Item(item).parent;
  window_.SetCaption(
      CaptionText(cut.title, parent == kNoParent ? std::string() : tree_.Item(parent).text, state_.program.novelName));
  if (inPage) {
    view_.ScrollToTextOffset(places_.TextOffsetOf(target));
    place_ = target;
  } else {
    place_ = places_.base();
  }
  WritePlace(false);
  PageShown();
}

void PageNavigator::WritePlace(bool now) {
  if (shownItem_ < 1) return;
  // "进度" is where the reader is, not where the chapter begins: inside a long chapter the two
  // lie far apart.
  window_.SetStatusText(kPaneProgress, ProgressText(place_ > 0 ? place_ : pageStart_, state_.novelText.size()));
  // The item and the byte are one place, written in one write of the file: a kill between
  // two writes would leave a new item beside an old byte. Turning pages must never wait for
  // the disk: the place is written a moment later on another thread, and whatever reads it
  // meanwhile is given the new value.
  std::vector<SettingChange> place{{keys::kReadingPosition.key, NumberToText(shownItem_)}};
  if (place_ > 0) place.push_back({keys::kReadingByte.key, NumberToText(place_)});
  auto write = now ? WriteSettings : WriteSettingsLater;
  write(state_.novelSettingsPath, keys::kReadingPosition.section, place);
}

void PageNavigator::LetPlaceFollowNewSplit() {
  if (shownItem_ < 1) return;
  ReadPlace();
  if (place_ < 1) return;
  // The item's number means nothing in the tree to come: only the byte is kept, and the
  // landing finds the item that holds it.
  WriteSettings(state_.novelSettingsPath, keys::kReadingPosition.section,
                {SettingChange{keys::kReadingPosition.key, std::nullopt},
                 SettingChange{keys::kReadingByte.key, NumberToText(place_)}});
}

void PageNavigator::OnPageScrolled(int textOffset) {
  if (shownItem_ < 1 || shownItem_ != window_.SelectedItem() || textOffset < 0) return;
  const int64_t place = places_.NovelPositionAt(textOffset);
  if (place <= 0 || place == place_) return;
  place_ = place;
  WritePlace(false);
}

bool PageNavigator::ShowPlace(int64_t position) {
  const int item = ItemHoldingPlace(tree_, position, state_.novelText.size());
  if (item < 1) return false;
  ShowItemAt(item, position);
  return true;
}

void PageNavigator::ShowItemAt(int item, int64_t position) {
  window_.SelectItem(item);
  landing_ = position;
  ShowSelectedPage();
}

size_t PageNavigator::ShownByteOf(int64_t position) const {
  return ByteAtTextOffset(shownText_, places_.TextOffsetOf(position));
}

void PageNavigator::ShowSamePlace() {
  landing_ = ReadPlace();
  ShowSelectedPage();
}

int64_t PageNavigator::ReadPlace() {
  if (shownItem_ < 1 || shownItem_ != window_.SelectedItem()) return 0;
  const int offset = view_.TopTextOffset();
  if (offset >= 0) place_ = places_.NovelPositionAt(offset);
  return place_;
}

void PageNavigator::KeepPlace() {
  ReadPlace();
  WritePlace(true);
}

bool PageNavigator::HasOwnPage(int item) {
  if (item < 1) return false;
  const PageCut cut = CutPage(tree_, item, state_.novelText, NovelMethod(), store_);
  return !cut.text.empty() && !(IsRoot(tree_, item) && HoldsOnlyHeading(cut.text, tree_.Text(item)));
}

const std::string& PageNavigator::NovelMethod() {
  // The tree in view was split by the method the novel's settings held when it was loaded,
  // so the method is read once per load (the tree is cleared by every load) instead of from
  // the disk at every page turn.
  if (!methodKnown_ || methodClearCount_ != tree_.ClearCount() || methodFile_ != state_.novelSettingsPath) {
    method_ = ReadKey(state_.novelSettingsPath, keys::kNovelMethod, "");
    methodFile_ = state_.novelSettingsPath;
    methodClearCount_ = tree_.ClearCount();
    methodKnown_ = true;
  }
  return method_;
}

bool PageNavigator::RenderPage(std::string_view pageText, int subPage) { return RenderAt(pageText, subPage, 0); }

bool PageNavigator::RenderAt(std::string_view pageText, int subPage, int64_t base) {
  const uint64_t showing = showings_;
  int item = window_.SelectedItem();
  std::string itemText = item >= 0 && item < tree_.Count() ? std::string(tree_.Text(item)) : std::string();
  if (options_.conversion != ConversionMode::Unchanged && (!scriptKnown_ || scriptClearCount_ != tree_.ClearCount())) {
    // Judged once per opened novel: every opening clears the tree.
    options_.script = JudgeScript(state_.novelText);
    scriptClearCount_ = tree_.ClearCount();
    scriptKnown_ = true;
  }
  BuiltPage page = BuildPage(pageText, subPage, item, itemText, options_, store_, state_.program, pump_);
  if (page.cancelled || showing != showings_) return false;
  window_.SetStatusText(kPaneLines, kLinesLabel + NumberToText(page.lineCount));
  window_.SetStatusText(kPaneChars, kCharsLabel + NumberToText(page.displayChars));
  WritePageToView(view_, itemText, page.text);
  places_ = base > 0 ? PagePlaces(page.text, page.origin, base) : PagePlaces();
  shownText_ = page.text.substr(0, SubPageBarStart(page.text));
  shownHasSubPages_ = shownText_.size() < page.text.size();
  return true;
}

bool PageNavigator::ShowNextPart() {
  const int item = window_.SelectedItem();
  if (shownItem_ < 1 || item != shownItem_) return false;
  // The first SubPage of a long page is shown as number 0.
  const int subPage = std::max(state_.program.subPage, 1);
  if (shownHasSubPages_ && subPage < state_.program.subPageCount) return ShowSubPage(subPage + 1);
  if (item + 1 >= tree_.Count()) return false;
  window_.SelectItem(item + 1);
  ShowSelectedPage();
  return window_.SelectedItem() > item && shownItem_ > item;
}

int64_t PageNavigator::SubPageBase(int item, int subPage) {
  // The SubPages of a page are its consecutive pieces: SubPage n begins after the bytes of
  // the pieces before it.
  if (item != shownItem_ || pageStart_ <= 0) return 0;
  const int64_t keep = store_.CurrentRecordNumber();
  int64_t base = pageStart_;
  store_.GoToFirstRecord();
  if (store_.FindNextRecord(IndexIsSelectedItem(item)) && store_.FindNextRecord(TitleIs("1"))) {
    const int64_t first = store_.CurrentRecordNumber();
    for (int n = 1; n < subPage; ++n) {
      store_.GoToRecord(first + n - 1);
      base += static_cast<int64_t>(store_.ReadContent().size());
    }
  }
  store_.GoToRecord(keep);
  return base;
}

bool PageNavigator::ShowSubPage(int subPage) {
  store_.GoToFirstRecord();
  if (!store_.FindNextRecord(IndexIsSelectedItem(window_.SelectedItem()))) return false;
  if (!store_.FindNextRecord(TitleIs(NumberToText(subPage)))) return false;
  const int64_t record = store_.CurrentRecordNumber();
  const int64_t base = SubPageBase(window_.SelectedItem(), subPage);
  store_.GoToRecord(record);
  state_.program.subPage = subPage;
  view_.Navigate(state_.program.templateFile);
  if (!RenderAt(store_.ReadContent(), subPage, base)) return false;
  place_ = places_.base();
  WritePlace(false);
  PageShown();
  return true;
}

void PageNavigator::ShowPreviousPage() {
  // Without a novel there is no first or last page: only "no novel" is said.
  if (tree_.Count() == 0) return ShowSelectedPage();
  int item = window_.SelectedItem();
  // The root before item 1 has no page of its own: item 1 is the first page.
  if (item <= 1) {
    prompt_.Ask(kAtFirstPage, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    if (item >= 0) window_.SelectItem(item);
  } else {
    // A root that would only show the chapter turned back from is passed over.
    int previous = item - 1;
    while (previous > 1 && IsRoot(tree_, previous) && !HasOwnPage(previous)) --previous;
    window_.SelectItem(previous);
  }
  ShowSelectedPage();
}

void PageNavigator::ShowNextPage() {
  if (tree_.Count() == 0) return ShowSelectedPage();
  int item = window_.SelectedItem();
  if (item == tree_.Count() - 1) {
    prompt_.Ask(kAtLastPage, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    if (item >= 0) window_.SelectItem(item);
  } else {
    window_.SelectItem(item < 0 ? 0 : item + 1);
  }
  ShowSelectedPage();
}

void PageNavigator::ReturnToReadingPosition() { GoToStoredPlace(false); }

void PageNavigator::LandOnText() {
  if (tree_.Count() < 2) return;
  for (int i = 0; i < tree_.Count(); ++i)
    if (IsRoot(tree_, i)) window_.ExpandItem(i);
  GoToStoredPlace(true);
}

void PageNavigator::GoToStoredPlace(bool orFirstPage) {
  int n = TextToInteger(ReadKey(state_.novelSettingsPath, keys::kReadingPosition, ""));
  const bool named = n > 0 && n < tree_.Count();
  const int64_t byte = TextToInteger(ReadKey(state_.novelSettingsPath, keys::kReadingByte, ""));
  const int holding = ItemHoldingPlace(tree_, byte, state_.novelText.size());
  if (!named && !(orFirstPage || holding >= 1)) return;
  // The two are written together, so they disagree only in a file edited by hand: the item
  // then stands, shown from its start, since the byte lies on another page. A byte alone (the
  // item forgotten for a new split) lands on the item that holds it.
  const bool byteInItem = named && holding >= 1 && tree_.Item(n).position == tree_.Item(holding).position;
  int item = named ? n : (holding >= 1 ? holding : 1);
  window_.SelectItem(item);
  landing_ = byteInItem || (!named && holding >= 1) ? byte : 0;
  ShowSelectedPage();
}

void PageNavigator::HandleViewNavigation(std::string_view address) {
  if (TextToLower(TextRight(address, 4)) == ".txt") {
    std::string path = NovelPathFromAddress(address);
    if (path.empty()) return;
    window_.OpenNovel(path);
    view_.Navigate(state_.program.templateFile);
    return;
  }
  std::string last = TextRight(address, 8);
  if (last == kNextAddress) {
    QueueTurn(PageTimer::Next);
  } else if (last == kPreviousAddress) {
    QueueTurn(PageTimer::Previous);
  } else if (int at = TextFind(last, kSubPageMarker); at > 0) {
    std::vector<std::string> parts = TextSplit(last.substr(static_cast<size_t>(at)), "=");
    if (parts.size() != 2 || parts[0] != "P") return;
    store_.GoToFirstRecord();
    if (!store_.FindNextRecord(IndexIsSelectedItem(window_.SelectedItem()))) return;
    if (!store_.FindNextRecord(TitleIs(parts[1]))) return;
    state_.program.subPage = TextToInteger(parts[1]);
    pendingSubPageRecord_ = store_.CurrentRecordNumber();
    timers_.StartOneShot(PageTimer::SubPage, kPageTimerDelayMs);
  }
}

void PageNavigator::QueueTurn(PageTimer turn) {
  queuedTurns_.push_back(turn);
  // A press during the delay must not start it again: the delay would never end while the
  // reader keeps pressing, and all those presses would turn one page.
  if (turnDelayRunning_ || turning_) return;
  turnDelayRunning_ = true;
  timers_.StartOneShot(turn, kPageTimerDelayMs);
}

void PageNavigator::RunQueuedTurns() {
  turnDelayRunning_ = false;
  if (turning_) return;  // the loop below is running further up: it takes the new ones
  turning_ = true;
  while (!queuedTurns_.empty()) {
    const PageTimer turn = queuedTurns_.front();
    queuedTurns_.pop_front();
    const int before = window_.SelectedItem();
    const bool atEnd = tree_.Count() == 0 || (turn == PageTimer::Next ? before == tree_.Count() - 1 : before <= 1);
    turn == PageTimer::Next ? ShowNextPage() : ShowPreviousPage();
    // At the end of the book the message is said once, not once for every press still waiting.
    if (atEnd) std::erase(queuedTurns_, turn);
  }
  turning_ = false;
}

void PageNavigator::OnTimerFired(PageTimer timer) {
  switch (timer) {
    case PageTimer::Previous:
    case PageTimer::Next:
      if (queuedTurns_.empty()) {
        turnDelayRunning_ = false;
        timer == PageTimer::Next ? ShowNextPage() : ShowPreviousPage();
      } else {
        RunQueuedTurns();
      }
      break;
    case PageTimer::SubPage: {
      // The link itself loaded the template with "?P=n"; the filling goes into a fresh
      // load of the template made by the program, as with the other page commands.
      ++showings_;
      const int64_t base = SubPageBase(window_.SelectedItem(), state_.program.subPage);
      store_.GoToRecord(pendingSubPageRecord_);
      view_.Navigate(state_.program.templateFile);
      if (RenderAt(store_.ReadContent(), state_.program.subPage, base)) {
        place_ = places_.base();
        WritePlace(false);
        PageShown();
      }
      break;
    }
  }
}

void PageNavigator::OnDownloadBegin() { window_.ShowProgressBar(true); }
void PageNavigator::OnDownloadComplete() { window_.ShowProgressBar(false); }

void PageNavigator::OnProgressChange(double progress, double maximum) {
  if (maximum == 0) return;
  double x = progress * 100.0 / maximum;
  if (std::fabs(x) < 1e-7) {
    window_.SetProgressBarPosition(0);
  } else if (x > 0 && x <= 100) {
    window_.SetProgressBarPosition(static_cast<int>(x));
  }
}

void PageNavigator::OnStatusTextChange(const std::string& text) { window_.SetDebugAddressText(text); }
void PageNavigator::ScrollOneScreen(bool down) { window_.SendPageKey(down); }

void PageNavigator::ChooseConversion(ConversionMode mode) {
  options_.conversion = mode;
  // The choice is kept either way, so it takes effect once the library is installed.
  if (mode != ConversionMode::Unchanged && !ConversionLibraryError().empty())
    prompt_.Ask(kNoConversionMessage, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
  const bool converting = ChooseConversionMode(state_.paths.configFile, mode);
  // The page on display changes at once, back to the novel's own characters too; without a
  // page "no novel" is said for a converting choice only.
  if (shownItem_ >= 1 || converting) ShowSamePlace();
}

bool PageNavigator::ToggleJunkFilter() {
  options_.junkFilterOn = !options_.junkFilterOn;
  if (shownItem_ >= 1) ShowSamePlace();
  return options_.junkFilterOn;
}

}  // namespace vm
