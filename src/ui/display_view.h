// What applying the display settings changes in the main window, and the font and colour
// dialogs of the menu "查看(&V)".
#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <functional>
#include <optional>

#include "view/display_controller.h"
#include "view/display_settings.h"
#include "view/page_navigation.h"

namespace vm::ui {

class ChapterTreeView;
class WebPageView;
class PageStrip;

// `name` when that face is installed; otherwise the first installed of the CJK faces the
// stylesheet falls back to, or "" when none is.
wxString InstalledFace(const std::string& name);

class WxDisplay final : public DisplayTarget, public DisplayDialogs {
 public:
  // All must outlive this object.
  WxDisplay(wxWindow* parent, ChapterTreeView& tree, WebPageView& view, PageStrip& strip, PageNavigator& navigator)
      : parent_(parent), tree_(tree), view_(view), strip_(strip), navigator_(navigator) {}

  // DisplayTarget
  int ChapterTreeItemCount() override;
  void ShowSelectedPage() override { navigator_.ShowSamePlace(); }
  void GeneratedFilesChanged() override;
  void SetChapterTreeColors(int32_t textColor, int32_t backgroundColor) override;
  void SetPageStripColors(bool nightMode, int32_t textColor, int32_t backgroundColor) override;
  // The toolbar's "加粗" button shows this state.
  void SetBoldButtonPressed(bool pressed) override {
    boldPressed_ = pressed;
    if (onBoldButton_) onBoldButton_(pressed);
  }
  void SetBoldButtonHandler(std::function<void(bool)> handler) { onBoldButton_ = std::move(handler); }
  bool BoldButtonPressed() const { return boldPressed_; }

  // DisplayDialogs ("通用对话框_字体" and the colour dialog)
  FontChoice ChooseFont(const FontChoice& preset) override;
  int32_t PickColor(int32_t color) override;

 private:
  wxWindow* parent_;
  ChapterTreeView& tree_;
  WebPageView& view_;
  PageStrip& strip_;
  PageNavigator& navigator_;
  std::optional<wxColour> dayLinkColour_;  // the links' own colour, before night mode took it
  bool boldPressed_ = false;
  std::function<void(bool)> onBoldButton_;
};

}  // namespace vm::ui
