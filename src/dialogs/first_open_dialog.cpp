/*
 * Fills the first-open dialog from the program-wide pagination settings, optionally overlaid with
 * a heading-detection suggestion. It tracks which of the name and author boxes has the focus, for
 * the delayed select-all. On OK it writes the novel's settings and sets firstOpenConfirmed.
 * Because filling resets the flag to 0, only ConfirmFirstOpen can leave it at 1.
 */
#include "dialogs/first_open_dialog.h"

#include "core/settings_keys.h"
#include "dialogs/general_page.h"

namespace vm {

FirstOpenState FillFirstOpenDialog(std::string_view configFile, std::string_view novelName, ProgramState& program) {
  program.firstOpenConfirmed = 0;
  FirstOpenState state;
  state.panel = NewPaginationPanel(PanelHost::FirstOpenDialog);
  FillPaginationPanel(state.panel, ReadKey(configFile, keys::kMethod), ReadKey(configFile, keys::kPageExpression),
                      ReadKey(configFile, keys::kVolumeExpression), ReadKey(configFile, keys::kPageSize));
  state.name = std::string(novelName);
  return state;
}

FirstOpenState FillFirstOpenDialog(std::string_view configFile, const FirstOpenTarget& target, ProgramState& program) {
  FirstOpenState state = FillFirstOpenDialog(configFile, target.novelName, program);
  // Without a suggested method, the plain filling stands.
  if (target.suggestedMethod.empty()) return state;
  // Empty suggested expressions fall back to the program-wide keys; the page size always comes
  // from the config file.
  auto orProgram = [&](const std::string& expression, const SettingKey& key) {
    return expression.empty() ? ReadKey(configFile, key) : expression;
  };
  FillPaginationPanel(
      state.panel, target.suggestedMethod, orProgram(target.suggestedPageExpression, keys::kPageExpression),
      orProgram(target.suggestedVolumeExpression, keys::kVolumeExpression), ReadKey(configFile, keys::kPageSize));
  state.summary = target.suggestionSummary;
  // Set after the refilling, so the panel keeps the suggestion's value.
  state.panel.skipContents = target.suggestedSkipContents;
  return state;
}

void BoxGotFocus(FirstOpenState& state, FirstOpenBox box) {
  if (box == FirstOpenBox::None) return;
  // In the colour choice below, any box other than Name counts as Author.
  state.focus = box;
  (box == FirstOpenBox::Name ? state.nameColour : state.authorColour) = kBoxFocusColour;
  // The view runs the timer; when it fires, SelectAllTimerFired returns this box.
  state.timerRunning = true;
}

void BoxLostFocus(FirstOpenState& state, FirstOpenBox box) {
  // Only the colour changes; focus still names the box, so a pending timer selects it all the
  // same.
  if (box == FirstOpenBox::None) return;
  (box == FirstOpenBox::Name ? state.nameColour : state.authorColour) = kBoxIdleColour;
}

FirstOpenBox SelectAllTimerFired(FirstOpenState& state) {
  state.timerRunning = false;
  return state.focus;
}

bool ConfirmFirstOpen(FirstOpenState& state, std::string_view novelSettingsFile, ProgramState& program,
                      UserPrompt& prompt) {
  // Checked before any write, so a refused size leaves the file untouched.
  if (SettingRefusal refusal = CheckPageSize(state.panel.pageSize, kFirstOpenPageSizeBox); refusal.refused()) {
    prompt.Ask(refusal.message, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    return false;
  }
  // The author box is never written.
  WriteKey(novelSettingsFile, keys::kNovelName, state.name);
  PanelExpressions expressions = TakePanelExpressions(state.panel);
  WriteKey(novelSettingsFile, keys::kNovelMethod, PanelMethod(state.panel));
  WriteKey(novelSettingsFile, keys::kNovelVolumeExpression, expressions.volume);
  WriteKey(novelSettingsFile, keys::kNovelPageExpression, expressions.page);
  WriteKey(novelSettingsFile, keys::kNovelPageSize, state.panel.pageSize);
  WriteKey(novelSettingsFile, keys::kNovelSkipContents, state.panel.skipContents ? "1" : "0");
  // Set only after every key has been written.
  program.firstOpenConfirmed = 1;
  return true;
}

bool CancelFirstOpen(ProgramState& program, UserPrompt& prompt) {
  if (prompt.Ask(kCancelOpenQuestion, kQuestionTitle, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
    return false;
  // The flag is already 0 from the filling; it is set again so that a Yes always leaves it 0.
  program.firstOpenConfirmed = 0;
  return true;
}

}  // namespace vm
