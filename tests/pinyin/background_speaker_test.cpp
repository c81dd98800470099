#include "pinyin/background_speaker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "test_support/fake_voice.h"

namespace vm {
namespace {

// A voice whose every text lasts until the test lets it end (or Stop ends it).
class HeldVoice final : public SpeechVoice {
 public:
  bool IsAvailable() const override { return true; }
  std::vector<std::string> ListVoices() const override { return {}; }
  std::string MandarinVoice() const override { return {}; }
  bool SelectVoice(const std::string&) override { return true; }
  std::string CurrentVoice() const override { return {}; }
  void Speak(const std::string& text, int waitMs) override {
    std::unique_lock lock(mutex_);
    EXPECT_LT(waitMs, 0);  // the thread waits for the end of each sentence
    started_.push_back(text);
    const size_t mine = started_.size();
    const int stopsBefore = stops_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return ended_ >= mine || stops_ != stopsBefore; });
    if (ended_ < mine) ended_ = mine;
  }
  void Stop() override {
    std::lock_guard lock(mutex_);
    ++stops_;
    changed_.notify_all();
  }
  void SetVolume(int) override {}
  void SetRate(int) override {}

  // Waits until `count` texts were begun.
  void WaitForStarted(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_.size() >= count; });
  }
  // The text being spoken ends.
  void EndOne() {
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
  }
  std::vector<std::string> Started() {
    std::lock_guard lock(mutex_);
    return {started_.begin(), started_.end()};
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> started_;
  size_t ended_ = 0;
  int stops_ = 0;
};

// The UI thread's queue: what the speaker posts waits here until the test runs it.
class PostedCalls {
 public:
  std::function<void(std::function<void()>)> Poster() {
    return [this](std::function<void()> call) {
      std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      posted_.notify_all();
    };
  }
  void WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [&] { return calls_.size() >= count; });
  }
  void RunAll() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(calls_);
    }
    for (auto& call : calls) call();
  }
  size_t Waiting() {
    std::lock_guard lock(mutex_);
    return calls_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

TEST(BackgroundSpeakerTest, EachSentenceEndIsReportedOnTheCallersThread) {
  HeldVoice voice;
  PostedCalls ui;
  std::vector<uint64_t> spoken;
  BackgroundSpeaker speaker(voice, ui.Poster(), [&](uint64_t token) { spoken.push_back(token); });
  speaker.Speak("一。", 1);
  voice.WaitForStarted(1);
  EXPECT_TRUE(spoken.empty());  // Speak returned while the voice still speaks
  voice.EndOne();
  ui.WaitFor(1);
  EXPECT_TRUE(spoken.empty());  // only the UI thread reports
  ui.RunAll();
  EXPECT_EQ(spoken, (std::vector<uint64_t>{1}));
  speaker.Speak("二。", 2);
  voice.WaitForStarted(2);
  voice.EndOne();
  ui.WaitFor(1);
  ui.RunAll();
  EXPECT_EQ(spoken, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(voice.Started(), (std::vector<std::string>{"一。", "二。"}));
}

TEST(BackgroundSpeakerTest, AStoppedOrReplacedSentenceIsNeverReported) {
  HeldVoice voice;
  PostedCalls ui;
  std::vector<uint64_t> spoken;
  BackgroundSpeaker speaker(voice, ui.Poster(), [&](uint64_t token) { spoken.push_back(token); });
  speaker.Speak("被打断的一句。", 1);
  voice.WaitForStarted(1);
  // A newer sentence cuts the one being spoken short.
  speaker.Speak("新的一句。", 2);
  voice.WaitForStarted(2);
  voice.EndOne();
  ui.WaitFor(1);
  ui.RunAll();
  EXPECT_EQ(spoken, (std::vector<uint64_t>{2}));

  speaker.Speak("停下的一句。", 3);
  voice.WaitForStarted(3);
  speaker.Stop();
  // The voice was stopped: the thread is free again and takes the next sentence.
  speaker.Speak("再一句。", 4);
  voice.WaitForStarted(4);
  voice.EndOne();
  ui.WaitFor(1);
  ui.RunAll();
  EXPECT_EQ(spoken, (std::vector<uint64_t>{2, 4}));
}

TEST(BackgroundSpeakerTest, AReportStillWaitingWhenTheSpeakerGoesDoesNothing) {
  HeldVoice voice;
  PostedCalls ui;
  std::vector<uint64_t> spoken;
  {
    BackgroundSpeaker speaker(voice, ui.Poster(), [&](uint64_t token) { spoken.push_back(token); });
    speaker.Speak("一。", 1);
    voice.WaitForStarted(1);
    voice.EndOne();
    ui.WaitFor(1);
    // A speaker going while its voice speaks stops it and waits for its thread.
    speaker.Speak("二。", 2);
    voice.WaitForStarted(2);
  }
  ui.RunAll();
  EXPECT_TRUE(spoken.empty());
}

// A voice that ends every sentence at once is heard by no one: after a run of such sentences
// the speaker says so instead of going on; one sentence that takes its time ends the run.
TEST(BackgroundSpeakerTest, AVoiceThatEndsEverySentenceAtOnceIsReportedSilent) {
  test::FakeVoice voice({"Chinese (Mandarin)"}, "Chinese (Mandarin)");
  PostedCalls ui;
  std::vector<uint64_t> spoken;
  int silent = 0;
  // Each sentence takes what `step` says in milliseconds (the clock is read before and after).
  std::atomic<int> step{1};
  std::atomic<int64_t> ms{0};
  auto clock = [&] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms += step)); };
  BackgroundSpeaker speaker(
      voice, ui.Poster(), [&](uint64_t token) { spoken.push_back(token); }, [&] { ++silent; }, clock);
  auto sayAll = [&](uint64_t from, int count) {
    for (int i = 0; i < count; ++i) {
      speaker.Speak("句子。", from + static_cast<uint64_t>(i));
      ui.WaitFor(1);
      ui.RunAll();
    }
  };
  sayAll(1, BackgroundSpeaker::kSilentSentences - 1);
  step = 500;  // one heard sentence (six bytes, 60 ms would be too fast)
  sayAll(100, 1);
  step = 1;
  sayAll(200, BackgroundSpeaker::kSilentSentences - 1);
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(spoken.size(), static_cast<size_t>(2 * BackgroundSpeaker::kSilentSentences - 1));
  sayAll(300, 1);
  EXPECT_EQ(silent, 1);
  EXPECT_EQ(spoken.back(), 200u + BackgroundSpeaker::kSilentSentences - 2);
}

}  // namespace
}  // namespace vm
