// Ports of the main window that do nothing, for benchmarks of showing and turning pages
// without a window or a web view. The view only counts the bytes it is given, so that the
// work of building them cannot be optimised away.
#pragma once

#include <string>

#include "core/ports.h"
#include "view/page_view.h"
#include "view/reader_window.h"

namespace vm::bench {

struct NullView : PageView {
  size_t filled = 0;
  void Navigate(const std::string&) override {}
  void SetElementHtml(const std::string&, const std::string& html) override { filled += html.size(); }
  std::string GetSelectedText() override { return {}; }
  void HighlightText(const std::string&, int) override {}
  void ShowNextMark() override {}
};

struct NullWindow : ReaderWindow {
  int selected = -1;
  int SelectedItem() override { return selected; }
  void SelectItem(int i) override { selected = i; }
  void ExpandItem(int) override {}
  void SetItemImages(int, int, int) override {}
  void SetStatusText(int, const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void ShowProgressBar(bool) override {}
  void SetProgressBarPosition(int) override {}
  void SetDebugAddressText(const std::string&) override {}
  void SendPageKey(bool) override {}
  void OpenNovel(const std::string&) override {}
};

struct NullPrompt : UserPrompt {
  PromptAnswer Ask(const std::string&, const std::string&, PromptIcon, PromptButtons) override {
    return PromptAnswer::No;
  }
};

struct NullTimers : TimerPort {
  void StartOneShot(PageTimer, int) override {}
};

}  // namespace vm::bench
