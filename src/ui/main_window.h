// The reader's only top-level window at start-up.
#pragma once

#include <wx/frame.h>

#include "core/program_state.h"

namespace vm::ui {

class MainWindow : public wxFrame {
 public:
  explicit MainWindow(ReaderState& state);

 private:
  ReaderState& state_;
};

}  // namespace vm::ui
