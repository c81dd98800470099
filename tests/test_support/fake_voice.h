// A SpeechVoice that records what it is asked to do, with a voice list of the test's choosing.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/speech_voice.h"

namespace vm::test {

class FakeVoice final : public SpeechVoice {
 public:
  // Every argument has a default, so FakeVoice() is an available voice with an empty voice list.
  explicit FakeVoice(std::vector<std::string> voices = {}, std::string mandarin = {}, bool available = true)
      : voices_(std::move(voices)), mandarin_(std::move(mandarin)), available_(available) {}

  bool IsAvailable() const override { return available_; }
  // When unavailable, the list is empty even if voices were given.
  std::vector<std::string> ListVoices() const override { return available_ ? voices_ : std::vector<std::string>{}; }
  // Returns mandarin_ only when it is also in the voice list, otherwise "".
  std::string MandarinVoice() const override {
    return std::find(voices_.begin(), voices_.end(), mandarin_) != voices_.end() ? mandarin_ : std::string();
  }
  // An unknown name or an unavailable voice returns false and leaves current unchanged.
  bool SelectVoice(const std::string& name) override {
    if (!available_ || std::find(voices_.begin(), voices_.end(), name) == voices_.end()) return false;
    current = name;
    return true;
  }
  std::string CurrentVoice() const override { return current; }
  // Appends to both lists on each call, so spoken[i] and waits[i] belong to the same call.
  void Speak(const std::string& text, int waitMs) override {
    spoken.push_back(text);
    waits.push_back(waitMs);
  }
  bool HasSoundOutput() const override { return soundOutput; }
  void Stop() override { ++stops; }
  // Values outside 0 to 100 are ignored and the previous volume is kept; SetRate does the same
  // outside -10 to 10.
  void SetVolume(int v) override {
    if (v >= 0 && v <= 100) volume = v;
  }
  void SetRate(int r) override {
    if (r >= -10 && r <= 10) rate = r;
  }

  // Public so tests can set and inspect them; current starts as "default", which need not be in
  // the voice list.
  std::string current = "default";
  std::vector<std::string> spoken;
  std::vector<int> waits;
  int stops = 0;
  bool soundOutput = true;
  int volume = 50;
  int rate = 0;

 private:
  std::vector<std::string> voices_;
  std::string mandarin_;
  bool available_;
};

}  // namespace vm::test
