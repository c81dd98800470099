#include "ui/main_layout.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include "ui/chapter_tree_view.h"
#include "ui/main_status_bar.h"
#include "ui/page_strip.h"
#include "ui/web_page_view.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

wxRect ToWx(const LayoutRect& r) { return wxRect(r.left, r.top, std::max(0, r.width), std::max(0, r.height)); }

// The longest texts the panes 1 to 5 show (pane 3 holds the progress bar); pane 1 also
// names the encoding of a novel that is not GBK.
constexpr const char* kWidestPaneTexts[5] = {"字数：12345678  UTF-16LE", "进度：100.00%", "", "Line:123456",
                                             "Num:123456"};
// Room around a pane's text: the pane's border and the toolkit's inner margins.
constexpr int kPanePadding = 20;

}  // namespace

SplitterBar::SplitterBar(wxWindow* parent, std::function<void(int)> onDrag)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(3, 10)), onDrag_(std::move(onDrag)) {
  SetName(Wx("分隔条1"));
  SetCursor(wxCursor(wxCURSOR_SIZEWE));
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    grabOffset_ = e.GetX();
    CaptureMouse();
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    if (HasCapture() && e.LeftIsDown()) onDrag_(GetPosition().x + e.GetX() - grabOffset_);
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    if (!HasCapture()) return;
    ReleaseMouse();
    onDrag_(GetPosition().x + e.GetX() - grabOffset_);
  });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

MainLayout::MainLayout(LayoutWidgets widgets) : w_(widgets) {
  Measure();
  sizes_ = {ScaledWidth(kInitialTreeWidth, font_), kDesignStripHeight};
  ClientSize min = MinimumClientSize(metrics_);
  w_.frame.SetMinClientSize(wxSize(min.width, min.height));
  // The design's window size is made for the design's small font; it grows with the font,
  // so the novel's name keeps room in the first pane.
  const wxSize design = w_.frame.GetSize();
  w_.frame.SetSize(ScaledWidth(design.x, font_), ScaledWidth(design.y, font_));
  w_.frame.Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    Apply();
    event.Skip();
  });
}

void MainLayout::Measure() {
  wxClientDC dc(&w_.status);
  dc.SetFont(w_.status.GetFont());
  font_.cjkCharWidth = dc.GetTextExtent(Wx("字")).x;
  for (size_t i = 0; i < 5; ++i)
    font_.widestTexts[i] = *kWidestPaneTexts[i] ? dc.GetTextExtent(Wx(kWidestPaneTexts[i])).x : 0;
  font_.panePadding = kPanePadding;
  // The toolkit leaves the toolbar and the status bar out of the client area.
  metrics_ = ScaledMetrics(font_, 0, 0);
}

void MainLayout::FitTreeToTitles() {
  // A four-digit chapter with an eight-character name, the length most novels' titles keep to.
  const int row = w_.tree.RowWidth(Wx("第1024章 一二三四五六七八"), 1);
  const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &w_.tree);
  sizes_.treeWidth = TreeWidthForTitles(row, std::max(0, scrollBar), w_.frame.GetClientSize().x, font_);
  Apply();
}

void MainLayout::DragSplitter(int position) {
  sizes_.treeWidth = TreeWidthForSplitter(position, w_.frame.GetClientSize().x, metrics_);
  Apply();
}

void MainLayout::Apply() {
  const wxSize client = w_.frame.GetClientSize();
  const int addressHeight = w_.address.IsShown() ? w_.address.GetBestSize().y : 0;
  last_ = LayOutMainWindow({client.x, client.y, sizes_.treeWidth, sizes_.stripHeight, addressHeight}, metrics_);
  w_.status.SetPaneWidths(last_.paneWidths);
  // A panel of no size (full-screen mode) is hidden: the toolkit would keep one pixel of it.
  w_.tree.Show(last_.tree.width > 0);
  w_.strip.Show(last_.strip.height > 0);
  w_.tree.SetSize(ToWx(last_.tree));
  w_.splitter.SetSize(ToWx(last_.splitter));
  if (addressHeight > 0) w_.address.SetSize(ToWx(last_.address));
  w_.view.SetSize(ToWx(last_.view));
  w_.strip.SetSize(ToWx(last_.strip));
  std::array<wxRect, 4> links;
  for (size_t i = 0; i < links.size(); ++i) links[i] = ToWx(last_.links[i]);
  w_.strip.PlaceLinks(links);
}

}  // namespace vm::ui
