/*
 * Handlers of the pagination panel over PaginationPanelState: filling it by host and method,
 * reacting to the by-size switch, the volumes and expert boxes, a chosen template and the X links,
 * and turning the shown texts into the expressions to store. The combo texts
 * `pageText`/`volumeText` are what the user sees and edits. The expression and Digits fields are
 * working copies converted between template and expression form whenever the expert box changes,
 * and ShowCopies pushes them back to the shown texts. The settings tab reads the ConfigFile with
 * NovelSettingsFile overrides, records what it showed in `filled`, and on OK writes both files
 * unless a novel is open and nothing changed.
 */
#include "dialogs/pagination_panel.h"

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/setting_ranges.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "pagination/expression_template.h"

namespace vm {

namespace {

// Run last by FillPaginationPanel and ClickExpert, so the boxes show the converted copies rather
// than the texts they started from.
void ShowCopies(PaginationPanelState& panel) {
  panel.pageText = panel.pageExpression;
  panel.volumeText = panel.volumeExpression;
}

// Template and X definition back from an expression copy, as leaving expert mode does.
void BackToTemplate(std::string& copy, std::string& digits) {
  // Splits the expression into a template and an X definition. The definition is kept only when
  // TextFind reports a position of at least 1 for "X"; otherwise DefaultDigits replaces it.
  ExpressionTemplate t = ExpressionToTemplate(copy);
  copy = t.templateText;
  digits = TextFind(t.xDefinition, "X") >= 1 ? t.xDefinition : std::string(DefaultDigits);
}

// The box stays disabled without a novel's settings file (`skipContentsOffered`, set by
// FillSettingsPaginationTab) and while splitting by size. Example: offered and bySize both true
// gives false.
void FollowBySize(PaginationPanelState& p) { p.skipContentsEnabled = p.skipContentsOffered && !p.bySize; }

// Only the volumes branch touches `volumes`; the by-size branch and the else branch (chapters or
// any unknown method) leave it as it was, which is false in a fresh first-open panel.
void FillStatesForFirstOpen(PaginationPanelState& p, const std::string& method) {
  if (method == keys::kMethodVolumes) {
    p.bySize = false;
    p.volumes = true;
    p.pageComboEnabled = p.volumeComboEnabled = p.pageLinkEnabled = p.volumeLinkEnabled = true;
    p.volumesEnabled = p.expertEnabled = true;
    p.pageSizeEnabled = false;
  } else if (method == keys::kMethodBySize) {
    p.bySize = true;
    p.pageComboEnabled = p.volumeComboEnabled = p.pageLinkEnabled = p.volumeLinkEnabled = false;
    p.volumesEnabled = p.expertEnabled = false;
    p.pageSizeEnabled = true;
  } else {
    p.bySize = false;
    p.pageComboEnabled = p.pageLinkEnabled = p.volumesEnabled = p.expertEnabled = true;
    p.volumeComboEnabled = p.volumeLinkEnabled = p.pageSizeEnabled = false;
  }
}

// The tab is refilled every time it becomes current, so the expert box may still be checked
// from an earlier visit; the X links follow it as the enabling rules have them.
void FillStatesForSettings(PaginationPanelState& p, const std::string& method, const std::string& expressionMethod) {
  // The by-size branch leaves `expert` as it was, so a later switch back to expressions still
  // finds the box from the earlier visit.
  if (method == keys::kMethodBySize) {
    p.bySize = true;
    // Greyed, it shows what "表达式" would split by; checked, it would ask for volumes a novel
    // split by size may not have.
    p.volumes = expressionMethod == keys::kMethodVolumes;
    p.pageSizeEnabled = true;
    p.expertEnabled = p.volumesEnabled = false;
    p.pageComboEnabled = p.volumeComboEnabled = p.pageLinkEnabled = p.volumeLinkEnabled = false;
  } else if (method == keys::kMethodChapters) {
    p.bySize = false;
    p.pageSizeEnabled = false;
    p.volumeComboEnabled = p.volumeLinkEnabled = false;
    p.pageComboEnabled = p.expertEnabled = p.volumesEnabled = true;
    // The chapters branch keeps `expert`, so the page link is disabled while the expert box is
    // still checked.
    p.pageLinkEnabled = !p.expert;
    p.volumes = false;
  } else {
    p.bySize = false;
    p.pageSizeEnabled = false;
    // Only this branch (volumes or any unknown method) clears the expert box; because of that,
    // both links can be enabled unconditionally.
    p.expert = false;
    p.expertEnabled = p.volumesEnabled = true;
    p.pageComboEnabled = p.volumeComboEnabled = p.pageLinkEnabled = p.volumeLinkEnabled = true;
    p.volumes = true;
  }
}

}  // namespace

PaginationPanelState NewPaginationPanel(PanelHost host) {
  PaginationPanelState p;
  p.host = host;
  // The settings dialog's panel starts with volumes checked; the first-open panel starts with it
  // unchecked.
  p.volumes = host == PanelHost::SettingsDialog;
  return p;
}

// Returns references to function-local statics, so the lists live for the whole program. The
// volume lists hold the same three items in a different order per host.
const std::vector<std::string>& PanelTemplateList(PanelHost host, PanelCombo combo) {
  static const std::vector<std::string> pages = {"第X章 *", "第X节 *", "第X篇 *"};
  static const std::vector<std::string> firstOpenVolumes = {"第X卷 *", "第X部 *", "第X集 *"};
  static const std::vector<std::string> settingsVolumes = {"第X卷 *", "第X集 *", "第X部 *"};
  if (combo == PanelCombo::Page) return pages;
  return host == PanelHost::FirstOpenDialog ? firstOpenVolumes : settingsVolumes;
}

void FillPaginationPanel(PaginationPanelState& panel, const std::string& method, const std::string& pageExpression,
                         const std::string& volumeExpression, const std::string& pageSize,
                         const std::string& expressionMethod) {
  // The check and enabled states are set first because FollowBySize reads `bySize` and, in the
  // settings tab, `expert`.
  if (panel.host == PanelHost::FirstOpenDialog)
    FillStatesForFirstOpen(panel, method);
  else
    FillStatesForSettings(panel, method, expressionMethod);
  FollowBySize(panel);

  panel.pageExpression = pageExpression;
  panel.volumeExpression = volumeExpression;
  // The typed text goes through TextToInteger and StoredPageSize and is turned back into text, so
  // the box shows the stored value, not the raw input.
  panel.pageSize = NumberToText(StoredPageSize(TextToInteger(pageSize)));
  // In expert mode the expressions are shown as read and both X definitions reset to
  // DefaultDigits. Otherwise each expression is split into the template shown and its X
  // definition.
  if (panel.expert) {
    panel.pageDigits = panel.volumeDigits = DefaultDigits;
  } else {
    ExpressionTemplate page = ExpressionToTemplate(panel.pageExpression);
    ExpressionTemplate volume = ExpressionToTemplate(panel.volumeExpression);
    panel.pageExpression = page.templateText;
    panel.pageDigits = page.xDefinition;
    panel.volumeExpression = volume.templateText;
    panel.volumeDigits = volume.xDefinition;
  }
  ShowCopies(panel);
}

void ChangeBySize(PaginationPanelState& panel) {
  FollowBySize(panel);
  // Switching to by-size disables every expression control. Switching back re-enables the page
  // side, and ClickVolumes recomputes the volume combo and link from `volumes` and `expert`.
  if (panel.bySize) {
    panel.pageSizeEnabled = true;
    panel.pageComboEnabled = panel.volumeComboEnabled = false;
    panel.pageLinkEnabled = panel.volumeLinkEnabled = false;
    panel.expertEnabled = panel.volumesEnabled = false;
    return;
  }
  panel.pageSizeEnabled = false;
  panel.pageComboEnabled = panel.expertEnabled = panel.volumesEnabled = true;
  panel.pageLinkEnabled = !panel.expert;
  ClickVolumes(panel);
}

void ClickVolumes(PaginationPanelState& panel) {
  // The volume link needs volumes checked and expert off. Example: volumes true and expert true
  // enables the combo but greys the link.
  panel.volumeComboEnabled = panel.volumes;
  panel.volumeLinkEnabled = panel.volumes && !panel.expert;
}

void ClickExpert(PaginationPanelState& panel) {
  // Starts from the shown texts, so edits typed into the combo boxes are converted too, not the
  // older working copies.
  panel.pageExpression = panel.pageText;
  panel.volumeExpression = panel.volumeText;
  if (panel.expert) {
    panel.pageLinkEnabled = panel.volumeLinkEnabled = false;
    panel.pageExpression = TemplateToExpression(panel.pageExpression, panel.pageDigits);
    panel.volumeExpression = TemplateToExpression(panel.volumeExpression, panel.volumeDigits);
  } else {
    panel.pageLinkEnabled = true;
    // With volumes unchecked, the volume link is left as it was.
    if (panel.volumes) panel.volumeLinkEnabled = true;
    BackToTemplate(panel.pageExpression, panel.pageDigits);
    BackToTemplate(panel.volumeExpression, panel.volumeDigits);
  }
  ShowCopies(panel);
}

void ChooseTemplate(PaginationPanelState& panel, PanelCombo combo, const std::string& item) {
  (combo == PanelCombo::Page ? panel.pageText : panel.volumeText) = item;
  panel.expert = false;
  ClickExpert(panel);
}

void ClickXLink(PaginationPanelState& panel, PanelCombo combo, ProgramState& program, ModalDialogs& dialogs) {
  std::string& digits = combo == PanelCombo::Page ? panel.pageDigits : panel.volumeDigits;
  // The digit definition dialog exchanges its value through `program.digitDefinition`. Whatever is
  // there once the dialog returns is copied back into the combo's Digits copy.
  program.digitDefinition = digits;
  dialogs.ShowDigitDefinitionDialog();
  digits = program.digitDefinition;
}

std::string PanelMethod(const PaginationPanelState& panel) {
  // By-size wins over the volumes box: bySize true gives the by-size method whatever `volumes`
  // holds.
  if (panel.bySize) return keys::kMethodBySize;
  return panel.volumes ? keys::kMethodVolumes : keys::kMethodChapters;
}

PanelExpressions TakePanelExpressions(PaginationPanelState& panel) {
  panel.pageExpression = panel.pageText;
  panel.volumeExpression = panel.volumeText;
  // In expert mode the shown texts are stored as they are; otherwise each template is combined
  // with its X definition.
  if (!panel.expert) {
    panel.pageExpression = TemplateToExpression(panel.pageExpression, panel.pageDigits);
    panel.volumeExpression = TemplateToExpression(panel.volumeExpression, panel.volumeDigits);
  }
  return {panel.pageExpression, panel.volumeExpression};
}

PanelChoice ChoiceShown(const PaginationPanelState& panel) {
  // The field order must match PanelChoice's declaration order, because aggregate initialisation
  // assigns by position.
  return {panel.bySize,     panel.volumes,  panel.expert,     panel.skipContents, panel.pageText,
          panel.volumeText, panel.pageSize, panel.pageDigits, panel.volumeDigits};
}

void FillSettingsPaginationTab(PaginationPanelState& panel, std::string_view configFile,
                               std::string_view novelSettingsFile) {
  // The ConfigFile values are the defaults. Each novel key below falls back to them, except the
  // expression method, which falls back to chapters.
  std::string method = ReadKey(configFile, keys::kMethod);
  std::string page = ReadKey(configFile, keys::kPageExpression);
  std::string volume = ReadKey(configFile, keys::kVolumeExpression);
  std::string size = ReadKey(configFile, keys::kPageSize);
  std::string expressionMethod = ReadKey(configFile, keys::kExpressionMethod);
  const bool novel = FileExists(novelSettingsFile);
  if (novel) {
    // A novel's settings file written before the key says nothing: its method stands, and
    // after "按字数分" the plain chapters are the safe way back.
    expressionMethod = ReadKey(novelSettingsFile, keys::kNovelExpressionMethod, keys::kMethodChapters);
    method = ReadKey(novelSettingsFile, keys::kNovelMethod, method);
    page = ReadKey(novelSettingsFile, keys::kNovelPageExpression, page);
    volume = ReadKey(novelSettingsFile, keys::kNovelVolumeExpression, volume);
    size = ReadKey(novelSettingsFile, keys::kNovelPageSize, size);
  }
  panel.skipContentsOffered = novel;
  // Skip contents is read only from the novel's file and counts as checked only for the exact text
  // "1".
  panel.skipContents = novel && ReadKey(novelSettingsFile, keys::kNovelSkipContents) == "1";
  FillPaginationPanel(panel, method, page, volume, size, expressionMethod);
  // `filled` is recorded after filling, so it holds the texts as shown, including the converted
  // templates and the normalised page size.
  panel.filled = ChoiceShown(panel);
}

std::string ConfirmSettingsPaginationTab(PaginationPanelState& panel, std::string_view configFile,
                                         std::string_view novelSettingsFile) {
  const bool novel = FileExists(novelSettingsFile);
  // Storing the same settings again would split the open novel anew for nothing.
  if (novel && ChoiceShown(panel) == panel.filled) return {};
  PanelExpressions expressions = TakePanelExpressions(panel);
  std::string method = PanelMethod(panel);
  // The volumes box decides the expression method even when splitting by size, so "表达式" later
  // returns to what the greyed box showed.
  const char* expressionMethod = panel.volumes ? keys::kMethodVolumes : keys::kMethodChapters;
  WriteKey(configFile, keys::kMethod, method);
  WriteKey(configFile, keys::kExpressionMethod, expressionMethod);
  WriteKey(configFile, keys::kPageExpression, expressions.page);
  WriteKey(configFile, keys::kVolumeExpression, expressions.volume);
  WriteKey(configFile, keys::kPageSize, panel.pageSize);
  // Without a novel's settings file the caller gets an empty path and nothing is reopened.
  if (!novel) return {};
  WriteKey(novelSettingsFile, keys::kNovelMethod, method);
  WriteKey(novelSettingsFile, keys::kNovelExpressionMethod, expressionMethod);
  WriteKey(novelSettingsFile, keys::kNovelPageExpression, expressions.page);
  WriteKey(novelSettingsFile, keys::kNovelVolumeExpression, expressions.volume);
  WriteKey(novelSettingsFile, keys::kNovelPageSize, panel.pageSize);
  WriteKey(novelSettingsFile, keys::kNovelSkipContents, panel.skipContents ? "1" : "0");
  // The path returned is the first recent entry read from the ConfigFile; an empty entry comes
  // back as empty.
  return ReadSetting(configFile, keys::kRecentSection, NumberedKey(keys::kRecentKeyPrefix, 1));
}

}  // namespace vm
