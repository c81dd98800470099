/*
 * Wires the reading widgets (chapter tree, page strip, web view, status bar, frame) to a
 * PageNavigator. Widget events become navigator calls, and the navigator's requests for selection,
 * status text, captions, progress, key presses, novel openings and one-shot timers come back
 * through this object's methods. A flag keeps a selection made by the navigator from re-showing
 * its page.
 */
#include "ui/page_reading.h"

#include "ui/chapter_tree_view.h"
#include "ui/main_status_bar.h"
#include "ui/page_strip.h"
#include "ui/web_page_view.h"
#include "ui/wx_text.h"

namespace vm::ui {

// The navigator is given this object for two of its parameters, so its requests land in the
// methods below.
PageReading::PageReading(ReaderState& state, const ChapterTree& model, PageStore& store, ReadingWidgets widgets,
                         UserPrompt& prompt, EventPump& pump, std::function<void(const std::string&)> openNovel)
    : widgets_(widgets),
      openNovel_(std::move(openNovel)),
      options_{true, state.paths.junkPhraseFile, ConversionMode::Unchanged},
      navigator_(state, model, store, widgets.view, *this, prompt, *this, pump, options_) {
  // A selection made by the reader shows its page; one made through SelectItem does not.
  widgets_.tree.Bind(kEvtChapterSelected, [this](wxCommandEvent&) {
    if (!selectingForLogic_) navigator_.ShowSelectedPage();
  });
  widgets_.strip.SetHandler(PageStrip::kPrevious, [this] { navigator_.ShowPreviousPage(); });
  widgets_.strip.SetHandler(PageStrip::kNext, [this] { navigator_.ShowNextPage(); });
  widgets_.strip.SetHandler(PageStrip::kScrollUp, [this] { navigator_.ScrollOneScreen(false); });
  widgets_.strip.SetHandler(PageStrip::kScrollDown, [this] { navigator_.ScrollOneScreen(true); });
  widgets_.view.SetNavigationHandler([this](const std::string& address) { navigator_.HandleViewNavigation(address); });
  widgets_.view.SetScrollHandler([this](int textOffset) { navigator_.OnPageScrolled(textOffset); });
  // Timer slot i stands for PageTimer value i + 1, so slot 0 fires value 1; StartOneShot undoes
  // the shift.
  for (size_t i = 0; i < timers_.size(); ++i) {
    auto timer = static_cast<PageTimer>(i + 1);
    timers_[i].Bind(wxEVT_TIMER, [this, timer](wxTimerEvent&) { navigator_.OnTimerFired(timer); });
  }
}

int PageReading::SelectedItem() { return widgets_.tree.Selection(); }

void PageReading::SelectItem(int index) {
  // An index outside the tree's mirrored items is ignored, so no selection event fires.
  if (index < 0 || index >= widgets_.tree.MirroredCount()) return;
  // The logic shows the page itself; the selection event must not show it a second time.
  selectingForLogic_ = true;
  widgets_.tree.SelectItem(index);
  selectingForLogic_ = false;
}

void PageReading::ExpandItem(int index) { widgets_.tree.Expand(index); }

void PageReading::SetItemImages(int index, int image, int selectedImage) {
  widgets_.tree.SetItemImages(index, image, selectedImage);
}

void PageReading::SetStatusText(int pane, const std::string& text) { widgets_.status.SetStatusText(Wx(text), pane); }

void PageReading::SetCaption(const std::string& caption) { widgets_.frame.SetTitle(Wx(caption)); }

void PageReading::ShowProgressBar(bool visible) { widgets_.status.Progress()->Show(visible); }

void PageReading::SetProgressBarPosition(int position) { widgets_.status.Progress()->SetValue(position); }

void PageReading::SetDebugAddressText(const std::string& text) { widgets_.address.ChangeValue(Wx(text)); }

void PageReading::SendPageKey(bool down) { widgets_.view.ScrollOneScreen(down); }

void PageReading::OpenNovel(const std::string& path) { openNovel_(path); }

void PageReading::StartOneShot(PageTimer timer, int milliseconds) {
  // PageTimer 1 starts slot 0, the same slot the constructor bound for that timer.
  timers_[static_cast<size_t>(timer) - 1].StartOnce(milliseconds);
}

}  // namespace vm::ui
