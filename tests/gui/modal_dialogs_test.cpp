// The main window and the modal dialogs open over it: a system's request to end (SIGTERM,
// SIGHUP) while any kind of dialog is open, wx's own or the toolkit's, and a novel handed
// over while a dialog of another novel is open.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <functional>

#include "core/ini_store.h"
#include "gui/main_window_fixture.h"
#include "ui/expression_help_window.h"
#include "ui/main_menu.h"

namespace vm::ui {
namespace {

// Calls `action` once, from inside the modal loop of the first modal dialog the window's
// tracker reports open.
class WhenModalOpen {
 public:
  WhenModalOpen(MainWindow& window, std::function<void()> action) : window_(window), action_(std::move(action)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (fired_ || !window_.ModalDialogs().AnyOpen()) return;
      fired_ = true;
      timer_.Stop();
      action_();
    });
    timer_.Start(20);
  }
  bool Fired() const { return fired_; }

 private:
  MainWindow& window_;
  std::function<void()> action_;
  wxTimer timer_;
  bool fired_ = false;
};

class ModalDialogsTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  std::string KnownNovel(const std::string& name, const std::string& method) {
    std::string path = WriteNovel(name + ".txt", kThreeChapters);
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", name));
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "分页方式", method));
    return path;
  }
};

// Asked to end with a dialog open: the dialog ends with Cancel, its modal loop returns, and
// only then the window closes as with its close box (the page store removed). Destroying the
// window under the running loop frees what the loop still uses; under a toolkit dialog the
// window would vanish while the process waits for the dialog.
TEST_P(ModalDialogsTest, AnEndAskedForEndsEveryKindOfModalDialogFirst) {
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> open;
  };
  const Case cases[] = {
      {"settings dialog", [](MainWindow& w) { w.OpenSettingsDialog(0); }},
      {"settings dialog, pagination", [](MainWindow& w) { w.OpenSettingsDialog(1); }},
      {"find dialog",
       [](MainWindow& w) {
         wxCommandEvent item(wxEVT_MENU, menu_id::kFind);
         w.ProcessWindowEvent(item);
       }},
      {"pinyin input window",
       [](MainWindow& w) {
         wxCommandEvent item(wxEVT_MENU, menu_id::kPinyin);
         w.ProcessWindowEvent(item);
       }},
      {"expression help", [](MainWindow& w) { ShowExpressionHelp(&w); }},
      {"colour chooser",
       [](MainWindow& w) {
         wxCommandEvent item(wxEVT_MENU, menu_id::kFontColour);
         w.ProcessWindowEvent(item);
       }},
      {"open dialog",
       [](MainWindow& w) {
         wxCommandEvent item(wxEVT_MENU, menu_id::kOpen);
         w.ProcessWindowEvent(item);
       }},
      {"message box",
       [](MainWindow& w) { wxMessageDialog(&w, "?", "VelmoraTXT", wxYES_NO | wxICON_QUESTION).ShowModal(); }},
  };
  const std::string novel = KnownNovel("甲", "直接分页");
  {
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    MainWindow& window = Open({novel});
    ASSERT_TRUE(started_);
    ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
    const std::string store = state_.paths.pageStoreFile;
    ASSERT_TRUE(WriteFileAtomically(store, "scratch"));
    WhenModalOpen end(window, [&] { window.CloseAsAskedBySystem(); });
    c.open(window);  // returns when the dialog's loop has ended
    EXPECT_TRUE(end.Fired());
    ASSERT_TRUE(test::PumpUntil([&] { return !window_; }));
    EXPECT_FALSE(FileExists(store));
  }
}

// A novel handed over while the settings dialog of another is open waits until the dialog
// is closed; the dialog's OK stores into the file of the novel it was opened for.
// One window per kind of dialog: settings, its pagination page, find, pinyin input,
// expression help, colour chooser, open dialog, message box.
INSTANTIATE_TEST_SUITE_P(EveryKind, ModalDialogsTest, ::testing::Range(0, 8));

TEST_F(ModalDialogsTest, AHandOverWaitsUntilTheDialogIsClosed) {
  const std::string first = KnownNovel("甲", "直接分页");
  const std::string second = KnownNovel("乙", "按字数分");
  MainWindow& window = Open({first});
  ASSERT_TRUE(started_);
  ASSERT_EQ(state_.novelSettingsPath, SettingsFilePathFor(first));
  bool openedUnderTheDialog = true;
  test::WhenDialogShown ok("SettingsDialog", [&](wxDialog& dialog) {
    window.OpenNovel(second);  // as the hand-over calls it
    test::PumpPending();
    openedUnderTheDialog = state_.novelSettingsPath != SettingsFilePathFor(first);
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  window.OpenSettingsDialog(1);
  ASSERT_TRUE(ok.Fired());
  EXPECT_FALSE(openedUnderTheDialog);
  ASSERT_TRUE(test::PumpUntil([&] { return state_.novelSettingsPath == SettingsFilePathFor(second); }));
  EXPECT_TRUE(test::PumpUntil([&] { return !window.Session().LoadInProgress(); }));
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(second), "设定", "分页方式"), "按字数分");
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(first), "设定", "分页方式"), "直接分页");
}

}  // namespace
}  // namespace vm::ui
