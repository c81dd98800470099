// The "ask the user" port over wx's own message box (wxGenericMessageDialog): message boxes
// without an owner window, modal to the program, with the exact title, icon and buttons the
// logic asks for.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/ports.h"

namespace vm::ui {

// One message box as it was asked for (GB18030 texts).
struct ShownPrompt {
  std::string text;
  std::string title;
  PromptIcon icon;
  PromptButtons buttons;
};

class WxUserPrompt final : public UserPrompt {
 public:
  PromptAnswer Ask(const std::string& text, const std::string& title, PromptIcon icon, PromptButtons buttons) override;

  // Test hooks. Queued answers are given, in order, to the next message boxes instead of
  // showing them. In scripted-only mode a message box with no queued answer is not shown
  // either: it gets Ok (or No) and counts as unexpected, so a test never hangs on a box.
  void AnswerNext(PromptAnswer answer) { answers_.push_back(answer); }
  void SetScriptedOnly(bool on) { scriptedOnly_ = on; }
  const std::vector<ShownPrompt>& Asked() const { return asked_; }
  const std::vector<ShownPrompt>& Unexpected() const { return unexpected_; }
  size_t PendingAnswers() const { return answers_.size(); }
  void Reset();

 private:
  std::deque<PromptAnswer> answers_;
  std::vector<ShownPrompt> asked_;
  std::vector<ShownPrompt> unexpected_;
  bool scriptedOnly_ = false;
};

}  // namespace vm::ui
