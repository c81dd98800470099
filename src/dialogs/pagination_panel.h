// Logic of the pagination panel, the group of controls that exists in the FirstOpenDialog and
// on the "分页" tab of the SettingsDialog: the page and volume template combo boxes, their
// "X定义" links, the volumes and expert check boxes, the by-size switch and the page size box.
//
// PaginationPanelState is what the panel shows plus its working copies. The wx view mirrors
// it; before calling an operation it writes the combo box texts and the page size text the
// user typed into `pageText`, `volumeText` and `pageSize`, and the new check state of the
// box that was clicked into the corresponding field. GB18030 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"
#include "core/settings_keys.h"
#include "window/window_ports.h"

namespace vm {

enum class PanelHost { FirstOpenDialog, SettingsDialog };
enum class PanelCombo { Page, Volume };

inline constexpr const char* kSkipContentsBoxText = "开头的目录不分章";

// What the user can change on the panel, as shown: an OK that finds it as it was filled
// changes nothing.
struct PanelChoice {
  bool bySize = false;
  bool volumes = false;
  bool expert = false;
  bool skipContents = false;
  std::string pageText;
  std::string volumeText;
  std::string pageSize;
  std::string pageDigits;
  std::string volumeDigits;
  bool operator==(const PanelChoice&) const = default;
};

struct PaginationPanelState {
  PanelHost host = PanelHost::FirstOpenDialog;

  // Check states. `bySize` is the check box "选择框_字数" in the FirstOpenDialog and the radio
  // button "按字数" in the SettingsDialog ("表达式" is its opposite).
  bool bySize = false;
  bool volumes = false;
  bool expert = false;
  // The box "开头的目录不分章": a table of contents at the start stays one item. It belongs to
  // a novel ("设定"/"跳过目录"), so the settings tab offers it only with a novel's settings
  // file; it means nothing for pages by size.
  bool skipContents = false;
  bool skipContentsOffered = true;
  bool skipContentsEnabled = true;

  // Enabled states; an X link is blue when enabled and grey when not (LinkColour).
  bool pageComboEnabled = true;
  bool volumeComboEnabled = false;
  bool pageLinkEnabled = true;
  bool volumeLinkEnabled = false;
  bool volumesEnabled = true;
  bool expertEnabled = true;
  bool pageSizeEnabled = false;

  // What the combo boxes and the page size box show.
  std::string pageText;
  std::string volumeText;
  std::string pageSize = "10000";

  // Working copies: an expression copy holds a template while `expert` is off and an
  // expression while it is on; a Digits copy holds the X definition of its template.
  std::string pageExpression;
  std::string volumeExpression;
  std::string pageDigits;
  std::string volumeDigits;

  // The settings tab as it was filled.
  PanelChoice filled;
};

PanelChoice ChoiceShown(const PaginationPanelState& panel);

// Windows colour values (0x00BBGGRR) of the X links.
inline constexpr uint32_t kLinkBlue = 0xFF0000;
inline constexpr uint32_t kLinkGrey = 0x808080;
inline uint32_t LinkColour(bool enabled) { return enabled ? kLinkBlue : kLinkGrey; }

// A panel as its host's design builds it (the SettingsDialog's volumes box starts checked).
PaginationPanelState NewPaginationPanel(PanelHost host);

// The templates offered in a combo box's list, which differ between the two hosts.
const std::vector<std::string>& PanelTemplateList(PanelHost host, PanelCombo combo);

// Fills the panel for a method ("直接分页", "支持分卷", "按字数分"; another value counts as
// "直接分页" in the FirstOpenDialog and as "支持分卷" in the SettingsDialog), the two
// expressions and the page size text, by the host's rules. The expert state is kept as it is
// (a fresh state has it off). With "按字数分" the settings tab's greyed volumes box shows
// `expressionMethod`, the method "表达式" goes back to (unchecked unless it is "支持分卷").
void FillPaginationPanel(PaginationPanelState& panel, const std::string& method, const std::string& pageExpression,
                         const std::string& volumeExpression, const std::string& pageSize,
                         const std::string& expressionMethod = keys::kMethodChapters);

// The by-size switch changed to `panel.bySize`.
void ChangeBySize(PaginationPanelState& panel);
// The volumes check box was clicked; `panel.volumes` holds its new state.
void ClickVolumes(PaginationPanelState& panel);
// The expert check box was clicked; `panel.expert` holds its new state.
void ClickExpert(PaginationPanelState& panel);
// An item of a combo box's list was chosen (`item` is the list text).
void ChooseTemplate(PaginationPanelState& panel, PanelCombo combo, const std::string& item);
// An X link was clicked: shows the DigitDefinitionDialog on the combo's Digits copy through
// `program.digitDefinition` and keeps what it returns.
void ClickXLink(PaginationPanelState& panel, PanelCombo combo, ProgramState& program, ModalDialogs& dialogs);

// The method the panel's check states choose.
std::string PanelMethod(const PaginationPanelState& panel);

struct PanelExpressions {
  std::string page;
  std::string volume;
};
// The expressions to store, from the combo box texts: converted from the templates with their
// X definitions unless the expert box is checked. Also updates the working copies.
PanelExpressions TakePanelExpressions(PaginationPanelState& panel);

// The SettingsDialog's "分页" tab, each time it becomes the current tab: the method, the
// expressions and the page size come from the ConfigFile, each overridden by the open novel's
// NovelSettingsFile when that exists (what the novel is split with is what the tab shows), and
// so does the table of contents box, which only a novel has.
void FillSettingsPaginationTab(PaginationPanelState& panel, std::string_view configFile,
                               std::string_view novelSettingsFile);

// OK while the "分页" tab is current: writes the method, the expressions, the page size (as
// typed) and the method "表达式" stands for (the volumes box) to the ConfigFile and, when it
// exists, to the open novel's NovelSettingsFile with the table of contents box. Returns the path to open again so that
// the settings take effect
// ("历史1"; empty when the novel has no settings file or the list was cleared, and an empty
// path is never opened). With a novel open, an OK that changes nothing on the tab writes
// nothing and splits nothing again.
std::string ConfirmSettingsPaginationTab(PaginationPanelState& panel, std::string_view configFile,
                                         std::string_view novelSettingsFile);

}  // namespace vm
