// The real main window in a temporary program directory, for the tests of the window and
// of reading in it. Message boxes are answered from a queue; one that was not expected fails
// the test.
#pragma once

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/program_paths.h"
#include "gui/gui_harness.h"
#include "ui/chapter_tree_view.h"
#include "ui/main_window.h"
#include "ui/web_page_view.h"
#include "ui/wx_prompt.h"
#include "ui/wx_text.h"

namespace vm::ui {

inline constexpr const char* kNovel =
    "序言在此。\r\n"
    "第一章 风起\r\n青萍之末。\r\n"
    "第二章 云涌\r\n山雨欲来。\r\n";

// A novel of three chapters without a preface.
inline constexpr const char* kThreeChapters =
    "第一章 风起\r\n青萍之末。\r\n"
    "第二章 云涌\r\n山雨欲来。\r\n"
    "第三章 夜行\r\n星河欲转。\r\n";

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.paths = PathsFor(home_.path());
    prompt_.SetScriptedOnly(true);
  }
  void TearDown() override {
    if (window_) {
      window_->Close();
      EXPECT_TRUE(test::PumpUntil([&] { return !window_; }));
    }
    EXPECT_TRUE(prompt_.Unexpected().empty()) << prompt_.Unexpected().front().text;
  }

  MainWindow& Open(const std::vector<std::string>& args = {}) {
    auto* window = new MainWindow(state_, prompt_);
    window_ = window;
    started_ = window->Start(args);
    if (started_) window->Show();
    return *window;
  }

  std::string WriteNovel(const std::string& name, const std::string& text) {
    std::string path = home_.path() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, text));
    return path;
  }

  // Waits until the page shows that title and holds that content (GB18030).
  bool WaitForPage(MainWindow& window, const std::string& title, const std::string& content) {
    return test::PumpUntil([&] {
      return window.View().ElementHtml("BookName") == title &&
             window.View().ElementHtml("BookContent").find(content) != std::string::npos;
    });
  }
  // A menu command, as its item sends it.
  void Choose(MainWindow& window, int menuId) {
    wxCommandEvent item(wxEVT_MENU, menuId);
    window.ProcessWindowEvent(item);
  }

  std::vector<std::string> TreeTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < window_->Tree().MirroredCount(); ++i) texts.push_back(Gb(window_->Tree().ItemText(i)));
    return texts;
  }

  test::TempHome home_;
  ReaderState state_;
  WxUserPrompt prompt_;
  wxWeakRef<MainWindow> window_;
  bool started_ = false;
};

}  // namespace vm::ui
