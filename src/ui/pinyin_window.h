// The pinyin window ("汉字拼音标注及发音"): the grid of cells of PinyinAnnotation, each with
// the pinyin above its character; a right click on a cell speaks the character with
// PinyinVoice. At most one is open: opening it again while it is open (modeless) refills the
// open window with the new text and brings it forward. The grid scrolls when it is larger than
// the screen's work area; the box "显示声调" below it shows the readings with tone marks.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/scrolwin.h>

#include <vector>

#include "core/ports.h"
#include "core/program_state.h"
#include "pinyin/pinyin_window_model.h"

namespace vm::ui {

class PinyinWindow final : public wxDialog {
 public:
  // Sets up PinyinVoice and annotates state.program.pinyinText (prompts through `prompt`).
  // Modal: returns when the window is closed. Modeless: returns at once; the window destroys
  // itself when closed. Shows nothing when there is no speech engine or nothing to annotate.
  static void Open(wxWindow* parent, ReaderState& state, UserPrompt& prompt, bool debugMode, bool modal);
  // The open window, or null.
  static PinyinWindow* Current();

  const std::vector<PinyinCell>& Cells() const { return cells_; }
  // The cell's control (for tests and screenshots).
  wxWindow* CellWindow(size_t index) const { return cellWindows_.at(index); }
  // What a right click on the cell does.
  void RightClickCell(size_t index);
  // Window units per unit of the cell grid (at least 1; more when the font needs it).
  double Scale() const { return scale_; }
  // The scrolled area holding the cells, and the box "显示声调".
  wxScrolledWindow* Grid() const { return grid_; }
  wxCheckBox* ToneMarksBox() const { return toneMarks_; }
  // The box "显示声调" changed (the readings are shown again and the choice is stored).
  void ToneMarksChanged();
  // Scrolls the grid by a wheel turn over a cell.
  void ScrollByWheel(const wxMouseEvent& event);

 private:
  PinyinWindow(wxWindow* parent, ReaderState& state);
  ~PinyinWindow() override;
  void Fill(std::vector<PinyinCell> cells);
  void PlaceCells();
  int Units(int gridUnits) const;

  ReaderState& state_;
  wxScrolledWindow* grid_ = nullptr;
  wxCheckBox* toneMarks_ = nullptr;
  std::vector<PinyinCell> cells_;
  std::vector<wxWindow*> cellWindows_;
  double scale_ = 1.0;
};

}  // namespace vm::ui
