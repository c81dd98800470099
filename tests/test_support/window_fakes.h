// Fakes of the main window's ports, recording what the logic asked of them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ports.h"
#include "test_support/port_fakes.h"
#include "window/main_window_model.h"
#include "window/window_ports.h"

namespace vm::test {

// Mirrors every call into a model, as the wx window mirrors it into widgets.
class RecordingView final : public MainWindowView {
 public:
  // Every override stores its argument in the matching field of `last` and adds one to `shows`, so
  // a test can compare the whole mirrored model at once and also count how many view calls a step
  // made.
  void SetCaption(const std::string& caption) override {
    last.caption = caption;
    ++shows;
  }
  void SetStatusText(int pane, const std::string& text) override {
    // `at` throws std::out_of_range for a pane outside `statusPanes`, so a bad pane index fails
    // the test instead of writing past the end; a negative pane turns into a huge size_t and
    // throws too.
    last.statusPanes.at(static_cast<size_t>(pane)) = text;
    ++shows;
  }
  void ShowRecentSlots(const std::array<MenuSlot, kRecentSlotCount>& slots) override {
    last.recentSlots = slots;
    ++shows;
  }
  void ShowLoadMenus(const LoadMenus& menus) override {
    last.menus = menus;
    ++shows;
  }
  void ShowCheckMarks(const CheckMarks& marks) override {
    last.marks = marks;
    ++shows;
  }
  // Only sets the flag; nothing in the fake clears it again, so once shown it stays true in
  // `last`.
  void ShowDebugMode() override {
    last.debugMode = true;
    ++shows;
  }
  void ShowEncodingChoice(EncodingChoice choice) override {
    last.encodingChoice = choice;
    ++shows;
  }
  MainWindowModel last;
  int shows = 0;
};

class FakeDialogs final : public ModalDialogs {
 public:
  // The hook runs after `target` and the count are recorded, so code in `onFirstOpen` already sees
  // them and can act while the modal dialog counts as open.
  void ShowFirstOpenDialog(const FirstOpenTarget& shownFor) override {
    target = shownFor;
    ++firstOpenShown;
    if (onFirstOpen) onFirstOpen();
  }
  void ShowDigitDefinitionDialog() override {
    ++digitShown;
    if (onDigit) onDigit();
  }
  std::function<void()> onFirstOpen, onDigit;
  FirstOpenTarget target;  // of the last first-open dialog
  int firstOpenShown = 0, digitShown = 0;
};

class FakeLoadingWindow final : public LoadingWindow {
 public:
  // Showing resets `cancelRequested`, so a cancel set before ShowLoadingWindow is dropped; a test
  // must set it after the window is shown for LoadingCancelRequested to report it.
  void ShowLoadingWindow(bool withTitleBarButtons) override {
    shown = true;
    ++shows;
    titleBarButtons = withTitleBarButtons;
    cancelRequested = false;
  }
  void CloseLoadingWindow() override { shown = false; }
  void ShowLoadingProgress(int percent) override { progress.push_back(percent); }
  bool LoadingCancelRequested() override { return cancelRequested; }
  bool shown = false;
  bool cancelRequested = false;
  std::vector<int> progress;
  bool titleBarButtons = false;
  int shows = 0;
};

class FakeExit final : public ProgramExit {
 public:
  void EndProgram(int exitCode) override {
    ++calls;
    code = exitCode;
  }
  int calls = 0;
  int code = -1;
};

class FakeCaptions final : public WindowCaptions {
 public:
  // An unknown id answers an empty caption. This call and IsReaderWindow log the id in `asked`,
  // while WindowAnswers and HandOverNovel do not.
  std::string CaptionOf(uint64_t windowId) override {
    asked.push_back(windowId);
    auto it = windows.find(windowId);
    return it == windows.end() ? std::string() : it->second;
  }
  bool IsReaderWindow(uint64_t windowId) override {
    asked.push_back(windowId);
    return readers.count(windowId) > 0;
  }
  bool WindowAnswers(uint64_t windowId) override { return !frozen.count(windowId); }
  // The handover is recorded even when `takesNovels` is false, so a test sees attempts that the
  // window refused as well as accepted ones.
  bool HandOverNovel(uint64_t windowId, const std::string& novelPath) override {
    handedOver.emplace_back(windowId, novelPath);
    return takesNovels;
  }
  std::map<uint64_t, std::string> windows;
  std::set<uint64_t> readers;  // windows that carry the reader's own mark
  std::vector<std::pair<uint64_t, std::string>> handedOver;
  bool takesNovels = true;
  std::set<uint64_t> frozen;  // windows whose program no longer answers
  std::vector<uint64_t> asked;
};

// Lets a test run a command "in the middle" of a long loop: `onCall` runs once, inside call
// number `onCallNumber` (counted from 1).
class HookPump final : public EventPump {
 public:
  // The check is `>=` rather than `==`, so if `onCallNumber` is already behind `calls`, the hook
  // fires on the next call. It is moved out and cleared before it runs, so a hook that calls back
  // into the pump cannot run itself again. Always returning true means the loop is never told it
  // was superseded.
  bool LetEventsRun() override {
    ++calls;
    if (onCall && calls >= onCallNumber) {
      auto f = std::move(onCall);
      onCall = nullptr;
      f();
    }
    return true;
  }
  std::function<void()> onCall;
  int onCallNumber = 1;
  int calls = 0;
};

}  // namespace vm::test
