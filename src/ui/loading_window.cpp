#include "ui/loading_window.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/wx_text.h"

namespace vm::ui {

void WxLoadingWindow::ShowLoadingWindow(bool withTitleBarButtons) {
  if (frame_) return;
  long style = wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
  if (withTitleBarButtons) style |= wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX;
  frame_ = new wxFrame(owner_, wxID_ANY, "Loading...", wxDefaultPosition, wxDefaultSize, style, "LoadingWindow");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(frame_, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
           wxALL | wxALIGN_CENTER_VERTICAL, 12);
  row->Add(new wxStaticText(frame_, wxID_ANY, Wx("请稍等，数据载入中。。。")), 0,
           wxALL | wxALIGN_CENTER_VERTICAL, 12);
  frame_->SetSizerAndFit(row);
  // Closing it by its title bar (debug mode) only hides what the load closes anyway.
  frame_->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseLoadingWindow(); });
  frame_->CentreOnScreen();
  frame_->Show();
  frame_->Update();
}

void WxLoadingWindow::CloseLoadingWindow() {
  if (!frame_) return;
  frame_->Destroy();
  frame_ = nullptr;
}

}  // namespace vm::ui
