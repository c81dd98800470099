// Fakes of the ports that the pagination logic talks through.
#pragma once

#include <string>
#include <vector>

#include "core/ports.h"

namespace vm::test {

// Counts the event points; says "superseded" from the call number `cancelAt` on.
class CountingPump final : public EventPump {
 public:
  explicit CountingPump(int cancelAt = -1) : cancelAt_(cancelAt) {}
  bool LetEventsRun() override {
    ++calls;
    return cancelAt_ < 0 || calls < cancelAt_;
  }
  int calls = 0;

 private:
  int cancelAt_;
};

// Records every message box and answers it with a preset answer.
class ScriptedPrompt final : public UserPrompt {
 public:
  struct Shown {
    std::string text, title;
    PromptIcon icon;
    PromptButtons buttons;
  };
  explicit ScriptedPrompt(PromptAnswer answer = PromptAnswer::No) : answer_(answer) {}
  PromptAnswer Ask(const std::string& text, const std::string& title, PromptIcon icon,
                   PromptButtons buttons) override {
    shown.push_back({text, title, icon, buttons});
    return answer_;
  }
  std::vector<Shown> shown;

 private:
  PromptAnswer answer_;
};

}  // namespace vm::test
