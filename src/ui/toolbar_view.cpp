#include "ui/toolbar_view.h"

#include <wx/bmpbndl.h>
#include <wx/filename.h>

#include "core/program_paths.h"
#include "ui/tray_icon.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

constexpr int kFirstToolId = wxID_HIGHEST + 600;

// The picture files by picture number, under <resources>/icons/toolbar/.
constexpr const char* kPictureFiles[kToolbarPictureCount] = {
    "00-bold",       "01-background-colour", "02-font-colour", "03-previous-page", "04-next-page", "05-full-screen",
    "06-pagination", "07-scroll-up",         "08-scroll-down", "09-novel-info",    "10-reset",     "11-pinyin-speech",
};

wxBitmapBundle Picture(int picture) {
  EnsurePngHandler();
  std::string base = ResourceDirectory() + "/icons/toolbar/" + kPictureFiles[picture];
  wxVector<wxBitmap> bitmaps;
  for (const std::string& file : {base + ".png", base + "@2x.png"}) {
    wxBitmap bitmap;
    if (wxFileExists(Wx(file)) && bitmap.LoadFile(Wx(file), wxBITMAP_TYPE_PNG)) bitmaps.push_back(bitmap);
  }
  if (bitmaps.empty()) {
    // A missing file leaves an empty square rather than a button without a size.
    wxBitmap empty(16, 16, 32);
    bitmaps.push_back(empty);
  }
  return wxBitmapBundle::FromBitmaps(bitmaps);
}

}  // namespace

int ToolbarView::ToolId(int index) { return kFirstToolId + index; }

ToolbarView::ToolbarView(wxFrame& frame, wxMenu* settingsMenu) : frame_(frame), settingsMenu_(settingsMenu) {
  bar_ = frame.CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  bar_->SetName(Wx("工具条1"));
  bar_->SetToolBitmapSize(wxSize(16, 16));
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    const ToolbarButton& b = kToolbarButtons[i];
    if (b.picture < 0) {
      bar_->AddSeparator();
      continue;
    }
    wxItemKind kind = b.dropDown                                            ? wxITEM_DROPDOWN
                      : CommandOfTooltip(b.tooltip) == ToolbarCommand::Bold ? wxITEM_CHECK
                                                                            : wxITEM_NORMAL;
    bar_->AddTool(ToolId(i), wxString(), Picture(b.picture), Wx(b.tooltip), kind);
  }
  bar_->Realize();
  bar_->Bind(wxEVT_TOOL, &ToolbarView::OnTool, this);
  bar_->Bind(wxEVT_TOOL_DROPDOWN, [this](wxCommandEvent&) {
    if (settingsMenu_ != nullptr) frame_.PopupMenu(settingsMenu_, frame_.ScreenToClient(wxGetMousePosition()));
  });
}

void ToolbarView::OnTool(wxCommandEvent& event) {
  const int index = event.GetId() - kFirstToolId;
  if (index < 0 || index >= kToolbarButtonCount) {
    event.Skip();
    return;
  }
  Click(index);
}

void ToolbarView::Click(int index) {
  // "加粗" turns itself over on a click; the command then shows the state it set.
  wxToolBarToolBase* tool = bar_->FindById(ToolId(index));
  if (tool == nullptr || commands_ == nullptr) return;
  const std::string tooltip = Gb(tool->GetShortHelp());
  HideToolTips();
  commands_->Click(tooltip);
}

bool ToolbarView::ToolTipsEnabled() const {
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    if (kToolbarButtons[i].picture < 0) continue;
    wxToolBarToolBase* tool = bar_->FindById(ToolId(i));
    if (tool == nullptr || Gb(tool->GetShortHelp()) != kToolbarButtons[i].tooltip) return false;
  }
  return true;
}

void ToolbarView::HideToolTips() {
  // GTK keeps a button's tooltip on screen while a modal dialog (or the pinyin window) it
  // opened covers the pointer. Taking the tooltips away hides the one shown (GTK drops an
  // empty tooltip), and giving them back lets the next hover show them as before.
  for (int i = 0; i < kToolbarButtonCount; ++i) {
    if (kToolbarButtons[i].picture < 0) continue;
    bar_->SetToolShortHelp(ToolId(i), wxString());
    bar_->SetToolShortHelp(ToolId(i), Wx(kToolbarButtons[i].tooltip));
  }
  ++toolTipsHidden_;
}

void ToolbarView::ShowBoldPressed(bool pressed) {
  for (int i = 0; i < kToolbarButtonCount; ++i)
    if (CommandOfTooltip(kToolbarButtons[i].tooltip) == ToolbarCommand::Bold) bar_->ToggleTool(ToolId(i), pressed);
}

bool ToolbarView::BoldPressed() const {
  for (int i = 0; i < kToolbarButtonCount; ++i)
    if (CommandOfTooltip(kToolbarButtons[i].tooltip) == ToolbarCommand::Bold) return bar_->GetToolState(ToolId(i));
  return false;
}

}  // namespace vm::ui
