// The LoadingWindow ("Loading..."): not modal, shown while a large novel is split.
#pragma once

#include <wx/frame.h>

#include "core/window_ports.h"

namespace vm::ui {

class WxLoadingWindow final : public LoadingWindow {
 public:
  explicit WxLoadingWindow(wxWindow* owner) : owner_(owner) {}
  ~WxLoadingWindow() override { CloseLoadingWindow(); }
  void ShowLoadingWindow(bool withTitleBarButtons) override;
  void CloseLoadingWindow() override;
  bool IsShown() const { return frame_ != nullptr; }

 private:
  wxWindow* owner_;
  wxFrame* frame_ = nullptr;
};

}  // namespace vm::ui
