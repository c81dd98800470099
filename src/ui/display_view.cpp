#include "ui/display_view.h"

#include <wx/colordlg.h>
#include <wx/fontdlg.h>
#include <wx/fontenum.h>

#include "ui/chapter_tree_view.h"
#include "ui/page_strip.h"
#include "ui/web_page_view.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

int32_t WindowsColour(const wxColour& c) { return static_cast<int32_t>(c.Red() | (c.Green() << 8) | (c.Blue() << 16)); }

}  // namespace

void WxDisplay::GeneratedFilesChanged() { view_.ForgetCachedFiles(); }

int WxDisplay::ChapterTreeItemCount() { return tree_.MirroredCount(); }

void WxDisplay::SetChapterTreeColors(int32_t textColor, int32_t backgroundColor) {
  tree_.SetForegroundColour(WxColour(static_cast<uint32_t>(textColor)));
  tree_.SetBackgroundColour(WxColour(static_cast<uint32_t>(backgroundColor)));
  tree_.Refresh();
}

void WxDisplay::SetPageStripColors(bool nightMode, int32_t textColor, int32_t backgroundColor) {
  if (!dayLinkColour_) dayLinkColour_ = strip_.LinkControl(PageStrip::kScrollUp)->GetNormalColour();
  strip_.SetBackgroundColour(nightMode ? WxColour(static_cast<uint32_t>(backgroundColor)) : wxNullColour);
  const wxColour links = nightMode ? WxColour(static_cast<uint32_t>(textColor)) : *dayLinkColour_;
  for (auto link : {PageStrip::kScrollUp, PageStrip::kPrevious, PageStrip::kNext, PageStrip::kScrollDown}) {
    wxGenericHyperlinkCtrl* control = strip_.LinkControl(link);
    control->SetNormalColour(links);
    control->SetVisitedColour(links);
    control->SetBackgroundColour(nightMode ? WxColour(static_cast<uint32_t>(backgroundColor)) : wxNullColour);
  }
  strip_.Refresh();
}

wxString InstalledFace(const std::string& name) {
  if (wxFontEnumerator::IsValidFacename(Wx(name))) return Wx(name);
  for (const char* face : kCjkFallbackFaces)
    if (wxFontEnumerator::IsValidFacename(face)) return face;
  return {};
}

FontChoice WxDisplay::ChooseFont(const FontChoice& preset) {
  wxFontData data;
  // The number the reader picks in the dialog is the number stored and used as the page's
  // CSS pixel size, so the dialog is preset with the same number and read back as it shows it.
  // A face this system lacks ("Fixedsys" is a Windows font) would leave the dialog without
  // any font and so without the size: the system's face stands in for it there.
  wxFontInfo info(preset.size > 0 ? preset.size : 16);
  if (wxFontEnumerator::IsValidFacename(Wx(preset.name))) info.FaceName(Wx(preset.name));
  wxFont font(info.Bold(preset.bold));
  data.SetInitialFont(font);
  data.SetColour(WxColour(static_cast<uint32_t>(preset.color)));
  wxFontDialog dialog(parent_, data);
  dialog.SetName(Wx("通用对话框_字体"));
  if (dialog.ShowModal() != wxID_OK) return preset;
  wxFont chosen = dialog.GetFontData().GetChosenFont();
  FontChoice choice;
  choice.name = Gb(chosen.GetFaceName());
  choice.size = chosen.GetPointSize();
  choice.color = preset.color;
  choice.bold = chosen.GetWeight() >= wxFONTWEIGHT_BOLD;
  return choice;
}

int32_t WxDisplay::PickColor(int32_t color) {
  wxColourData data;
  data.SetColour(WxColour(static_cast<uint32_t>(color)));
  wxColourDialog dialog(parent_, &data);
  dialog.SetName(Wx("通用对话框_颜色"));
  if (dialog.ShowModal() != wxID_OK) return color;
  return WindowsColour(dialog.GetColourData().GetColour());
}

}  // namespace vm::ui
