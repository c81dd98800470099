// SpeechVoice over espeak-ng. The synthesiser is one per process: every engine shares it and
// applies its own voice, volume and rate before each text it speaks. The first engine
// created decides where speech goes (the sound device, or memory for tests and WAV files);
// the synthesiser itself stays until the process exits (espeak-ng cannot be restarted).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/speech_voice.h"

namespace vm {

enum class SpeechOutput {
  Playback,  // asynchronous, through espeak-ng's own audio output; silent without a device
  Memory,    // synchronous, into LastAudio()
};

class SpeechEngine final : public SpeechVoice {
 public:
  // Starts (or joins) the synthesiser and selects the first voice whose name, lower-cased,
  // contains "chinese" or contains "中文" (none: espeak-ng's default voice stays).
  explicit SpeechEngine(SpeechOutput output);
  ~SpeechEngine() override;
  SpeechEngine(const SpeechEngine&) = delete;
  SpeechEngine& operator=(const SpeechEngine&) = delete;

  bool IsAvailable() const override { return available_; }
  std::vector<std::string> ListVoices() const override;
  std::string MandarinVoice() const override;
  bool SelectVoice(const std::string& name) override;
  std::string CurrentVoice() const override;
  void Speak(const std::string& text, int waitMs) override;
  void Stop() override;
  void SetVolume(int volume) override;
  void SetRate(int rate) override;

  int Volume() const { return volume_; }
  int Rate() const { return rate_; }
  // Memory output: the 16-bit mono samples of the last text spoken, at SampleRate() Hz.
  const std::vector<int16_t>& LastAudio() const { return lastAudio_; }
  int SampleRate() const;

 private:
  bool available_ = false;
  int voice_ = -1;  // index into the synthesiser's voice list; -1: espeak-ng's default
  int volume_ = 100;
  int rate_ = 0;
  std::vector<int16_t> lastAudio_;
};

// espeak-ng's speed in words a minute for a rate of -10..10 (0: the normal 175; +-10: three
// times faster or slower, within espeak-ng's 80..450).
int EspeakWordsPerMinute(int rate);

// A RIFF WAVE file (16-bit PCM, mono) holding `samples`.
std::string WaveFile(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace vm
