// The status bar "状态条1": six panes, the progress bar "进度条1" placed in pane 3.
#pragma once

#include <wx/gauge.h>
#include <wx/statusbr.h>

namespace vm::ui {

class MainStatusBar final : public wxStatusBar {
 public:
  explicit MainStatusBar(wxWindow* parent);
  wxGauge* Progress() const { return progress_; }

 private:
  void PlaceProgress();
  wxGauge* progress_;
};

}  // namespace vm::ui
