// What the reading logic asks of the main window besides the page view: the ChapterTree's
// selection and pictures, the status bar, the caption, the progress bar, the debug address
// box, the page-scroll keys, opening a novel, and the three one-shot page timers. The wx
// main window implements these; tests fake them. All texts are GB18030.
#pragma once

#include <string>

namespace vm {

// Pictures of the ChapterTree's image list.
inline constexpr int kReadImage = 4;          // an item that has been shown
inline constexpr int kReadSelectedImage = 1;  // the same while it is selected

// Status-bar panes of the main window.
enum StatusPane : int {
  kPaneNovelName = 0,
  kPaneLength = 1,
  kPaneProgress = 2,
  kPaneProgressBar = 3,
  kPaneLines = 4,
  kPaneChars = 5,
};

class ReaderWindow {
 public:
  virtual ~ReaderWindow() = default;

  // The selected ChapterTree item's index, or -1 when nothing is selected.
  virtual int SelectedItem() = 0;
  // Selects an item. The logic shows the page itself after a selection it makes, so the
  // tree's selection event must not show it again for this call.
  virtual void SelectItem(int index) = 0;
  virtual void ExpandItem(int index) = 0;
  virtual void SetItemImages(int index, int image, int selectedImage) = 0;

  virtual void SetStatusText(int pane, const std::string& text) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void ShowProgressBar(bool visible) = 0;
  virtual void SetProgressBarPosition(int position) = 0;  // 0..100
  virtual void SetDebugAddressText(const std::string& text) = 0;

  // One PageUp (up) or PageDown key press sent to the focused window, normally the view.
  virtual void SendPageKey(bool down) = 0;

  // Opens a novel through the whole opening pipeline; `path` is a GB18030 file path.
  virtual void OpenNovel(const std::string& path) = 0;
};

// The main window's timers 1, 2 and 3, used as one-shot delays between a link followed in
// the page and the command it triggers.
enum class PageTimer { Previous = 1, Next = 2, SubPage = 3 };
inline constexpr int kPageTimerDelayMs = 500;

class TimerPort {
 public:
  virtual ~TimerPort() = default;
  // Starts (or restarts) the timer once; when it fires the UI calls
  // PageNavigator::OnTimerFired with it.
  virtual void StartOneShot(PageTimer timer, int milliseconds) = 0;
};

}  // namespace vm
