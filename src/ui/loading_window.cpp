/*
 * Implements the LoadingWindow port with a small floating wx frame that is built when shown and
 * destroyed when closed. Its state is the frame and gauge pointers, which are null while hidden,
 * and a cancel flag that the button and Escape set and LoadingCancelRequested reports. Each new
 * showing clears the flag.
 */
#include "ui/loading_window.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "ui/wx_text.h"

namespace vm::ui {

void WxLoadingWindow::ShowLoadingWindow(bool withTitleBarButtons) {
  // A second call while the window is shown does nothing, and the cancel flag is not cleared.
  if (frame_) return;
  cancelRequested_ = false;
  long style = wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
  if (withTitleBarButtons) style |= wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;
  frame_ = new wxFrame(owner_, wxID_ANY, "Loading...", wxDefaultPosition, wxDefaultSize, style, "LoadingWindow");
  auto* panel = new wxPanel(frame_);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(panel, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
           wxALL | wxALIGN_CENTER_VERTICAL, 12);
  row->Add(new wxStaticText(panel, wxID_ANY, Wx("请稍等，数据载入中。。。")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 12);
  gauge_ = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 16), wxGA_HORIZONTAL | wxGA_SMOOTH,
                       wxDefaultValidator, "LoadingProgress");
  auto* cancel = new wxButton(panel, wxID_CANCEL, Wx("取消"));
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RequestCancel(); });
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 0, wxEXPAND);
  column->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);
  column->Add(cancel, 0, wxALIGN_RIGHT | wxALL, 12);
  panel->SetSizer(column);
  auto* whole = new wxBoxSizer(wxVERTICAL);
  whole->Add(panel, 1, wxEXPAND);
  frame_->SetSizerAndFit(whole);
  frame_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      RequestCancel();
    else
      event.Skip();
  });
  // Closing it by its title bar (debug mode) only hides what the load closes anyway.
  frame_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseLoadingWindow(); });
  frame_->CentreOnScreen();
  frame_->Show();
  cancel->SetFocus();
  // Update repaints the frame immediately instead of waiting for the next pass of the event loop.
  frame_->Update();
}

void WxLoadingWindow::ShowLoadingProgress(int percent) {
  // Values outside 0..100 are clamped, so 130 shows as 100 and -5 as 0; without a window the call
  // does nothing.
  if (gauge_) gauge_->SetValue(std::clamp(percent, 0, 100));
}

void WxLoadingWindow::CloseLoadingWindow() {
  if (!frame_) return;
  // Destroy leaves the deletion to wx. The pointers are cleared so that IsShown and ShownProgress
  // report no window and the next ShowLoadingWindow builds a new one.
  frame_->Destroy();
  frame_ = nullptr;
  gauge_ = nullptr;
}

}  // namespace vm::ui
