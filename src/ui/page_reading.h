// Reading in the main window: the PageNavigator with the window pieces it asks for (tree
// selection and pictures, status panes, caption, the debug address box, the three one-shot
// page timers) and the events that drive it (tree selection, the strip's links, navigations
// inside the page view). Owned by the MainWindow; every handler is one call into the
// navigator.
#pragma once

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "core/reader_window.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/page_navigation.h"
#include "view/page_renderer.h"

namespace vm::ui {

class ChapterTreeView;
class MainStatusBar;
class PageStrip;
class WebPageView;

struct ReadingWidgets {
  wxFrame& frame;
  ChapterTreeView& tree;
  WebPageView& view;
  PageStrip& strip;
  MainStatusBar& status;
  wxTextCtrl& address;
};

class PageReading final : public ReaderWindow, public TimerPort {
 public:
  // All references must outlive this object; `openNovel` runs the whole opening pipeline.
  PageReading(ReaderState& state, const ChapterTree& model, PageStore& store, ReadingWidgets widgets,
              UserPrompt& prompt, EventPump& pump, std::function<void(const std::string&)> openNovel);

  PageNavigator& Navigator() { return navigator_; }
  RenderOptions& Options() { return options_; }

  // ReaderWindow
  int SelectedItem() override;
  void SelectItem(int index) override;
  void ExpandItem(int index) override;
  void SetItemImages(int index, int image, int selectedImage) override;
  void SetStatusText(int pane, const std::string& text) override;
  void SetCaption(const std::string& caption) override;
  void ShowProgressBar(bool visible) override;
  void SetProgressBarPosition(int position) override;
  void SetDebugAddressText(const std::string& text) override;
  void SendPageKey(bool down) override;
  void OpenNovel(const std::string& path) override;

  // TimerPort
  void StartOneShot(PageTimer timer, int milliseconds) override;

 private:
  ReadingWidgets widgets_;
  std::function<void(const std::string&)> openNovel_;
  RenderOptions options_;
  PageNavigator navigator_;
  std::array<wxTimer, 3> timers_;
  bool selectingForLogic_ = false;
};

}  // namespace vm::ui
