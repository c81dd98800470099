// A SentenceSpeaker over a SpeechVoice: each sentence is spoken on a thread of its own, so
// the window stays responsive while the voice speaks, and its end is handed back to the UI
// thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/speech_voice.h"
#include "pinyin/chapter_reader.h"

namespace vm {

class BackgroundSpeaker final : public SentenceSpeaker {
 public:
  static constexpr int kSilentSentences = 12;
  // A sentence spoken in less than this for each of its bytes was not heard: the fastest
  // voice takes several times longer (a hanzi, two bytes, over 100 ms), while a voice that
  // fails to open its sound output gives up within a few milliseconds of its text's length.
  static constexpr int kSilentMillisecondsPerByte = 10;

  // `post` runs a function later on the UI thread (it must accept calls from any thread);
  // `spoken` is called there with the token of each sentence spoken to its end. `voice` must
  // outlive this object and is used by its thread only while a sentence is spoken (Stop also
  // ends the voice's speech from the caller's thread).
  //
  // A voice that ends sentence after sentence at once (a sound server that is named but does
  // not answer) is heard by no one: after kSilentSentences such sentences in a row, `silent`
  // is called on the UI thread instead of `spoken`.
  // `clock` (tests) stands in for the steady clock.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  BackgroundSpeaker(SpeechVoice& voice, std::function<void(std::function<void()>)> post,
                    std::function<void(uint64_t)> spoken, std::function<void()> silent = {}, Clock clock = {});
  // Stops the speech and waits for the thread; no end is reported afterwards.
  ~BackgroundSpeaker() override;
  BackgroundSpeaker(const BackgroundSpeaker&) = delete;
  BackgroundSpeaker& operator=(const BackgroundSpeaker&) = delete;

  void Speak(const std::string& text, uint64_t token) override;
  void Stop() override;

 private:
  struct Job {
    std::string text;
    uint64_t token;
  };
  // Shared with the functions posted to the UI thread, which may run after this object.
  struct Shared {
    std::mutex mutex;
    bool alive = true;
    uint64_t wanted = 0;  // the token whose end is still wanted; 0: none
  };
  void Run();

  SpeechVoice& voice_;
  std::function<void(std::function<void()>)> post_;
  std::function<void(uint64_t)> spoken_;
  std::function<void()> silent_;
  Clock clock_;
  int silentRun_ = 0;  // sentences in a row that ended at once (the thread's own)
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> next_;
  bool speaking_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace vm
