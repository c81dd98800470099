#include "ui/pinyin_window.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "ui/wx_text.h"
#include "window/window_ports.h"

namespace vm::ui {

namespace {

PinyinWindow* openWindow = nullptr;

// One cell: the pinyin on the first line, the character on the second, centred.
class PinyinCellView final : public wxWindow {
 public:
  PinyinCellView(PinyinWindow* owner, const PinyinCell& cell, size_t index, wxPoint at, wxSize size)
      : wxWindow(owner->Grid(), wxID_ANY, at, size, wxFULL_REPAINT_ON_RESIZE),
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
    // The cells cover the scrolled area: a wheel over one scrolls the grid.
    Bind(wxEVT_MOUSEWHEEL, [owner](wxMouseEvent& event) { owner->ScrollByWheel(event); });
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
  grid_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL);
  grid_->SetBackgroundColour(*wxWHITE);
  toneMarks_ = new wxCheckBox(this, wxID_ANY, Wx(kToneMarksOption));
  toneMarks_->SetValue(StoredPinyinStyle(state.paths.configFile) == PinyinStyle::ToneMarks);
  toneMarks_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ToneMarksChanged(); });
  // The cells are 42 × 32 units; a unit grows with the font so that the longest pinyin and
  // two lines of text fit.
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  // The widest reading, with a tone mark (in GB18030, as every program text).
  const wxSize widest = dc.GetTextExtent(Wx("zhuàng"));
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
  grid_->Scroll(0, 0);
  for (size_t i = 0; i < cells_.size(); ++i) {
    const PinyinCell& cell = cells_[i];
    // Neighbouring cells share no gap: each ends where the next begins.
    const wxPoint at(Units(cell.x), Units(cell.y));
    const wxSize size(Units(cell.x + kPinyinCellWidth) - at.x, Units(cell.y + kPinyinCellHeight) - at.y);
    cellWindows_.push_back(new PinyinCellView(this, cell, i, at, size));
  }
  Thaw();
  PlaceCells();
}

void PinyinWindow::PlaceCells() {
  // The grid with its margin of 8 units on every side, the box "显示声调" below it; the
  // window manager adds the frame. A grid taller or wider than the screen's work area
  // scrolls inside a window that fits.
  const int count = static_cast<int>(cells_.size());
  const int rows = (count + kPinyinColumns - 1) / kPinyinColumns;
  const int columns = std::min(count, kPinyinColumns);
  const wxSize gridSize(Units(columns * kPinyinCellWidth + 2 * kPinyinGridMargin),
                        Units(rows * kPinyinCellHeight + 2 * kPinyinGridMargin));
  const int gap = Units(kPinyinGridMargin) / 2;
  const wxSize box = toneMarks_->GetBestSize();
  const int barHeight = box.y + 2 * gap;
  const int display = wxDisplay::GetFromWindow(this);
  const wxRect work = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  // The frame's size as the window manager draws it, or a title bar's worth before the first
  // showing.
  wxSize frame = GetSize() - GetClientSize();
  if (frame.x <= 0 || frame.y <= 0) frame = wxSize(std::max(frame.x, 8), std::max(frame.y, 40));
  const int scrollBar =
      wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) > 0 ? wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) : 16;
  const PinyinViewport view =
      FitPinyinGrid(gridSize.x, gridSize.y, work.width, work.height, frame.x, frame.y, barHeight, scrollBar,
                    Units(kPinyinCellWidth), Units(kPinyinCellHeight), box.x + 2 * gap);
  const int visibleWidth = view.width, visibleHeight = view.height;

  grid_->SetVirtualSize(gridSize);
  grid_->SetScrollRate(Units(kPinyinCellWidth) / 4, Units(kPinyinCellHeight) / 4);
  grid_->SetSize(0, 0, visibleWidth, visibleHeight);
  toneMarks_->SetSize(gap, visibleHeight + gap, box.x, box.y);
  SetClientSize(visibleWidth, visibleHeight + barHeight);
  const wxSize outer = GetSize();
  Move(work.x + std::max(0, CentredEdge(work.width, outer.x)), work.y + std::max(0, CentredEdge(work.height, outer.y)));
}

void PinyinWindow::ToneMarksChanged() {
  const PinyinStyle style = toneMarks_->GetValue() ? PinyinStyle::ToneMarks : PinyinStyle::Plain;
  StorePinyinStyle(state_.paths.configFile, style);
  const wxPoint start = grid_->GetViewStart();
  Fill(RereadPinyinCells(cells_, style));
  grid_->Scroll(start);
}

void PinyinWindow::ScrollByWheel(const wxMouseEvent& event) {
  if (event.GetWheelDelta() == 0) return;
  const int steps = event.GetWheelRotation() / event.GetWheelDelta() * std::max(1, event.GetLinesPerAction());
  const wxPoint start = grid_->GetViewStart();
  if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
    grid_->Scroll(std::max(0, start.x + steps), start.y);
  } else {
    grid_->Scroll(start.x, std::max(0, start.y - steps));
  }
}

void PinyinWindow::RightClickCell(size_t index) {
  if (index >= cells_.size()) return;
  std::string text;
  if (!SpeakableText(cells_[index].caption, text)) return;
  SpeechVoice& voice = *state_.speech.pinyinVoice;
  voice.Speak(text, kPinyinSpeakWaitMs);
  // Nothing heard: said once a run, in the main window's status bar.
  if (voice.HasSoundOutput() || state_.speech.noSoundReported) return;
  MainWindowView* main = nullptr;
  for (wxWindow* w = GetParent(); w && !main; w = w->GetParent()) main = dynamic_cast<MainWindowView*>(w);
  if (!main) main = dynamic_cast<MainWindowView*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  if (main) {
    main->SetStatusText(0, kNoSoundDeviceMessage);
    state_.speech.noSoundReported = true;
  }
}

void PinyinWindow::Open(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode, bool modal) {
  if (!SetUpPinyinVoice(*state.speech.pinyinVoice, state.paths.configFile, prompt,
                        [](const std::string& address) { wxLaunchDefaultBrowser(Wx(address)); }))
    return;
  PinyinAnnotation annotation =
      AnnotatePinyinText(state.program, debugMode, prompt, StoredPinyinStyle(state.paths.configFile));
  PinyinWindow* open = Current();
  if (annotation.cells.empty() || modal) {
    // Nothing to show closes the open window; a modal one replaces it.
    if (open && !open->IsModal()) open->Destroy();
    open = nullptr;
    if (annotation.cells.empty()) return;
  }
  if (open) {
    open->toneMarks_->SetValue(StoredPinyinStyle(state.paths.configFile) == PinyinStyle::ToneMarks);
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
