/*
 * Builds the pagination panel's controls in the layout named by the state's host and provides the
 * settings tab "分页" that wraps it. Every handler makes the same round trip. TakeTexts copies the
 * two combo texts and the page size into PaginationPanelState. The handler then stores the clicked
 * value, and a panel-logic call (ClickVolumes, ClickExpert, ChangeBySize, ChooseTemplate or
 * ClickXLink) updates the state. Mirror then writes every shown value and every enabled flag back
 * into the controls. Between events the state is what counts, since the next Mirror overwrites the
 * controls.
 */
#include "ui/pagination_panel.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "dialogs/first_open_dialog.h"
#include "dialogs/settings_dialog.h"
#include "ui/expression_help_window.h"
#include "ui/settings_dialog.h"
#include "ui/typing_limit.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

// Enabling or disabling the link is not enough to show the change, so its normal colour is also
// set from LinkColour(enabled). Refresh then repaints it right away.
void ShowLink(wxHyperlinkCtrl* link, bool enabled) {
  link->Enable(enabled);
  link->SetNormalColour(WxColour(LinkColour(enabled)));
  link->Refresh();
}

}  // namespace

// The layout must run first because BindEvents binds to controls the layout creates, and Mirror
// then fills them from the state. Each layout creates only one of the two by-size controls, so
// BindEvents and Mirror test bySizeBox_ and bySizeButton_ for null.
PaginationPanelView::PaginationPanelView(wxWindow* parent, PaginationPanelState& panel, ProgramState& program,
                                         ModalDialogs& dialogs, std::function<void()> openHelp)
    : wxPanel(parent, wxID_ANY), panel_(panel), program_(program), dialogs_(dialogs), openHelp_(std::move(openHelp)) {
  // Any host other than FirstOpenDialog gets the settings layout.
  if (panel_.host == PanelHost::FirstOpenDialog) {
    LayOutForFirstOpen();
  } else {
    LayOutForSettings();
  }
  BindEvents();
  Mirror();
}

// Grid cells fill row by row across three columns (label, combo, X link). Spacers in the first and
// last column keep the two check boxes under the page combo. The page-size box starts at "10000",
// and skipContents_, bySizeBox_ and the size row are stacked below the grid.
void PaginationPanelView::LayOutForFirstOpen() {
  pageCombo_ = NewCombo(PanelCombo::Page, "组合框_分页", 260);
  volumeCombo_ = NewCombo(PanelCombo::Volume, "组合框_分卷", 260);
  pageLink_ = NewXLink(PanelCombo::Page, "超级链接框_分页");
  volumeLink_ = NewXLink(PanelCombo::Volume, "超级链接框_分卷");
  volumes_ = Named(new wxCheckBox(this, wxID_ANY, Wx("这部小说支持分卷")), "选择框_分卷");
  expert_ = Named(new wxCheckBox(this, wxID_ANY, Wx("高级模式")), "选择框_高级");
  skipContents_ = Named(new wxCheckBox(this, wxID_ANY, Wx(kSkipContentsBoxText)), "选择框_跳过目录");
  bySizeBox_ = Named(new wxCheckBox(this, wxID_ANY, Wx("我这个小说按上面方法分不了！？")), "选择框_字数");
  // Only this layout filters typed input to digits and caps its length at kPageSizeMaxDigits. Text
  // set later through Mirror is not filtered.
  wxTextValidator digits(wxFILTER_DIGITS);
  pageSize_ = Named(new wxTextCtrl(this, wxID_ANY, "10000", wxDefaultPosition, FromDIP(wxSize(60, -1)), 0, digits),
                    "编辑框_字数");
  LimitTyping(pageSize_, kPageSizeMaxDigits);

  // Three columns with 8 × 6 DIP gaps. Only column 1, the combos, grows when the panel widens.
  auto* grid = new wxFlexGridSizer(3, FromDIP(wxSize(8, 6)));
  grid->AddGrowableCol(1);
  grid->Add(new wxStaticText(this, wxID_ANY, Wx("分页表达式")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(pageCombo_, 1, wxEXPAND);
  grid->Add(pageLink_, 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);
  auto* checks = new wxBoxSizer(wxHORIZONTAL);
  checks->Add(volumes_, 0, wxRIGHT, FromDIP(12));
  checks->Add(expert_);
  grid->Add(checks);
  grid->AddSpacer(0);
  grid->Add(new wxStaticText(this, wxID_ANY, Wx("分卷表达式")), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(volumeCombo_, 1, wxEXPAND);
  grid->Add(volumeLink_, 0, wxALIGN_CENTER_VERTICAL);

  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(new wxStaticText(this, wxID_ANY, Wx("按每")), 0, wxALIGN_CENTER_VERTICAL);
  sizeRow->Add(pageSize_, 0, wxLEFT | wxRIGHT, FromDIP(4));
  sizeRow->Add(new wxStaticText(this, wxID_ANY, Wx("字节为一页自动分页")), 0, wxALIGN_CENTER_VERTICAL);

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxEXPAND);
  column->Add(skipContents_, 0, wxTOP, FromDIP(8));
  column->Add(bySizeBox_, 0, wxTOP, FromDIP(10));
  column->Add(sizeRow, 0, wxTOP, FromDIP(6));
  SetSizer(column);
}

// The grid has four columns: label, combo, a fixed line-end box and the X link. Rows 2, 4 and 5
// use spacers so that volumes_, expert_ and skipContents_ line up under the combos in column 1.
// The by-size radio button and the page-size box form a row below, and the two help links close
// the column.
void PaginationPanelView::LayOutForSettings() {
  // wxRB_GROUP starts a radio group that bySizeButton_, created next, joins. Selecting either
  // button therefore clears the other.
  byExpressionButton_ =
      Named(new wxRadioButton(this, wxID_ANY, Wx("表达式"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
            "单选框_分页_表达式");
  bySizeButton_ = Named(new wxRadioButton(this, wxID_ANY, Wx("按字数")), "单选框_分页_按字数");
  pageCombo_ = NewCombo(PanelCombo::Page, "组合框_分页_页表达式", 280);
  volumeCombo_ = NewCombo(PanelCombo::Volume, "组合框_分页_卷表达式", 280);
  pageLink_ = NewXLink(PanelCombo::Page, "超级链接框_分页_X页");
  volumeLink_ = NewXLink(PanelCombo::Volume, "超级链接框_分页_X卷");
  volumes_ = Named(new wxCheckBox(this, wxID_ANY, Wx("启用“支持分卷”")), "选择框_分页_支持分卷");
  expert_ = Named(new wxCheckBox(this, wxID_ANY, Wx("我要直接使用表达式(高手模式)")), "选择框_分页_高级模式");
  skipContents_ = Named(new wxCheckBox(this, wxID_ANY, Wx(kSkipContentsBoxText)), "选择框_分页_跳过目录");
  // The settings check the page size when OK is pressed, so the box takes any text.
  pageSize_ = Named(new wxTextCtrl(this, wxID_ANY, "10000", wxDefaultPosition, FromDIP(wxSize(80, -1))), kPageSizeBox);
  auto* help = Named(new wxHyperlinkCtrl(this, wxID_ANY, Wx("操作说明"), " "), "超级链接框_分页_操作说明");
  auto* expressionHelp =
      Named(new wxHyperlinkCtrl(this, wxID_ANY, Wx("表达式使用说明"), " "), "超级链接框_分页_表达式说明");
  // When the view was built without openHelp_, the link does nothing.
  help->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) {
    if (openHelp_) openHelp_();
  });
  expressionHelp->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { ShowExpressionHelp(this); });

  auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, Wx(text)); };
  // Every expression built from a template ends with a line break; the boxes only say so.
  auto lineEnd = [this] {
    // The lambda runs once per row and makes a fresh box each time, because one control can sit in
    // only one sizer slot.
    auto* box = new wxCheckBox(this, wxID_ANY, Wx("换行符结尾(\\n)"));
    box->SetValue(true);
    box->Disable();
    return box;
  };
  auto* grid = new wxFlexGridSizer(4, FromDIP(wxSize(8, 6)));
  grid->AddGrowableCol(1);
  grid->Add(label("页表达式"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(pageCombo_, 1, wxEXPAND);
  grid->Add(lineEnd(), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(pageLink_, 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);
  grid->Add(volumes_);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->Add(label("卷表达式"), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(volumeCombo_, 1, wxEXPAND);
  grid->Add(lineEnd(), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(volumeLink_, 0, wxALIGN_CENTER_VERTICAL);
  grid->AddSpacer(0);
  grid->Add(expert_);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  grid->Add(skipContents_);

  // The by-size radio button leads its row, followed by the page-size box and its labels, indented
  // 12 DIP from the button.
  auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
  sizeRow->Add(bySizeButton_, 0, wxALIGN_CENTER_VERTICAL);
  sizeRow->Add(label("每页"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(12));
  sizeRow->Add(pageSize_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(4));
  // The page size counts bytes (a Chinese character is two).
  sizeRow->Add(label("字节"), 0, wxALIGN_CENTER_VERTICAL);
  auto* links = new wxBoxSizer(wxHORIZONTAL);
  links->Add(help, 0, wxRIGHT, FromDIP(16));
  links->Add(expressionHelp);

  // 10 DIP margins surround every row. The links row has no top margin, so it sits directly under
  // the size row's bottom margin.
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(byExpressionButton_, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
  column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
  column->Add(sizeRow, 0, wxALL, FromDIP(10));
  column->Add(links, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
  SetSizer(column);
}

// Only the control that the layout created gets bound. The radio pair is bound only when
// bySizeButton_ exists, and byExpressionButton_ is created alongside it.
void PaginationPanelView::BindEvents() {
  if (bySizeBox_) bySizeBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { BySizeSwitched(bySizeBox_->GetValue()); });
  if (bySizeButton_) {
    // Both radio buttons share one handler that reads bySizeButton_. Clicking "表达式" clears
    // bySizeButton_, so BySizeSwitched receives false and the state gets bySize = false.
    auto switched = [this](wxCommandEvent&) { BySizeSwitched(bySizeButton_->GetValue()); };
    bySizeButton_->Bind(wxEVT_RADIOBUTTON, switched);
    byExpressionButton_->Bind(wxEVT_RADIOBUTTON, switched);
  }
  // TakeTexts runs first so that logic which rewrites the expression texts starts from what the
  // user typed, not from the last mirrored values. Mirror then shows any texts or enabled flags
  // that the logic changed.
  volumes_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeTexts();
    panel_.volumes = volumes_->GetValue();
    ClickVolumes(panel_);
    Mirror();
  });
  // This box only stores its flag: no panel logic runs and no other control is refreshed.
  skipContents_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { panel_.skipContents = skipContents_->GetValue(); });
  expert_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    TakeTexts();
    panel_.expert = expert_->GetValue();
    ClickExpert(panel_);
    Mirror();
  });
}

// The by-size check box of the first-open layout and the radio pair of the settings layout both
// end here.
void PaginationPanelView::BySizeSwitched(bool bySize) {
  TakeTexts();
  panel_.bySize = bySize;
  ChangeBySize(panel_);
  Mirror();
}

// The drop-down items come from PanelTemplateList for the panel's host and this combo. The width
// is given in DIPs.
wxComboBox* PaginationPanelView::NewCombo(PanelCombo combo, const char* name, int width) {
  wxArrayString list;
  for (const std::string& item : PanelTemplateList(panel_.host, combo)) list.Add(Wx(item));
  auto* box =
      Named(new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(width, -1)), list), name);
  // ChooseTemplate receives the text of the chosen list item, while the typed texts have just been
  // copied into the state.
  box->Bind(wxEVT_COMBOBOX, [this, combo, box](wxCommandEvent&) {
    TakeTexts();
    ChooseTemplate(panel_, combo, Gb(box->GetStringSelection()));
    // The list item would otherwise replace the text after this handler.
    CallAfter([this] { Mirror(); });
  });
  return box;
}

// The link's address is a single space and is never opened. A click runs ClickXLink with the
// panel's state, program_ and dialogs_, then shows the result.
wxHyperlinkCtrl* PaginationPanelView::NewXLink(PanelCombo combo, const char* name) {
  auto* link = Named(new wxHyperlinkCtrl(this, wxID_ANY, Wx("X定义"), " "), name);
  link->Bind(wxEVT_HYPERLINK, [this, combo](wxHyperlinkEvent&) {
    TakeTexts();
    ClickXLink(panel_, combo, program_, dialogs_);
    Mirror();
  });
  return link;
}

// Only the three text controls are copied. Each check box and radio button writes its value into
// the state in its own handler, so nothing else needs taking here.
void PaginationPanelView::TakeTexts() {
  panel_.pageText = Gb(pageCombo_->GetValue());
  panel_.volumeText = Gb(volumeCombo_->GetValue());
  panel_.pageSize = Gb(pageSize_->GetValue());
}

// Texts use ChangeValue, and SetValue on check boxes and radio buttons sends no event. Mirroring
// therefore never re-enters the handlers bound above.
void PaginationPanelView::Mirror() {
  pageCombo_->ChangeValue(Wx(panel_.pageText));
  volumeCombo_->ChangeValue(Wx(panel_.volumeText));
  pageSize_->ChangeValue(Wx(panel_.pageSize));
  volumes_->SetValue(panel_.volumes);
  expert_->SetValue(panel_.expert);
  skipContents_->SetValue(panel_.skipContents);
  // The skip-contents box is enabled separately from its value, from skipContentsEnabled.
  skipContents_->Enable(panel_.skipContentsEnabled);
  if (bySizeBox_) bySizeBox_->SetValue(panel_.bySize);
  // The pair is set both ways, so the buttons always show the state even if they were changed
  // outside a click.
  if (bySizeButton_) {
    bySizeButton_->SetValue(panel_.bySize);
    byExpressionButton_->SetValue(!panel_.bySize);
  }
  pageCombo_->Enable(panel_.pageComboEnabled);
  volumeCombo_->Enable(panel_.volumeComboEnabled);
  volumes_->Enable(panel_.volumesEnabled);
  expert_->Enable(panel_.expertEnabled);
  pageSize_->Enable(panel_.pageSizeEnabled);
  ShowLink(pageLink_, panel_.pageLinkEnabled);
  ShowLink(volumeLink_, panel_.volumeLinkEnabled);
}

namespace {

// The settings tab "分页": the panel in its settings layout.
class PaginationPage final : public SettingsPageView {
 public:
  // The page views the dialog model's pagination state. Its help link calls
  // model.OpenPaginationHelp; the lambda holds a reference, so the model must outlive the page.
  PaginationPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent) {
    panel_ = new PaginationPanelView(this, model.pagination, model.Services().state.program, model.Services().dialogs,
                                     [&model] { model.OpenPaginationHelp(); });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(panel_, 1, wxEXPAND);
    SetSizer(column);
  }
  // The settings dialog calls Mirror to refresh the page from model.pagination.
  void Mirror() override { panel_->Mirror(); }
  // Taking input needs only the texts, because every check box and radio button already wrote the
  // state when it was clicked.
  void TakeInput() override { panel_->TakeTexts(); }

 private:
  PaginationPanelView* panel_;
};

}  // namespace

// The page is created as a child window of parent, so wx destroys it along with parent.
SettingsPageView* NewPaginationPage(wxWindow* parent, SettingsDialogModel& model) {
  return new PaginationPage(parent, model);
}

}  // namespace vm::ui
