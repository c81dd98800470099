/*
 * Builds the first-open dialog's pagination panel in one constructor: it creates the controls,
 * lays them out, binds the handlers and finally calls Mirror. Each handler copies the typed texts
 * into PaginationPanelState with TakeTexts, stores the clicked value, runs the panel logic and
 * shows the state again with Mirror. The state therefore holds the user's input between events,
 * and Mirror also sets which controls are enabled.
 */
#include "ui/pagination_panel_view.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "dialogs/first_open_dialog.h"
#include "ui/typing_limit.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// The template list is always taken for the FirstOpenDialog host, whatever the state's host field
// says.
wxArrayString Choices(PanelCombo combo) {
  wxArrayString list;
  for (const std::string& item : PanelTemplateList(PanelHost::FirstOpenDialog, combo)) list.Add(Wx(item));
  return list;
}

// The width is a fixed 260 pixels, not scaled by DPI.
wxComboBox* NewCombo(wxWindow* parent, PanelCombo combo, const char* name) {
  auto* box = new wxComboBox(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1), Choices(combo));
  box->SetName(Wx(name));
  return box;
}

wxCheckBox* NewCheck(wxWindow* parent, const char* name, const char* caption) {
  auto* box = new wxCheckBox(parent, wxID_ANY, Wx(caption));
  box->SetName(Wx(name));
  return box;
}

// Besides enabling or disabling the link, this sets its colour from LinkColour(enabled) and
// repaints it, so a disabled X link looks different at once.
void ShowLink(wxHyperlinkCtrl* link, bool enabled) {
  link->Enable(enabled);
  link->SetNormalColour(WxColour(LinkColour(enabled)));
  link->Refresh();
}

}  // namespace

// Mirror must run last, after every control exists and is bound, so that the panel opens showing
// the state instead of the defaults.
PaginationPanelView::PaginationPanelView(wxWindow* parent, PaginationPanelState& panel, ProgramState& program,
                                         ModalDialogs& dialogs)
    : wxPanel(parent, wxID_ANY), panel_(panel), program_(program), dialogs_(dialogs) {
  pageCombo_ = NewCombo(this, PanelCombo::Page, "组合框_分页");
  volumeCombo_ = NewCombo(this, PanelCombo::Volume, "组合框_分卷");
  pageLink_ = NewXLink(PanelCombo::Page, "超级链接框_分页");
  volumeLink_ = NewXLink(PanelCombo::Volume, "超级链接框_分卷");
  volumes_ = NewCheck(this, "选择框_分卷", "这部小说支持分卷");
  expert_ = NewCheck(this, "选择框_高级", "高级模式");
  bySize_ = NewCheck(this, "选择框_字数", "我这个小说按上面方法分不了！？");
  // Typed input is limited to digits and to kPageSizeMaxDigits characters; "10000" is only the
  // text shown before Mirror runs.
  wxTextValidator digits(wxFILTER_DIGITS);
  pageSize_ = new wxTextCtrl(this, wxID_ANY, "10000", wxDefaultPosition, wxSize(60, -1), 0, digits);
  pageSize_->SetName(Wx("编辑框_字数"));
  LimitTyping(pageSize_, kPageSizeMaxDigits);

  // The grid has three columns (label, combo, X link), and only the combo column grows. Spacers
  // keep the two check boxes under the page combo.
  auto* grid = new wxFlexGridSizer(3, wxSize(8, 6));
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, Wx("分页表达式")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(pageCombo_, 1, wxEXPAND);
  grid->Add(pageLink_, 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  checks->Add(volumes_, 0, wxRIGHT, 12);
  checks->Add(expert_);
  grid->Add(checks);
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, Wx("分卷表达式")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(volumeCombo_, 1, wxEXPAND);
  grid->Add(volumeLink_, 0, wxALIGN_CENTER_VERTICAL);

  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(new wxStaticText(this, wxID_ANY, Wx("按每")), 0, wxALIGN_CENTER_VERTICAL);
  sizeRow->Add(pageSize_, 0, wxLEFT | wxRIGHT, 4);
  sizeRow->Add(new wxStaticText(this, wxID_ANY, Wx("字符为一页自动分页")), 0, wxALIGN_CENTER_VERTICAL);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND);
  column->Add(bySize_, 0, wxTOP, 10);
  column->Add(sizeRow, 0, wxTOP, 6);
  SetSizer(column);

  // TakeTexts runs first so the logic starts from what the user typed, and Mirror then shows the
  // texts and enabled flags that the logic changed.
  volumes_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeTexts();
    panel_.volumes = volumes_->GetValue();
    ClickVolumes(panel_);
    Mirror();
  });
  expert_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeTexts();
    panel_.expert = expert_->GetValue();
    ClickExpert(panel_);
    Mirror();
  });
  // Switching to by-size goes through ChangeBySize, which sets the state, including which controls
  // are enabled, before Mirror shows it.
  bySize_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeTexts();
    panel_.bySize = bySize_->GetValue();
    ChangeBySize(panel_);
    Mirror();
  });
  // One helper binds both combos, capturing which combo and box the handler serves.
  auto chosen = [this](PanelCombo combo, wxComboBox* box) {
    box->Bind(wxEVT_COMBOBOX, [this, combo, box](wxCommandEvent&) {
      TakeTexts();
      ChooseTemplate(panel_, combo, Gb(box->GetStringSelection()));
      // The list item would otherwise replace the text after this handler.
      CallAfter([this] { Mirror(); });
    });
  };
  chosen(PanelCombo::Page, pageCombo_);
  chosen(PanelCombo::Volume, volumeCombo_);
  Mirror();
}

wxHyperlinkCtrl* PaginationPanelView::NewXLink(PanelCombo combo, const char* name) {
  auto* link = new wxHyperlinkCtrl(this, wxID_ANY, Wx("X定义"), " ");
  link->SetName(Wx(name));
  link->Bind(wxEVT_HYPERLINK, [this, combo](wxHyperlinkEvent&) {
    TakeTexts();
    ClickXLink(panel_, combo, program_, dialogs_);
    Mirror();
  });
  return link;
}

// Only the texts are copied; each check box writes its own value in its handler.
void PaginationPanelView::TakeTexts() {
  panel_.pageText = Gb(pageCombo_->GetValue());
  panel_.volumeText = Gb(volumeCombo_->GetValue());
  panel_.pageSize = Gb(pageSize_->GetValue());
}

// ChangeValue and SetValue send no events here, so showing the state never triggers the handlers
// above.
void PaginationPanelView::Mirror() {
  pageCombo_->ChangeValue(Wx(panel_.pageText));
  volumeCombo_->ChangeValue(Wx(panel_.volumeText));
  pageSize_->ChangeValue(Wx(panel_.pageSize));
  volumes_->SetValue(panel_.volumes);
  expert_->SetValue(panel_.expert);
  bySize_->SetValue(panel_.bySize);
  pageCombo_->Enable(panel_.pageComboEnabled);
  volumeCombo_->Enable(panel_.volumeComboEnabled);
  volumes_->Enable(panel_.volumesEnabled);
  expert_->Enable(panel_.expertEnabled);
  pageSize_->Enable(panel_.pageSizeEnabled);
  ShowLink(pageLink_, panel_.pageLinkEnabled);
  ShowLink(volumeLink_, panel_.volumeLinkEnabled);
}

}  // namespace vm::ui
