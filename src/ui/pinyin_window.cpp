#include "ui/pinyin_window.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "ui/wx_text.h"

namespace vm::ui {

namespace {

PinyinWindow* openWindow = nullptr;

// One cell: the pinyin on the first line, the character on the second, centred.
class PinyinCellView final : public wxWindow {
 public:
  PinyinCellView(PinyinWindow* owner, const PinyinCell& cell, size_t index, wxPoint at, wxSize size)
      : wxWindow(owner, wxID_ANY, at, size, wxFULL_REPAINT_ON_RESIZE),
        pinyin_(Wx(cell.pinyin)),
        // A control character pair has nothing to draw.
        character_(static_cast<unsigned char>(cell.unit[0]) < 0x20 ? wxString() : Wx(cell.unit)),
        background_(WxColour(cell.background)),
        foreground_(WxColour(cell.foreground)) {
    SetName(Wx("标签1"));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetToolTip(Wx(cell.caption));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_RIGHT_DOWN, [owner, index](wxMouseEvent&) { owner->RightClickCell(index); });
  }

 private:
  void Paint() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(background_));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(foreground_);
    const wxSize size = GetClientSize();
    const int line = dc.GetCharHeight();
    const int top = std::max(0, (size.y - 2 * line) / 2);
    auto centred = [&](const wxString& text, int y) {
      if (text.empty()) return;
      dc.DrawText(text, (size.x - dc.GetTextExtent(text).x) / 2, y);
    };
    centred(pinyin_, top);
    centred(character_, top + line);
  }

  wxString pinyin_, character_;
  wxColour background_, foreground_;
};

}  // namespace

PinyinWindow* PinyinWindow::Current() { return openWindow && !openWindow->IsBeingDeleted() ? openWindow : nullptr; }

PinyinWindow::PinyinWindow(wxWindow* parent, ReaderState& state)
    : wxDialog(parent, wxID_ANY, Wx(kPinyinWindowCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      state_(state) {
  SetName("PinyinWindow");
  SetBackgroundColour(*wxWHITE);
  // The cells are 42 × 32 units; a unit grows with the font so that the longest pinyin and
  // two lines of text fit.
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const wxSize widest = dc.GetTextExtent("zhuang");
  const int line = dc.GetCharHeight();
  scale_ = std::max({1.0, (widest.x + 6) / static_cast<double>(kPinyinCellWidth),
                     (2 * line + 4) / static_cast<double>(kPinyinCellHeight)});
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (IsModal()) {
      EndModal(wxID_CANCEL);
    } else {
      Destroy();
    }
  });
  openWindow = this;
}

PinyinWindow::~PinyinWindow() {
  if (openWindow == this) openWindow = nullptr;
}

int PinyinWindow::Units(int gridUnits) const { return static_cast<int>(std::lround(gridUnits * scale_)); }

void PinyinWindow::Fill(std::vector<PinyinCell> cells) {
  Freeze();
  for (wxWindow* w : cellWindows_) w->Destroy();
  cellWindows_.clear();
  cells_ = std::move(cells);
  for (size_t i = 0; i < cells_.size(); ++i) {
    const PinyinCell& cell = cells_[i];
    // Neighbouring cells share no gap: each ends where the next begins.
    const wxPoint at(Units(cell.x), Units(cell.y));
    const wxSize size(Units(cell.x + kPinyinCellWidth) - at.x, Units(cell.y + kPinyinCellHeight) - at.y);
    cellWindows_.push_back(new PinyinCellView(this, cell, i, at, size));
  }
  Thaw();
  // The grid with its margin of 8 units on every side; the window manager adds the frame.
  const int count = static_cast<int>(cells_.size());
  const int rows = (count + kPinyinColumns - 1) / kPinyinColumns;
  const int columns = std::min(count, kPinyinColumns);
  SetClientSize(Units(columns * kPinyinCellWidth + 2 * kPinyinGridMargin),
                Units(rows * kPinyinCellHeight + 2 * kPinyinGridMargin));
  const wxRect screen =
      wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND ? 0u
                                                              : static_cast<unsigned>(wxDisplay::GetFromWindow(this)))
          .GetGeometry();
  const wxSize outer = GetSize();
  Move(screen.x + CentredEdge(screen.width, outer.x), screen.y + CentredEdge(screen.height, outer.y));
}

void PinyinWindow::RightClickCell(size_t index) {
  if (index >= cells_.size()) return;
  std::string text;
  if (SpeakableText(cells_[index].caption, text)) state_.speech.pinyinVoice->Speak(text, kPinyinSpeakWaitMs);
}

void PinyinWindow::Open(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode, bool modal) {
  if (!SetUpPinyinVoice(*state.speech.pinyinVoice, state.paths.configFile, prompt,
                        [](const std::string& address) { wxLaunchDefaultBrowser(Wx(address)); }))
    return;
  PinyinAnnotation annotation = AnnotatePinyinText(state.program, debugMode, prompt);
  PinyinWindow* open = Current();
  if (annotation.cells.empty() || modal) {
    // Nothing to show closes the open window; a modal one replaces it.
    if (open && !open->IsModal()) open->Destroy();
    open = nullptr;
    if (annotation.cells.empty()) return;
  }
  if (open) {
    open->Fill(std::move(annotation.cells));
    open->Show();
    open->Raise();
    return;
  }
  auto* window = new PinyinWindow(parent, state);
  window->Fill(std::move(annotation.cells));
  if (modal) {
    window->ShowModal();
    window->Destroy();
  } else {
    window->Show();
  }
}

}  // namespace vm::ui
