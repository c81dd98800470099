// "朗读本章" (F9) in the real main window with a voice of the test's own: the sentences from
// the line at the top on, the mark in the page, the way into the next chapter, and F9,
// Escape and a page turn by the reader while the voice speaks.
#include <gtest/gtest.h>
#include <wx/webview.h>

#include <condition_variable>
#include <mutex>

#include "core/ini_store.h"
#include "gui/main_window_fixture.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"
#include "ui/read_aloud_command.h"

namespace vm::ui {
namespace {

// A voice that speaks nothing aloud: each text lasts until the test lets it end (while
// `held`), or ends at once.
class TestVoice final : public SpeechVoice {
 public:
  bool IsAvailable() const override { return true; }
  std::vector<std::string> ListVoices() const override { return {"Test"}; }
  std::string MandarinVoice() const override { return "Test"; }
  bool SelectVoice(const std::string&) override { return true; }
  std::string CurrentVoice() const override { return "Test"; }
  void Speak(const std::string& text, int) override {
    std::unique_lock lock(mutex_);
    spoken_.push_back(text);
    const int stops = stops_;
    changed_.wait(lock, [&] { return !held_ || released_ > 0 || stops_ != stops; });
    if (released_ > 0 && stops_ == stops) --released_;
  }
  void Stop() override {
    std::lock_guard lock(mutex_);
    ++stops_;
    changed_.notify_all();
  }
  void SetVolume(int v) override { volume_ = v; }
  void SetRate(int r) override { rate_ = r; }

  void Hold(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    changed_.notify_all();
  }
  // The text being spoken ends.
  void EndOne() {
    std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
  }
  std::vector<std::string> Spoken() {
    std::lock_guard lock(mutex_);
    return spoken_;
  }
  int rate_ = 99, volume_ = 99;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> spoken_;
  bool held_ = false;
  int released_ = 0;
  int stops_ = 0;
};

class ReadAloudTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    auto voice = std::make_unique<TestVoice>();
    voice_ = voice.get();
    state_.speech.readingVoice = std::move(voice);
  }
  void TearDown() override {
    voice_->Hold(false);
    MainWindowTest::TearDown();
  }
  std::string Novel() {
    const std::string path = WriteNovel("朗读.txt",
                                        "第一章 风起\r\n青萍之末。风起于此！\r\n"
                                        "第二章 云涌\r\n山雨欲来？满楼\r\n"
                                        "第三章 夜行\r\n星河欲转。\r\n");
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "朗读"));
    return path;
  }
  bool Ticked(MainWindow& window) { return window.GetMenuBar()->IsChecked(menu_id::kReadAloud); }
  // The text marked as the sentence read aloud in the page on display.
  std::string Marked(MainWindow& window) {
    std::string html = window.View().ElementHtml("BookContent");
    const size_t at = html.find("data-vm-spoken");
    if (at == std::string::npos) return {};
    const size_t open = html.find('>', at) + 1;
    return html.substr(open, html.find("</span>", open) - open);
  }
  TestVoice* voice_ = nullptr;
};

TEST_F(ReadAloudTest, F9ReadsSentenceBySentenceIntoTheNextChaptersToTheEnd) {
  ASSERT_TRUE(WriteSetting(state_.paths.configFile, "程序", "朗读语速", "4"));
  MainWindow& window = Open({Novel()});
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "F9"));
  ASSERT_TRUE(test::PumpUntil([&] { return voice_->Spoken().size() >= 5 && !window.ReadAloud().Reading(); }));
  EXPECT_EQ(voice_->Spoken(),
            (std::vector<std::string>{"青萍之末。", "风起于此！", "山雨欲来？", "满楼", "星河欲转。"}));
  EXPECT_EQ(voice_->rate_, 4);
  EXPECT_EQ(voice_->volume_, 100);
  // The voice went on into the chapters after it; at the end of the book it stops.
  EXPECT_EQ(window.Reading().SelectedItem(), 3);
  EXPECT_FALSE(Ticked(window));
  EXPECT_TRUE(prompt_.Unexpected().empty());
}

TEST_F(ReadAloudTest, TheSentenceIsMarkedAndF9EscapeAndAPageTurnAct) {
  MainWindow& window = Open({Novel()});
  ASSERT_TRUE(WaitForPage(window, "第一章 风起", "青萍之末"));
  voice_->Hold(true);
  window.ReadAloud().Toggle();
  EXPECT_TRUE(Ticked(window));
  ASSERT_TRUE(test::PumpUntil([&] { return Marked(window) == "青萍之末。"; })) << Marked(window);
  voice_->EndOne();
  EXPECT_TRUE(test::PumpUntil([&] { return Marked(window) == "风起于此！"; })) << Marked(window);

  // The reader turns to the next chapter: the voice moves there.
  window.Reading().SelectItem(2);
  window.Reading().Navigator().ShowSelectedPage();
  ASSERT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_TRUE(test::PumpUntil([&] {
    return Marked(window) == "山雨欲来？" && voice_->Spoken().back() == "山雨欲来？";
  })) << Marked(window);
  EXPECT_TRUE(window.ReadAloud().Reading());

  // Escape in the window stops it and takes the mark away.
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "Escape"));
  EXPECT_TRUE(test::PumpUntil([&] { return !window.ReadAloud().Reading() && Marked(window).empty(); }));
  EXPECT_FALSE(Ticked(window));
  const size_t said = voice_->Spoken().size();

  // F9 starts again from the line at the top, and F9 stops.
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "F9"));
  EXPECT_TRUE(test::PumpUntil([&] { return voice_->Spoken().size() == said + 1; }));
  EXPECT_EQ(voice_->Spoken().back(), "山雨欲来？");
  EXPECT_TRUE(Ticked(window));
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "F9"));
  EXPECT_TRUE(test::PumpUntil([&] { return !window.ReadAloud().Reading(); }));
  EXPECT_FALSE(Ticked(window));
}

TEST_F(ReadAloudTest, WithoutANovelItSaysSo) {
  MainWindow& window = Open();
  prompt_.AnswerNext(PromptAnswer::Ok);
  window.ReadAloud().Toggle();
  EXPECT_FALSE(window.ReadAloud().Reading());
  EXPECT_TRUE(voice_->Spoken().empty());
  ASSERT_FALSE(prompt_.Asked().empty());
  EXPECT_EQ(prompt_.Asked().back().text, "还没有打开小说！");
}

}  // namespace
}  // namespace vm::ui
