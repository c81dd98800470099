// The page "说明" of the SettingsDialog: the program's picture, the about text and three links.
#include "dialogs/about_page.h"

#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/program_paths.h"
#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// The 48-pixel program icon from the resources; an empty picture when it cannot be found.
wxBitmap ProgramPicture() {
  // The icon file is looked for only when the resource directory is known; a missing file just
  // leaves the image unloaded.
  std::string dir = ResourceDirectory();
  std::string path = dir + "/icons/velmoratxt-48.png";
  wxImage image;
  if (!dir.empty() && FileExists(path)) {
    // wxImage decodes PNG only with its handler registered, so it is added on first need and found
    // on later calls.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // Paths are GB18030 in the program and are converted to UTF-8 for wxString.
    image.LoadFile(wxString::FromUTF8(GbToUtf8(path)), wxBITMAP_TYPE_PNG);
  }
  // A blank 48-by-48 bitmap keeps the picture's place in the layout when the icon is missing or
  // fails to load.
  if (!image.IsOk()) return wxBitmap(48, 48);
  return wxBitmap(image);
}

class AboutPage final : public SettingsPageView {
 public:
  AboutPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent), model_(model) {
    auto* picture = new wxStaticBitmap(this, wxID_ANY, ProgramPicture(), wxDefaultPosition, wxSize(48, 48));
    picture->SetName(Wx("图片框_说明"));
    wxString about = Wx(AboutText());
    // CR LF line ends in the about text are reduced to LF before the control gets it.
    about.Replace("\r\n", "\n");
    auto* text = new wxTextCtrl(this, wxID_ANY, about, wxDefaultPosition, FromDIP(wxSize(420, 220)),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    text->SetName(Wx("编辑框_说明"));
    auto* links = new wxBoxSizer(wxHORIZONTAL);
    const char* captions[] = {"发送邮件", "在线咨询", "访问官网"};
    for (int i = 0; i < 3; ++i) {
      // The link's URL is a single space. The bound handler does not skip the event, so the model
      // opens link `i`, which follows the caption order: 0 mail, 1 consult, 2 site.
      auto* link = new wxHyperlinkCtrl(this, wxID_ANY, Wx(captions[i]), " ");
      link->SetName(Wx(std::string("超级链接框_") + captions[i]));
      link->Bind(wxEVT_HYPERLINK, [this, i](wxHyperlinkEvent&) { model_.OpenAboutLink(i); });
      links->Add(link, 0, wxRIGHT, FromDIP(16));
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picture, 0, wxALL, FromDIP(10));
    row->Add(text, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, FromDIP(10));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(links, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizer(column);
  }
  // Nothing on this page follows the model's state, so there is nothing to mirror.
  void Mirror() override {}

 private:
  SettingsDialogModel& model_;
};

}  // namespace

SettingsPageView* NewAboutPage(wxWindow* parent, SettingsDialogModel& model) { return new AboutPage(parent, model); }

}  // namespace vm::ui
