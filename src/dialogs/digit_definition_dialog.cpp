/*
 * Converts between an X definition string and the dialog state. Filling takes the string apart by
 * position: first the outer parentheses, then the bracketed class split at "|", then the
 * "{min,max}" range. Confirming builds the string again from the checked items, the custom text
 * and the two counts. Positions given to and returned by TextFind and TextMid count from 1; a find
 * result below 1 means not found.
 */
#include "dialogs/digit_definition_dialog.h"

#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

namespace {

constexpr const char* kNothingChosenMessage = "最少要有一个项目被选中！";
constexpr const char* kMaxTooLowMessage = "最大次数过低，请重置！";
constexpr const char* kAllDigits = "0123456789";
constexpr const char* kDigitRange = "0-9";

// The text strictly between the first `open` and the first `close` after it, or nothing.
std::string Between(const std::string& text, const char* open, const char* close) {
  // Example: in "a{1,10}", "{" is found at 2 and "}" at 7, giving TextMid(text, 3, 4), which is
  // "1,10"; the close is searched only after the open.
  int start = TextFind(text, open);
  if (start < 1) return {};
  int end = TextFind(text, close, start + 1);
  if (end < 1) return {};
  return TextMid(text, start + 1, end - start - 1);
}

}  // namespace

const std::array<const char*, kDigitItemCount>& DigitItemCaptions() {
  static const std::array<const char*, kDigitItemCount> captions = {
      "0123456789", "零○一二三四五六七八九十百千两", "零壹贰叁肆伍陆柒捌玖拾佰仟", "０１２３４５６７８９"};
  return captions;
}

DigitDefinitionState FillDigitDefinitionDialog(const std::string& digitDefinition) {
  DigitDefinitionState state;
  std::string d = digitDefinition.empty() ? std::string(keys::kDefaultDigits) : digitDefinition;
  // "0-9" is spelled out so that the first caption can match as a class member.
  d = TextReplace(d, kDigitRange, kAllDigits);
  // Without its enclosing parentheses; the class starts after the "[" that follows.
  d = TextLength(d) >= 2 ? TextMid(d, 2, TextLength(d) - 2) : std::string();

  // Example: "([0123456789]{1,10})" has been reduced to "[0123456789]{1,10}", so "]" is at 12 and
  // the class is TextMid(d, 2, 10).
  int classEnd = TextFind(d, "]");
  state.classText = classEnd >= 1 ? TextMid(d, 2, classEnd - 2) : TextMid(d, 2, TextLength(d));
  state.classItems = TextSplit(state.classText, "|");

  const auto& captions = DigitItemCaptions();
  for (const std::string& item : state.classItems) {
    bool matched = false;
    for (int i = 0; i < kDigitItemCount && !matched; ++i) {
      if (item == captions[i]) {
        state.items[i] = true;
        matched = true;
      }
    }
    // Members that match no caption are appended to customText one after another, with no
    // separator between them.
    if (!matched) {
      state.custom = true;
      state.customText += item;
    }
  }
  state.customTextEnabled = state.custom;

  state.rangeText = Between(d, "{", "}");
  std::vector<std::string> range = TextSplit(state.rangeText, ",");
  // Fewer than two parts keeps the defaults "1" and "10".
  if (range.size() >= 2) {
    state.minText = range[0];
    state.maxText = range[1];
  }
  return state;
}

void ClickCustomDigits(DigitDefinitionState& state) { state.customTextEnabled = state.custom; }

DigitOkOutcome ConfirmDigitDefinition(DigitDefinitionState& state, ProgramState& program, UserPrompt& prompt) {
  const auto& captions = DigitItemCaptions();
  std::string cls;
  int count = 0;
  if (state.items[0]) {
    cls = std::string("|") + kDigitRange;
    count = 1;
  }
  for (int i = 1; i < kDigitItemCount; ++i) {
    if (!state.items[i]) continue;
    cls += std::string("|") + captions[i];
    ++count;
  }
  std::string custom = TextTrim(state.customText);
  // Blank custom text unchecks custom, so it is neither counted nor added.
  if (custom.empty()) {
    state.custom = false;
    state.customTextEnabled = false;
  }
  if (state.custom) {
    cls += "|" + custom;
    ++count;
  }

  if (count == 0) {
    prompt.Ask(kNothingChosenMessage, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    // Checking the first box leaves a valid choice for the next OK.
    state.items[0] = true;
    return DigitOkOutcome::NothingChosen;
  }
  int max = TextToInteger(state.maxText);
  if (max < 1) {
    prompt.Ask(kMaxTooLowMessage, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    return DigitOkOutcome::MaxTooLow;
  }
  // Every member was added with a leading "|"; only the first one is dropped. Example: first and
  // fourth boxes, min "1", max "10" give "([0-9|" plus the fourth caption plus "]{1,10})".
  if (!cls.empty() && cls[0] == '|') cls.erase(0, 1);
  // The minimum is not checked; only the maximum must be at least 1.
  int min = TextToInteger(state.minText);
  program.digitDefinition = "([" + cls + "]{" + NumberToText(min) + "," + NumberToText(max) + "})";
  return DigitOkOutcome::Closed;
}

}  // namespace vm
