// Logic of the DigitDefinitionDialog (caption "定义“X”"), which edits one X definition of
// the form "([" class "]{" min "," max "})". The X definition comes in and goes out through
// ProgramState::digitDefinition: the dialog fills its state from it, and only a successful
// OK writes it back. The wx dialog mirrors DigitDefinitionState and writes what the user
// changes (check boxes, texts) back into it before calling the operations. GB18030 texts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/ports.h"
#include "core/program_state.h"

namespace vm {

inline constexpr int kDigitItemCount = 4;

struct DigitDefinitionState {
  std::array<bool, kDigitItemCount> items{};  // "选择框1" to "选择框4"
  bool custom = false;                        // "选择框_自定义"
  std::string customText;                     // "编辑框1", at most 100 characters
  bool customTextEnabled = false;             // follows `custom`
  std::string minText = "1";                  // "编辑框2" after "最少", digits only, at most 2
  std::string maxText = "10";                 // "编辑框3" after "最多", digits only, at most 2

  // The definition taken apart by the filling.
  std::string classText;
  std::vector<std::string> classItems;
  std::string rangeText;
};

// Captions of the four fixed check boxes, in order; also their members of the class, except
// the first, whose member is "0-9".
const std::array<const char*, kDigitItemCount>& DigitItemCaptions();

// Fills a fresh state from `digitDefinition` (DefaultDigits when it is empty).
DigitDefinitionState FillDigitDefinitionDialog(const std::string& digitDefinition);

// The custom check box was clicked; `state.custom` already holds its new value.
void ClickCustomDigits(DigitDefinitionState& state);

enum class DigitOkOutcome {
  Closed,         // digitDefinition written; close the dialog
  NothingChosen,  // message shown, "选择框1" checked; stay
  MaxTooLow,      // message shown; stay, focus "编辑框3" with its whole text selected
};

// "确定": checks the choice, shows its error messages through `prompt`, and on success
// writes the X definition to `program.digitDefinition`.
DigitOkOutcome ConfirmDigitDefinition(DigitDefinitionState& state, ProgramState& program, UserPrompt& prompt);

// "取消" needs no operation: `digitDefinition` keeps what it held when the dialog opened.

}  // namespace vm
