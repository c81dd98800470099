// The small interfaces through which the toolkit-free logic reaches the user interface.
// The wx layer implements them; tests fake them. All texts are GB18030.
#pragma once

#include <string>

namespace vm {

enum class PromptIcon { Error, Information, Question, Warning };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

// The titles every message box uses: failures, questions (Yes/No), and hints without a
// title of their own.
inline constexpr const char* kErrorTitle = "错误";
inline constexpr const char* kQuestionTitle = "询问";
inline constexpr const char* kInformationTitle = "信息：";

// A message box without an owner window, modal to the program.
class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  virtual PromptAnswer Ask(const std::string& text, const std::string& title, PromptIcon icon,
                           PromptButtons buttons) = 0;
};

// Lets pending window events run in the middle of a long loop. The UI throttles it. It
// returns false once the work in progress has been superseded (another novel was opened
// meanwhile); the loop then stops at once and leaves what it built to its successor.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual bool LetEventsRun() = 0;
};

// For work that runs without a window (the command-line tool, tests).
class NoEventPump final : public EventPump {
 public:
  bool LetEventsRun() override { return true; }
};

}  // namespace vm
