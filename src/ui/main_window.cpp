#include "ui/main_window.h"

#include "ui/wx_text.h"

namespace vm::ui {

namespace {
constexpr const char* kCaption = "VelmoraTXT小说阅读器";
}

MainWindow::MainWindow(ReaderState& state)
    : wxFrame(nullptr, wxID_ANY, Wx(kCaption), wxPoint(50, 50), wxSize(614, 425)), state_(state) {
  SetName("MainWindow");
}

}  // namespace vm::ui
