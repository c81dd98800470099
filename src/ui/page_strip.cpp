#include "ui/page_strip.h"

#include "ui/wx_text.h"

namespace vm::ui {

namespace {
constexpr int kStripHeight = 40;
constexpr const char* kLinkTexts[] = {"向上翻页", "←", "→", "向下翻页"};
// The toolkit would show the (empty) address as the links' tooltip; they say what they do.
constexpr const char* kLinkTips[] = {"向上翻一屏", "上一章", "下一章", "向下翻一屏"};
}  // namespace

PageStrip::PageStrip(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  SetName("外形框_控制");
  SetSize(wxSize(-1, kStripHeight));
  for (int i = 0; i < 4; ++i) {
    // A link with an empty address: the click is ours, never the browser's.
    links_[i] = new wxGenericHyperlinkCtrl(this, wxID_ANY, Wx(kLinkTexts[i]), " ");
    links_[i]->SetName(Wx(kLinkTexts[i]));
    links_[i]->SetToolTip(Wx(kLinkTips[i]));
    links_[i]->Bind(wxEVT_HYPERLINK, [this, i](wxHyperlinkEvent&) {
      if (handlers_[i]) handlers_[i]();
    });
  }
}

void PageStrip::PlaceLinks(const std::array<wxRect, 4>& rects) {
  for (size_t i = 0; i < links_.size(); ++i) links_[i]->SetSize(rects[i]);
}

}  // namespace vm::ui
