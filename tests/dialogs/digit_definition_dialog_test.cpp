/*
 * Checks the digit-definition dialog in both directions. FillDigitDefinitionDialog parses a stored
 * definition of the form ([class]{min,max}) into four item boxes, a custom box with its text, and
 * the two count fields. ConfirmDigitDefinition rebuilds a definition from that state and writes it
 * into ProgramState::digitDefinition. Each test fills, edits the state fields as a user would,
 * then confirms and checks the outcome and the messages the prompt fake recorded. A refused
 * confirmation leaves digitDefinition as it was, so the same state can be confirmed again.
 */
#include "dialogs/digit_definition_dialog.h"

#include <gtest/gtest.h>

#include "core/settings_keys.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

// Each test gets a fresh ProgramState and a prompt fake whose shown list records the messages the
// dialog raises.
class DigitDialogTest : public ::testing::Test {
 protected:
  ProgramState program_;
  test::QueuedPrompt prompt_;
};

TEST_F(DigitDialogTest, DefaultFillsTheFirstTwoBoxesAndRoundTrips) {
  // The empty string and the default definition fill the same state, and confirming either writes
  // the default back without any message.
  for (const std::string& handedIn : {std::string(), std::string(keys::kDefaultDigits)}) {
    program_.digitDefinition = handedIn;
    DigitDefinitionState s = FillDigitDefinitionDialog(program_.digitDefinition);
    EXPECT_EQ(s.items, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_FALSE(s.custom);
    EXPECT_FALSE(s.customTextEnabled);
    EXPECT_EQ(s.minText, "1");
    EXPECT_EQ(s.maxText, "10");
    EXPECT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::Closed);
    EXPECT_EQ(program_.digitDefinition, keys::kDefaultDigits);
  }
  EXPECT_TRUE(prompt_.shown.empty());
}

TEST_F(DigitDialogTest, CustomItemsAreCollectedInTheCustomBox) {
  // The class 0-9|ABC is split on '|'. 0-9 matches the first item, and ABC, which matches no item,
  // lands in the custom text.
  DigitDefinitionState s = FillDigitDefinitionDialog("([0-9|ABC]{2,4})");
  EXPECT_EQ(s.items, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_TRUE(s.custom);
  EXPECT_TRUE(s.customTextEnabled);
  EXPECT_EQ(s.customText, "ABC");
  EXPECT_EQ(s.minText, "2");
  EXPECT_EQ(s.maxText, "4");
  EXPECT_EQ(s.classText, "0123456789|ABC");

  // Two unknown items are appended without separator.
  s = FillDigitDefinitionDialog("([甲乙|ab|０１２３４５６７８９]{1,3})");
  EXPECT_EQ(s.customText, "甲乙ab");
  // The full-width digit run still matches the fourth item when it follows the unknown ones.
  EXPECT_TRUE(s.items[3]);
}

TEST_F(DigitDialogTest, ARangeWithoutCommaKeepsTheDesignCounts) {
  // {5} has no comma, so min and max fall back to 1 and 10 rather than 5 and 5, while the class is
  // still read.
  DigitDefinitionState s = FillDigitDefinitionDialog("([0-9]{5})");
  EXPECT_EQ(s.minText, "1");
  EXPECT_EQ(s.maxText, "10");
  EXPECT_TRUE(s.items[0]);
}

TEST_F(DigitDialogTest, FullWidthDigitsOnlyWithOneToThree) {
  DigitDefinitionState s = FillDigitDefinitionDialog("");
  // With only the fourth box checked, the class is the full-width digits alone, with no '|'
  // joiner.
  s.items = {false, false, false, true};
  s.minText = "1";
  s.maxText = "3";
  ASSERT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::Closed);
  EXPECT_EQ(program_.digitDefinition, "([０１２３４５６７８９]{1,3})");
}

TEST_F(DigitDialogTest, NothingCheckedWarnsChecksTheFirstBoxAndStays) {
  program_.digitDefinition = "([ABC]{1,2})";
  DigitDefinitionState s = FillDigitDefinitionDialog(program_.digitDefinition);
  // Unchecking the custom box through ClickCustomDigits greys its text, so no item counts as
  // checked although customText still holds ABC.
  s.custom = false;
  ClickCustomDigits(s);
  EXPECT_FALSE(s.customTextEnabled);
  ASSERT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::NothingChosen);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "最少要有一个项目被选中！");
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_TRUE(s.items[0]);
  EXPECT_EQ(program_.digitDefinition, "([ABC]{1,2})");  // untouched while the dialog stays

  // The refusal checked the first box, so a second OK succeeds with 0-9 and the counts parsed from
  // the old definition.
  ASSERT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::Closed);
  EXPECT_EQ(program_.digitDefinition, "([0-9]{1,2})");
}

TEST_F(DigitDialogTest, BlankCustomTextCountsAsNoItem) {
  DigitDefinitionState s = FillDigitDefinitionDialog("");
  s.items = {false, true, false, false};
  s.custom = true;
  // ASCII and full-width blanks trim to nothing, so the custom text adds no item and OK clears the
  // custom box.
  s.customText = " 　 ";
  ASSERT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::Closed);
  EXPECT_EQ(program_.digitDefinition, "([零○一二三四五六七八九十百千两]{1,10})");
  EXPECT_FALSE(s.custom);

  // With nothing else checked it is the "nothing chosen" case.
  s.items = {};
  s.custom = true;
  EXPECT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::NothingChosen);
}

TEST_F(DigitDialogTest, CustomTextIsTrimmedIntoTheClass) {
  DigitDefinitionState s = FillDigitDefinitionDialog("");
  // The surrounding blanks are trimmed before ABC is joined to 0-9 with '|'.
  s.items = {true, false, false, false};
  s.custom = true;
  s.customText = "  ABC ";
  s.minText = "2";
  s.maxText = "4";
  ASSERT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::Closed);
  EXPECT_EQ(program_.digitDefinition, "([0-9|ABC]{2,4})");
}

TEST_F(DigitDialogTest, MaximumBelowOneIsRefused) {
  // Zero, an empty field and a non-number all count as a maximum below one. Each refusal adds a
  // message and leaves the stored definition unchanged.
  for (const char* max : {"0", "", "x"}) {
    program_.digitDefinition = "keep";
    DigitDefinitionState s = FillDigitDefinitionDialog("");
    s.maxText = max;
    EXPECT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::MaxTooLow) << max;
    EXPECT_EQ(prompt_.shown.back().text, "最大次数过低，请重置！");
    EXPECT_EQ(program_.digitDefinition, "keep");
  }
}

TEST_F(DigitDialogTest, MinimumIsTakenAsANumberWithoutChecks) {
  DigitDefinitionState s = FillDigitDefinitionDialog("");
  // An empty minimum is not refused the way the maximum is: it reads as 0 and is written as {0,5}.
  s.minText = "";
  s.maxText = "5";
  ASSERT_EQ(ConfirmDigitDefinition(s, program_, prompt_), DigitOkOutcome::Closed);
  EXPECT_EQ(program_.digitDefinition, "([0-9|零○一二三四五六七八九十百千两]{0,5})");
}

}  // namespace
}  // namespace vm
