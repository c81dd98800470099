#include "ui/tray_icon.h"

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/time.h>

#include "core/program_paths.h"
#include "ui/wx_text.h"

namespace vm::ui {

constexpr int kFirstTrayItemId = wxID_HIGHEST + 900;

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
  // The menu of a right click; wx shows it and deletes it afterwards.
  wxMenu* CreatePopupMenu() override {
    auto* menu = new wxMenu;
    std::vector<TrayMenuItem> items = owner_.TrayMenu();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].command == TrayCommand::Separator) {
        menu->AppendSeparator();
        continue;
      }
      menu->Append(kFirstTrayItemId + static_cast<int>(i), Wx(items[i].caption));
    }
    menu->Bind(wxEVT_MENU, [this, items](wxCommandEvent& event) {
      const int index = event.GetId() - kFirstTrayItemId;
      if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
      // The handler may remove the icon; it must not be destroyed inside its own event.
      CallAfter([this, item = items[static_cast<size_t>(index)]] { owner_.ChooseTrayItem(item); });
    });
    return menu;
  }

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

WxWindowVisibility::WxWindowVisibility(wxFrame& frame) : frame_(frame) {
  trayWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckTrayHost(*this, TrayIconShown()); });
}

std::vector<TrayMenuItem> WxWindowVisibility::TrayMenu() {
  std::array<MenuSlot, kRecentSlotCount> recent{};
  if (menuHooks_.recent) recent = menuHooks_.recent();
  return TrayMenuItems(IsShown() && !IsMinimised(), recent);
}

void WxWindowVisibility::ChooseTrayItem(const TrayMenuItem& item) {
  switch (item.command) {
    case TrayCommand::ShowWindow:
      BringMainWindowBack(*this);
      break;
    case TrayCommand::HideWindow:
      ToggleMainWindow(*this);
      break;
    case TrayCommand::OpenRecent:
      BringMainWindowBack(*this);
      if (menuHooks_.openRecent) menuHooks_.openRecent(item.slot);
      break;
    case TrayCommand::Exit:
      if (menuHooks_.exit) menuHooks_.exit();
      break;
    case TrayCommand::Separator:
      break;
  }
}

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
  // A tray host that ends would leave the window hidden without a way back but the hot key.
  trayWatch_.Start(500);
}

void WxWindowVisibility::RemoveTrayIcon() {
  trayWatch_.Stop();
  if (!icon_) return;
  icon_->RemoveIcon();
  tooltip_.clear();
  // Destroyed later: this may run inside one of the icon's own events.
  TrayIcon* icon = icon_.release();
  icon->Destroy();
}

bool WxWindowVisibility::TrayIconShown() const { return icon_ && icon_->IsIconInstalled(); }

}  // namespace vm::ui
