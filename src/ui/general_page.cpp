// The page "常规" of the SettingsDialog.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/file_system.h"
#include "ui/display_view.h"
#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// Packs a colour with red in the low byte, as in a Windows COLORREF (0x00BBGGRR). For example,
// pure red (255,0,0) gives 255, and pure blue (0,0,255) gives 255 << 16 = 16711680.
int32_t WindowsColour(const wxColour& c) { return static_cast<int32_t>(c.Red() | (c.Green() << 8) | (c.Blue() << 16)); }

// Implements the PictureDialog port with a wx file-open dialog, so BrowsePicture deals only with
// the port.
class WxPictureDialog final : public PictureDialog {
 public:
  explicit WxPictureDialog(wxWindow* parent) : parent_(parent) {}
  std::optional<std::string> ChoosePicture(const std::string& startDirectory, const std::string& filter) override {
    wxFileDialog dialog(parent_, wxString(), Wx(startDirectory), wxString(), Wx(filter), wxFD_OPEN);
    dialog.SetName(Wx("通用对话框_常规_背景图片"));
    // Cancelling gives nullopt; a chosen path is converted with Gb.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return Gb(dialog.GetPath());
  }

 private:
  wxWindow* parent_;
};

// The font preview: the font's name drawn in the chosen font and colours, centred in its box.
class FontPreview final : public wxWindow {
 public:
  // The size is given in DIPs, so the box scales with the screen's resolution.
  explicit FontPreview(wxWindow* parent)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(300, 56)), wxBORDER_SIMPLE) {
    // wxBG_STYLE_PAINT means the paint handler draws the whole background itself, which
    // wxAutoBufferedPaintDC needs.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      dc.SetBackground(wxBrush(GetBackgroundColour()));
      dc.Clear();
      dc.SetFont(GetFont());
      dc.SetTextForeground(GetForegroundColour());
      wxRect box = GetClientRect();
      // Clipping to the client rectangle keeps a long name or a large font inside the box.
      dc.SetClippingRegion(box);
      dc.DrawLabel(GetLabel(), box, wxALIGN_CENTRE);
    });
  }
  // Refusing focus keeps the preview out of the Tab order; only a mouse click uses it.
  bool AcceptsFocus() const override { return false; }
};

class GeneralPage final : public SettingsPageView {
 public:
  // The order matters: BindEvents uses the pointers CreateControls sets.
  GeneralPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent), model_(model) {
    CreateControls();
    LayOut();
    BindEvents();
  }

  // The font dialog of the preview label ("通用对话框_常规_字体选择").
  void ChooseFont() {
    // ClickFontPreview runs the font dialog through the model's services and may change
    // model_.general; the preview is then redrawn from it.
    ClickFontPreview(model_.general, model_.Services().fontDialog);
    ShowPreview();
  }

  // Writes the whole GeneralPageState to the controls. Colours are stored as signed 32-bit values
  // and cast to unsigned for WxColour, and ChangeValue keeps the boxes from sending text events
  // while they are filled.
  void Mirror() override {
    const GeneralPageState& g = model_.general;
    background_->SetColour(WxColour(static_cast<uint32_t>(g.backgroundColor)));
    text_->SetColour(WxColour(static_cast<uint32_t>(g.textColor)));
    nightBackground_->SetColour(WxColour(static_cast<uint32_t>(g.nightBackgroundColor)));
    nightText_->SetColour(WxColour(static_cast<uint32_t>(g.nightTextColor)));
    spacing_->ChangeValue(Wx(g.lineSpacing));
    picture_->ChangeValue(Wx(g.backgroundImage));
    repeat_->SetSelection(g.repeat);
    fixed_->SetValue(g.fixed);
    name_->ChangeValue(Wx(g.novelName));
    interval_->ChangeValue(Wx(g.scrollInterval));
    pageWidth_->ChangeValue(Wx(g.pageWidth));
    hotKey_->ChangeValue(Wx(g.hotKey));
    // The template list is cleared and refilled, so a changed list leaves no stale items.
    templates_->Clear();
    for (const std::string& name : g.templates) templates_->Append(Wx(name));
    templates_->SetSelection(g.templateIndex);
    ShowMainFiles();
    ShowPreview();
  }

  // Reads the typed and chosen values back into the model. Colours and the font are not read here,
  // because their pickers and the preview write the model directly when changed.
  void TakeInput() override {
    GeneralPageState& g = model_.general;
    g.lineSpacing = Gb(spacing_->GetValue());
    g.backgroundImage = Gb(picture_->GetValue());
    // A wxChoice with nothing selected returns wxNOT_FOUND (-1). repeat then stores 0, while
    // mainFileIndex keeps -1 to mean no selection.
    g.repeat = repeat_->GetSelection() < 0 ? 0 : repeat_->GetSelection();
    g.fixed = fixed_->GetValue();
    g.novelName = Gb(name_->GetValue());
    g.scrollInterval = Gb(interval_->GetValue());
    g.pageWidth = Gb(pageWidth_->GetValue());
    g.hotKey = Gb(hotKey_->GetValue());
    g.mainFileIndex = mainFiles_->GetSelection() == wxNOT_FOUND ? -1 : mainFiles_->GetSelection();
  }

 private:
  void CreateControls() {
    background_ = Named(new wxColourPickerCtrl(this, wxID_ANY), "颜色选择器_常规_背景色");
    text_ = Named(new wxColourPickerCtrl(this, wxID_ANY), "颜色选择器_常规_文本颜色");
    nightBackground_ = Named(new wxColourPickerCtrl(this, wxID_ANY), "颜色选择器_常规_夜间背景色");
    nightText_ = Named(new wxColourPickerCtrl(this, wxID_ANY), "颜色选择器_常规_夜间文本颜色");
    preview_ = Named(new FontPreview(this), "字体预览标签");
    preview_->SetLabel(Wx("字体"));
    preview_->SetToolTip(Wx("单击选择字体"));
    preview_->SetCursor(wxCursor(wxCURSOR_HAND));
    // The starting texts 1.5, 40, 150 and F11 only fill the boxes until Mirror writes the model's
    // values over them.
    spacing_ = Named(new wxTextCtrl(this, wxID_ANY, "1.5"), "编辑框_常规_行间距");
    pageWidth_ = Named(new wxTextCtrl(this, wxID_ANY, "40", wxDefaultPosition, FromDIP(wxSize(60, -1))), kPageWidthBox);
    picture_ = Named(new wxTextCtrl(this, wxID_ANY), "编辑框_常规_背景图片");
    browse_ = Named(new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
                    "按钮_常规_背景图片");
    wxArrayString repeatItems;
    for (const char* item : kRepeatItems) repeatItems.Add(Wx(item));
    repeat_ =
        Named(new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, repeatItems), "组合框_常规_背景重复");
    fixed_ = Named(new wxCheckBox(this, wxID_ANY, Wx("固定显示")), "选择框_常规_背景固定");
    templates_ = Named(new wxChoice(this, wxID_ANY), "组合框_常规_模板");
    mainFiles_ = Named(new wxChoice(this, wxID_ANY), kMainFileList);
    name_ = Named(new wxTextCtrl(this, wxID_ANY), "编辑框_常规_小说名称");
    lookUp_ = Named(new wxButton(this, wxID_ANY, Wx("查询资料")), "按钮_常规_查询");
    interval_ =
        Named(new wxTextCtrl(this, wxID_ANY, "150", wxDefaultPosition, FromDIP(wxSize(70, -1))), kScrollIntervalBox);
    hotKey_ = Named(new wxTextCtrl(this, wxID_ANY, "F11", wxDefaultPosition, FromDIP(wxSize(120, -1))), kHotKeyBox);
  }

  void LayOut() {
    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, Wx(text)); };
    // There are two columns, captions on the left and a growable right column, so rows added with
    // wxEXPAND stretch with the page.
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(10, 8)));
    grid->AddGrowableCol(1);
    // A row of the grid: the background's label and button, then the text's on the same line.
    auto colourRow = [&](const char* backgroundLabel, wxWindow* background, const char* textLabel, wxWindow* text) {
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->Add(background, 0, wxALIGN_CENTER_VERTICAL);
      row->Add(label(textLabel), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(10));
      row->Add(text, 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(label(backgroundLabel), 0, wxALIGN_CENTER_VERTICAL);
      grid->Add(row);
    };
    colourRow("背景色", background_, "文字颜色", text_);
    colourRow("夜间背景色", nightBackground_, "夜间文字颜色", nightText_);
    grid->Add(label("字体"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(preview_, 0, wxEXPAND);
    grid->Add(label("行间距"), 0, wxALIGN_CENTER_VERTICAL);
    auto* spacingRow = new wxBoxSizer(wxHORIZONTAL);
    spacingRow->Add(spacing_, 0, wxALIGN_CENTER_VERTICAL);
    spacingRow->Add(label("页面宽度"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(12));
    spacingRow->Add(pageWidth_, 0, wxALIGN_CENTER_VERTICAL);
    spacingRow->Add(label("字一行(默认:40，0 为整个宽度)"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    grid->Add(spacingRow, 0);
    // A labelled row of two controls; `grow` gives each its share of the row's width.
    auto addPair = [&](const char* caption, wxWindow* first, int firstGrow, wxWindow* second, int secondGrow, int gap) {
      auto* row = new wxBoxSizer(wxHORIZONTAL);
      row->Add(first, firstGrow, wxALIGN_CENTER_VERTICAL);
      row->Add(second, secondGrow, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(gap));
      grid->Add(label(caption), 0, wxALIGN_CENTER_VERTICAL);
      // A row expands only if one of its controls can grow. The repeat row (0 + 0) keeps its
      // natural width, while the template row (1 + 1) splits the width evenly.
      grid->Add(row, 1, firstGrow + secondGrow > 0 ? wxEXPAND : 0);
    };
    addPair("背景图片", picture_, 1, browse_, 0, 4);
    addPair("背景重复", repeat_, 0, fixed_, 0, 12);
    addPair("显示模板", templates_, 1, mainFiles_, 1, 6);
    addPair("小说名称", name_, 1, lookUp_, 0, 6);

    auto* intervalRow = new wxBoxSizer(wxHORIZONTAL);
    intervalRow->Add(label("自动滚屏时间间隔"), 0, wxALIGN_CENTER_VERTICAL);
    intervalRow->Add(interval_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(6));
    intervalRow->Add(label("毫秒(默认:150 数越小滚动速度越快)"), 0, wxALIGN_CENTER_VERTICAL);

    auto* hotKeyRow = new wxBoxSizer(wxHORIZONTAL);
    hotKeyRow->Add(label("热键"), 0, wxALIGN_CENTER_VERTICAL);
    hotKeyRow->Add(hotKey_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(6));
    hotKeyRow->Add(label("隐藏/显示主窗口(默认:F11 例如 Ctrl+Alt+R，“无”为不用)"), 0, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, FromDIP(10));
    column->Add(intervalRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    column->Add(hotKeyRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizer(column);
  }

  void BindEvents() {
    background_->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) {
      // The pickers write the model at once rather than through TakeInput. Only the day colours
      // appear in the preview, so only they redraw it.
      model_.general.backgroundColor = WindowsColour(e.GetColour());
      ShowPreview();
    });
    text_->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) {
      model_.general.textColor = WindowsColour(e.GetColour());
      ShowPreview();
    });
    nightBackground_->Bind(wxEVT_COLOURPICKER_CHANGED, [this](wxColourPickerEvent& e) {
      model_.general.nightBackgroundColor = WindowsColour(e.GetColour());
    });
    nightText_->Bind(wxEVT_COLOURPICKER_CHANGED,
                     [this](wxColourPickerEvent& e) { model_.general.nightTextColor = WindowsColour(e.GetColour()); });
    // A mouse release on the preview opens the font dialog, matching its hand cursor and tooltip.
    preview_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ChooseFont(); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      // TakeInput first brings the typed values, including the current picture path, into the
      // model before BrowsePicture works on it. The box then shows whatever backgroundImage holds
      // afterwards.
      TakeInput();
      WxPictureDialog dialog(this);
      BrowsePicture(model_.general, dialog, model_.Services().state.program);
      picture_->ChangeValue(Wx(model_.general.backgroundImage));
    });
    templates_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
      // ChooseTemplateFolder updates the model for the chosen template, and the main-file choice
      // is rebuilt from the model's list.
      ChooseTemplateFolder(model_.general, templates_->GetSelection(), model_.Services().state);
      ShowMainFiles();
    });
    lookUp_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      // TakeInput runs first so the lookup sees the fields as typed, including the novel name.
      TakeInput();
      model_.LookUpNovel();
    });
  }

  void ShowMainFiles() {
    mainFiles_->Clear();
    for (const std::string& name : model_.general.mainFiles) mainFiles_->Append(Wx(name));
    // After Clear, a negative mainFileIndex leaves the rebuilt list with no selection.
    if (model_.general.mainFileIndex >= 0) mainFiles_->SetSelection(model_.general.mainFileIndex);
  }

  void ShowPreview() {
    const GeneralPageState& g = model_.general;
    wxFontInfo info;
    // The face is set only when InstalledFace finds a name; otherwise wxFontInfo keeps the default
    // face.
    if (const wxString face = InstalledFace(g.font.name); !face.empty()) info.FaceName(face);
    wxFont font(info.Bold(g.font.bold));
    // The size is in CSS pixels, as the page uses it.
    if (g.font.size > 0) font.SetPixelSize(wxSize(0, g.font.size));
    preview_->SetFont(font);
    preview_->SetBackgroundColour(WxColour(static_cast<uint32_t>(g.backgroundColor)));
    preview_->SetForegroundColour(WxColour(static_cast<uint32_t>(g.textColor)));
    // The label is the font's own name, so the preview shows the name in that face; Refresh makes
    // the paint handler draw it again.
    preview_->SetLabel(Wx(g.font.name));
    preview_->Refresh();
  }

  SettingsDialogModel& model_;
  wxColourPickerCtrl* background_;
  wxColourPickerCtrl* text_;
  wxColourPickerCtrl* nightBackground_;
  wxColourPickerCtrl* nightText_;
  FontPreview* preview_;
  wxTextCtrl* spacing_;
  wxTextCtrl* picture_;
  wxChoice* repeat_;
  wxCheckBox* fixed_;
  wxChoice* templates_;
  wxChoice* mainFiles_;
  wxTextCtrl* name_;
  wxTextCtrl* interval_;
  wxTextCtrl* pageWidth_;
  wxTextCtrl* hotKey_;
  wxButton* browse_;
  wxButton* lookUp_;
};

}  // namespace

// The page is a child window of `parent`, and wx destroys it along with the parent.
SettingsPageView* NewGeneralPage(wxWindow* parent, SettingsDialogModel& model) {
  return new GeneralPage(parent, model);
}

}  // namespace vm::ui
