// The strip "外形框_控制" under the view: the links "向上翻页", "←", "→" and "向下翻页",
// placed by the main window's layout. Their commands belong to page navigation, which sets the handlers.
#pragma once

#include <wx/hyperlink.h>
#include <wx/panel.h>

#include <array>
#include <functional>

namespace vm::ui {

class PageStrip final : public wxPanel {
 public:
  enum Link { kScrollUp, kPrevious, kNext, kScrollDown };
  explicit PageStrip(wxWindow* parent);

  // The command of a link; a link without one does nothing (it never opens a browser).
  void SetHandler(Link link, std::function<void()> handler) { handlers_[link] = std::move(handler); }
  wxGenericHyperlinkCtrl* LinkControl(Link link) const { return links_[link]; }
  // Puts the links on these rectangles (strip coordinates), in the order of Link.
  void PlaceLinks(const std::array<wxRect, 4>& rects);

 private:
  // Drawn by wx rather than the toolkit (wxGTK's <wx/hyperlink.h> declares the generic control
  // too), so that night mode can colour them.
  std::array<wxGenericHyperlinkCtrl*, 4> links_{};
  std::array<std::function<void()>, 4> handlers_;
};

}  // namespace vm::ui
