// Fakes of the ports in core/ (prompts, event pumps, timers, the page view and the reader
// window), recording what the logic asked of them.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/page_view.h"
#include "core/ports.h"
#include "core/reader_window.h"

namespace vm::test {

// Records every message box. Answers from `answers` while it lasts, then with the constant
// answer given at construction, or else Ok to an OK box and No to any other.
class QueuedPrompt final : public UserPrompt {
 public:
  struct Shown {
    std::string text, title;
    PromptIcon icon;
    PromptButtons buttons;
  };
  QueuedPrompt() = default;
  explicit QueuedPrompt(PromptAnswer always) : always_(always) {}
  PromptAnswer Ask(const std::string& text, const std::string& title, PromptIcon icon, PromptButtons buttons) override {
    shown.push_back({text, title, icon, buttons});
    if (!answers.empty()) {
      PromptAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    if (always_) return *always_;
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::No;
  }
  std::deque<PromptAnswer> answers;
  std::vector<Shown> shown;

 private:
  std::optional<PromptAnswer> always_;
};

// Counts the event points; says "superseded" from the call number `cancelAt` on.
class CountingPump final : public EventPump {
 public:
  explicit CountingPump(int cancelAt = -1) : cancelAt_(cancelAt) {}
  bool LetEventsRun() override {
    ++calls;
    return cancelAt_ < 0 || calls < cancelAt_;
  }
  int calls = 0;

 private:
  int cancelAt_;
};

class RecordingTimers final : public TimerPort {
 public:
  void StartOneShot(PageTimer timer, int milliseconds) override { started.emplace_back(timer, milliseconds); }
  std::vector<std::pair<PageTimer, int>> started;
};

// A page view that keeps the element texts of the page last navigated to.
class RecordingPageView final : public PageView {
 public:
  void Navigate(const std::string& address) override {
    navigations.push_back(address);
    elements.clear();  // a fresh template
  }
  void SetElementHtml(const std::string& name, const std::string& html) override { elements[name] = html; }
  std::string GetSelectedText() override { return selection; }
  void HighlightText(const std::string& text, int focus, bool caseSensitive) override {
    highlights.emplace_back(text, focus);
    highlightCaseSensitive.push_back(caseSensitive);
  }
  void ShowNextMark() override { ++nextMarks; }
  void ScrollToTextOffset(int offset) override { scrolledTo.push_back(offset); }
  int TopTextOffset() override { return topOffset; }
  std::vector<std::string> navigations;
  std::vector<int> scrolledTo;  // every ScrollToTextOffset, in order
  int topOffset = -1;           // what TopTextOffset answers
  std::map<std::string, std::string> elements;
  std::vector<std::pair<std::string, int>> highlights;
  std::vector<bool> highlightCaseSensitive;
  int nextMarks = 0;
  std::string selection;
};

class RecordingReaderWindow final : public ReaderWindow {
 public:
  int SelectedItem() override { return selected; }
  void SelectItem(int item) override { selected = item; }
  void ExpandItem(int item) override { expanded.push_back(item); }
  void SetItemImages(int item, int image, int selectedImage) override { images[item] = {image, selectedImage}; }
  void SetStatusText(int pane, const std::string& text) override { status[pane] = text; }
  void SetCaption(const std::string& text) override { caption = text; }
  void ShowProgressBar(bool visible) override { progressVisible = visible; }
  void SetProgressBarPosition(int position) override { progress = position; }
  void SetDebugAddressText(const std::string& text) override { debugAddress = text; }
  void SendPageKey(bool down) override { pageKeys.push_back(down); }
  void OpenNovel(const std::string& path) override { opened.push_back(path); }
  int selected = -1;
  std::vector<int> expanded;
  std::map<int, std::pair<int, int>> images;
  std::map<int, std::string> status;
  std::string caption;
  bool progressVisible = false;
  int progress = -1;
  std::string debugAddress;
  std::vector<bool> pageKeys;
  std::vector<std::string> opened;
};

}  // namespace vm::test
