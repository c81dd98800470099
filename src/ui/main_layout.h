// Puts the main window's controls where LayOutMainWindow says: on every size change of the
// window and after every drag of the splitter "分隔条1" (the tree takes the dragged width).
// The design's pixel sizes are scaled for the font actually used, so that the status panes
// show their longest texts whole.
#pragma once

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "view/toolbar_commands.h"
#include "window/main_window_layout.h"

namespace vm::ui {

class ChapterTreeView;
class MainStatusBar;
class PageStrip;
class WebPageView;

// The 3-pixel bar between the tree and the page; dragging it moves the tree's edge.
class SplitterBar final : public wxWindow {
 public:
  SplitterBar(wxWindow* parent, std::function<void(int position)> onDrag);

 private:
  std::function<void(int)> onDrag_;
  int grabOffset_ = 0;
};

struct LayoutWidgets {
  wxFrame& frame;
  ChapterTreeView& tree;
  SplitterBar& splitter;
  wxTextCtrl& address;
  WebPageView& view;
  PageStrip& strip;
  MainStatusBar& status;
};

class MainLayout {
 public:
  explicit MainLayout(LayoutWidgets widgets);

  // Applies the layout for the current client size and panel sizes.
  void Apply();
  // Gives the tree the width of a typical chapter title under a volume, for the window's
  // current size; a width the reader chose (stored) is set with DragSplitter afterwards.
  void FitTreeToTitles();
  // The splitter was dragged to `position` (client x).
  void DragSplitter(int position);

  PanelSizes& Sizes() { return sizes_; }
  // The sizes the full-screen switch gives back: the design's 200 (scaled) and 40.
  PanelSizes RestoreSizes() const { return {ScaledWidth(kDesignTreeWidth, font_), kDesignStripHeight}; }
  const LayoutMetrics& Metrics() const { return metrics_; }
  const MainWindowLayout& Last() const { return last_; }

 private:
  void Measure();
  LayoutWidgets w_;
  FontMeasures font_;
  LayoutMetrics metrics_;
  PanelSizes sizes_;
  MainWindowLayout last_;
};

}  // namespace vm::ui
