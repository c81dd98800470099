#include "ui/display_view.h"

#include <wx/colordlg.h>
#include <wx/fontdlg.h>

#include "ui/chapter_tree_view.h"
#include "ui/web_page_view.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

int32_t WindowsColour(const wxColour& c) {
  return static_cast<int32_t>(c.Red() | (c.Green() << 8) | (c.Blue() << 16));
}

}  // namespace

void WxDisplay::GeneratedFilesChanged() { view_.ForgetCachedFiles(); }

int WxDisplay::ChapterTreeItemCount() { return tree_.MirroredCount(); }

void WxDisplay::SetChapterTreeColors(int32_t textColor, int32_t backgroundColor) {
  tree_.SetForegroundColour(WxColour(static_cast<uint32_t>(textColor)));
  tree_.SetBackgroundColour(WxColour(static_cast<uint32_t>(backgroundColor)));
  tree_.Refresh();
}

FontChoice WxDisplay::ChooseFont(const FontChoice& preset) {
  wxFontData data;
  wxFont font(wxFontInfo().FaceName(Wx(preset.name)).Bold(preset.bold));
  // The size is in CSS pixels.
  if (preset.size > 0) font.SetPixelSize(wxSize(0, preset.size));
  data.SetInitialFont(font);
  wxFontDialog dialog(parent_, data);
  dialog.SetName(Wx("通用对话框_字体"));
  if (dialog.ShowModal() != wxID_OK) return preset;
  wxFont chosen = dialog.GetFontData().GetChosenFont();
  FontChoice choice;
  choice.name = Gb(chosen.GetFaceName());
  choice.size = chosen.GetPixelSize().GetHeight() > 0 ? chosen.GetPixelSize().GetHeight() : chosen.GetPointSize();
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
