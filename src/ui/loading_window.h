// The LoadingWindow ("Loading..."): not modal, shown while a large novel is split, with the
// share of the text scanned so far and a "取消" button (Esc does the same) that asks the
// opening to stop.
#pragma once

#include <wx/frame.h>
#include <wx/gauge.h>

#include "window/window_ports.h"

namespace vm::ui {

class WxLoadingWindow final : public LoadingWindow {
 public:
  explicit WxLoadingWindow(wxWindow* owner) : owner_(owner) {}
  ~WxLoadingWindow() override { CloseLoadingWindow(); }
  void ShowLoadingWindow(bool withTitleBarButtons) override;
  void CloseLoadingWindow() override;
  void ShowLoadingProgress(int percent) override;
  bool LoadingCancelRequested() override { return cancelRequested_; }
  bool IsShown() const { return frame_ != nullptr; }
  // The window itself while it is shown, else null (tests).
  wxFrame* Frame() const { return frame_; }
  int ShownProgress() const { return gauge_ ? gauge_->GetValue() : -1; }
  // What the "取消" button and Esc do.
  void RequestCancel() { cancelRequested_ = true; }

 private:
  wxWindow* owner_;
  wxFrame* frame_ = nullptr;
  wxGauge* gauge_ = nullptr;
  bool cancelRequested_ = false;
};

}  // namespace vm::ui
