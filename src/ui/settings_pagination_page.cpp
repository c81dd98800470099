// The page "分页" of the SettingsDialog: the pagination panel as the settings show it.
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/expression_help_window.h"
#include "ui/settings_dialog.h"
#include "ui/wx_text.h"

namespace vm::ui {

namespace {

template <typename T>
T* Named(T* window, const char* name) {
  window->SetName(Wx(name));
  return window;
}

// A disabled link still gets its colour from LinkColour, so the enabled and disabled states look
// different.
void ShowLink(wxHyperlinkCtrl* link, bool enabled) {
  link->Enable(enabled);
  link->SetNormalColour(WxColour(LinkColour(enabled)));
  link->Refresh();
}

// The page holds only control pointers; its state lives in model_.pagination. Every handler first
// copies the typed texts into that state, lets a panel function change it, and then redraws every
// control through Mirror. Without TakeTexts first, Mirror would overwrite text the user typed but
// that had not yet been taken.
class PaginationPage final : public SettingsPageView {
 public:
  PaginationPage(wxWindow* parent, SettingsDialogModel& model) : SettingsPageView(parent), model_(model) {
    // wxRB_GROUP starts the radio group, and bySize_ is created next and joins it.
    byExpression_ = Named(new wxRadioButton(this, wxID_ANY, Wx("表达式"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                          "单选框_分页_表达式");
    bySize_ = Named(new wxRadioButton(this, wxID_ANY, Wx("按字数")), "单选框_分页_按字数");
    pageCombo_ = NewCombo(PanelCombo::Page, "组合框_分页_页表达式");
    volumeCombo_ = NewCombo(PanelCombo::Volume, "组合框_分页_卷表达式");
    pageLink_ = NewXLink(PanelCombo::Page, "超级链接框_分页_X页");
    volumeLink_ = NewXLink(PanelCombo::Volume, "超级链接框_分页_X卷");
    volumes_ = Named(new wxCheckBox(this, wxID_ANY, Wx("启用“支持分卷”")), "选择框_分页_支持分卷");
    expert_ = Named(new wxCheckBox(this, wxID_ANY, Wx("我要直接使用表达式(高手模式)")), "选择框_分页_高级模式");
    // The initial text is replaced by Mirror as soon as the page is shown.
    pageSize_ =
        Named(new wxTextCtrl(this, wxID_ANY, "10000", wxDefaultPosition, FromDIP(wxSize(80, -1))), kPageSizeBox);
    auto* help = Named(new wxHyperlinkCtrl(this, wxID_ANY, Wx("操作说明"), " "), "超级链接框_分页_操作说明");
    auto* expressionHelp =
        Named(new wxHyperlinkCtrl(this, wxID_ANY, Wx("表达式使用说明"), " "), "超级链接框_分页_表达式说明");

    auto label = [this](const char* text) { return new wxStaticText(this, wxID_ANY, Wx(text)); };
    // Every expression built from a template ends with a line break; the boxes only say so.
    auto lineEnd = [this] {
      auto* box = new wxCheckBox(this, wxID_ANY, Wx("换行符结尾(\\n)"));
      box->SetValue(true);
      box->Disable();
      return box;
    };
    // Four columns per row: label, combo box, line-end box, X link. Spacer cells put the two
    // option boxes in the combo box column.
    auto* grid = new wxFlexGridSizer(4, FromDIP(wxSize(8, 6)));
    // Only the combo box column stretches when the dialog widens.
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

    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(bySize_, 0, wxALIGN_CENTER_VERTICAL);
    sizeRow->Add(label("每页"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(12));
    sizeRow->Add(pageSize_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(4));
    sizeRow->Add(label("字"), 0, wxALIGN_CENTER_VERTICAL);
    auto* links = new wxBoxSizer(wxHORIZONTAL);
    links->Add(help, 0, wxRIGHT, FromDIP(16));
    links->Add(expressionHelp);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(byExpression_, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(sizeRow, 0, wxALL, FromDIP(10));
    column->Add(links, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizer(column);

    // One handler serves both radio buttons, and bySize_ alone decides the mode.
    auto switched = [this](wxCommandEvent&) {
      TakeTexts();
      panel().bySize = bySize_->GetValue();
      ChangeBySize(panel());
      Mirror();
    };
    bySize_->Bind(wxEVT_RADIOBUTTON, switched);
    byExpression_->Bind(wxEVT_RADIOBUTTON, switched);
    volumes_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
      TakeTexts();
      panel().volumes = volumes_->GetValue();
      ClickVolumes(panel());
      Mirror();
    });
    expert_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
      TakeTexts();
      panel().expert = expert_->GetValue();
      ClickExpert(panel());
      Mirror();
    });
    help->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { model_.OpenPaginationHelp(); });
    expressionHelp->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { ShowExpressionHelp(this); });
  }

  // ChangeValue sets the text without sending text events; the enabled states are taken from the
  // flags the panel functions computed.
  void Mirror() override {
    const PaginationPanelState& p = panel();
    pageCombo_->ChangeValue(Wx(p.pageText));
    volumeCombo_->ChangeValue(Wx(p.volumeText));
    pageSize_->ChangeValue(Wx(p.pageSize));
    volumes_->SetValue(p.volumes);
    expert_->SetValue(p.expert);
    bySize_->SetValue(p.bySize);
    // Both buttons are set explicitly, so they follow the state even when it changed without a
    // click.
    byExpression_->SetValue(!p.bySize);
    pageCombo_->Enable(p.pageComboEnabled);
    volumeCombo_->Enable(p.volumeComboEnabled);
    volumes_->Enable(p.volumesEnabled);
    expert_->Enable(p.expertEnabled);
    pageSize_->Enable(p.pageSizeEnabled);
    ShowLink(pageLink_, p.pageLinkEnabled);
    ShowLink(volumeLink_, p.volumeLinkEnabled);
  }

  // Only the texts need taking here, since each click has already stored the box and button
  // states.
  void TakeInput() override { TakeTexts(); }

 private:
  PaginationPanelState& panel() { return model_.pagination; }

  void TakeTexts() {
    panel().pageText = Gb(pageCombo_->GetValue());
    panel().volumeText = Gb(volumeCombo_->GetValue());
    panel().pageSize = Gb(pageSize_->GetValue());
  }

  wxComboBox* NewCombo(PanelCombo combo, const char* name) {
    wxArrayString list;
    // The list comes from the templates for this host and this combo box.
    for (const std::string& item : PanelTemplateList(PanelHost::SettingsDialog, combo)) list.Add(Wx(item));
    auto* box =
        Named(new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, FromDIP(wxSize(280, -1)), list), name);
    box->Bind(wxEVT_COMBOBOX, [this, combo, box](wxCommandEvent&) {
      TakeTexts();
      // The chosen list item is passed in, together with the texts taken just before.
      ChooseTemplate(panel(), combo, Gb(box->GetStringSelection()));
      // The list item would otherwise replace the text after this handler.
      CallAfter([this] { Mirror(); });
    });
    return box;
  }

  wxHyperlinkCtrl* NewXLink(PanelCombo combo, const char* name) {
    auto* link = Named(new wxHyperlinkCtrl(this, wxID_ANY, Wx("X定义"), " "), name);
    // ClickXLink gets the program state and the modal dialogs from the model's services, besides
    // the panel state.
    link->Bind(wxEVT_HYPERLINK, [this, combo](wxHyperlinkEvent&) {
      TakeTexts();
      ClickXLink(panel(), combo, model_.Services().state.program, model_.Services().dialogs);
      Mirror();
    });
    return link;
  }

  SettingsDialogModel& model_;
  wxRadioButton* byExpression_;
  wxRadioButton* bySize_;
  wxComboBox* pageCombo_;
  wxComboBox* volumeCombo_;
  wxHyperlinkCtrl* pageLink_;
  wxHyperlinkCtrl* volumeLink_;
  wxCheckBox* volumes_;
  wxCheckBox* expert_;
  wxTextCtrl* pageSize_;
};

}  // namespace

// The page is created with the book as its parent, and the book owns it from then on.
SettingsPageView* NewPaginationPage(wxWindow* parent, SettingsDialogModel& model) {
  return new PaginationPage(parent, model);
}

}  // namespace vm::ui
