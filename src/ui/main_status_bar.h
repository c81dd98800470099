// The status bar "状态条1": six panes, the progress bar "进度条1" placed in pane 3.
#pragma once

#include <wx/gauge.h>
#include <wx/statusbr.h>

#include <array>

namespace vm::ui {

class MainStatusBar final : public wxStatusBar {
 public:
  explicit MainStatusBar(wxWindow* parent);
  wxGauge* Progress() const { return progress_; }
  // The panes' widths in pixels, pane 0 first; the progress bar follows pane 3.
  void SetPaneWidths(const std::array<int, 6>& widths);

 private:
  void PlaceProgress();
  wxGauge* progress_;
};

}  // namespace vm::ui
