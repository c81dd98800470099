#include "ui/main_status_bar.h"

#include <algorithm>

#include "window/main_window_model.h"

namespace vm::ui {

// No size grip: the grip takes room from the last pane and cut its count short; the window
// manager's border resizes the window.
MainStatusBar::MainStatusBar(wxWindow* parent) : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP) {
  SetName("状态条1");
  // Panes 1 to 5 keep their widths; pane 0 takes the rest.
  // Pane 1 holds the character count and the encoding in use ("字数：2500000  UTF-16LE").
  const int widths[kStatusPaneCount] = {-1, 175, 85, 100, 65, 70};
  SetFieldsCount(kStatusPaneCount, widths);
  progress_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(96, 16));
  progress_->SetName("进度条1");
  // Shown while the view loads a page.
  progress_->Hide();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    PlaceProgress();
    event.Skip();
  });
  PlaceProgress();
}

void MainStatusBar::SetPaneWidths(const std::array<int, 6>& widths) {
  std::array<int, 6> fixed = widths;
  // A pane is never given a negative width (the window's minimum size keeps pane 0 wide).
  for (int& w : fixed) w = std::max(0, w);
  SetStatusWidths(kStatusPaneCount, fixed.data());
  PlaceProgress();
}

void MainStatusBar::PlaceProgress() {
  wxRect pane;
  if (GetFieldRect(pane::kProgressBar, pane)) progress_->SetSize(pane);
}

}  // namespace vm::ui
