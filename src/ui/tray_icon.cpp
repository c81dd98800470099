#include "ui/tray_icon.h"

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/time.h>

#include "core/program_paths.h"
#include "ui/wx_text.h"

namespace vm::ui {

class TrayIcon final : public wxTaskBarIcon {
 public:
  explicit TrayIcon(WxWindowVisibility& owner)
      : owner_(owner),
        clicks_(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) > 0 ? wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC)
                                                                   : 400) {
    // GTK's tray icon reports every left press (and, when the press is not handled, calls
    // it a double-click): the double-click is told from the presses here.
    Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) {
      if (clicks_.Press(wxGetLocalTimeMillis().GetValue())) DoubleClicked();
    });
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, [this](wxTaskBarIconEvent&) { DoubleClicked(); });
    Bind(wxEVT_TASKBAR_LEFT_UP, [this](wxTaskBarIconEvent&) { owner_.OnTray(TrayEvent::LeftUp); });
    Bind(wxEVT_TASKBAR_RIGHT_UP, [this](wxTaskBarIconEvent&) { owner_.OnTray(TrayEvent::RightUp); });
  }

 protected:
  // No menu on a right click.
  wxMenu* CreatePopupMenu() override { return nullptr; }

 private:
  void DoubleClicked() {
    // The handler removes the icon; it must not be destroyed inside its own event.
    CallAfter([this] { owner_.OnTray(TrayEvent::LeftDoubleClick); });
  }
  WxWindowVisibility& owner_;
  DoubleClickDetector clicks_;
};

void EnsurePngHandler() {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
}

wxIconBundle ProgramIcons() {
  EnsurePngHandler();
  wxIconBundle icons;
  std::string dir = ResourceDirectory();
  if (dir.empty()) return icons;
  for (int size : {16, 32, 48}) {
    wxString file = Wx(dir + "/icons/velmoratxt-" + std::to_string(size) + ".png");
    if (wxFileExists(file)) icons.AddIcon(file, wxBITMAP_TYPE_PNG);
  }
  return icons;
}

WxWindowVisibility::WxWindowVisibility(wxFrame& frame) : frame_(frame) {}

WxWindowVisibility::~WxWindowVisibility() { RemoveTrayIcon(); }

bool WxWindowVisibility::IsShown() { return frame_.IsShown(); }

bool WxWindowVisibility::IsMinimised() { return frame_.IsIconized(); }

bool WxWindowVisibility::TrayAvailable() { return wxTaskBarIcon::IsAvailable(); }

void WxWindowVisibility::Hide() { frame_.Hide(); }

void WxWindowVisibility::ShowInFront() {
  if (frame_.IsIconized()) frame_.Iconize(false);
  frame_.Show();
  frame_.Raise();
}

void WxWindowVisibility::Minimise() { frame_.Iconize(true); }

void WxWindowVisibility::AddTrayIcon(const std::string& tooltip) {
  if (!icon_) icon_ = std::make_unique<TrayIcon>(*this);
  wxIconBundle icons = ProgramIcons();
  wxVector<wxBitmap> bitmaps;
  for (size_t i = 0; i < icons.GetIconCount(); ++i) bitmaps.push_back(wxBitmap(icons.GetIconByIndex(i)));
  if (icon_->SetIcon(wxBitmapBundle::FromBitmaps(bitmaps), Wx(tooltip))) tooltip_ = tooltip;
}

void WxWindowVisibility::RemoveTrayIcon() {
  if (!icon_) return;
  icon_->RemoveIcon();
  tooltip_.clear();
  // Destroyed later: this may run inside one of the icon's own events.
  TrayIcon* icon = icon_.release();
  icon->Destroy();
}

bool WxWindowVisibility::TrayIconShown() const { return icon_ && icon_->IsIconInstalled(); }

}  // namespace vm::ui
