// SpeechVoice over espeak-ng. The synthesiser is one per process: every engine shares it and
// applies its own voice, volume and rate before each text it speaks. espeak-ng is loaded
// (by its soname, "libespeak-ng.so.1") and started when an engine is first asked for
// anything, not when it is created; the first engine used decides where speech goes (the
// sound device, or memory for tests and WAV files); the synthesiser itself stays until the
// process exits (espeak-ng cannot be restarted). Without the library every engine is
// unavailable and SpeechLibraryError() says why.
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
  // On first use, starts (or joins) the synthesiser and selects the first voice whose name,
  // lower-cased, contains "chinese" or contains "中文" (none: espeak-ng's default voice stays).
  explicit SpeechEngine(SpeechOutput output);
  ~SpeechEngine() override;
  SpeechEngine(const SpeechEngine&) = delete;
  SpeechEngine& operator=(const SpeechEngine&) = delete;

  bool IsAvailable() const override { return Ready(); }
  std::vector<std::string> ListVoices() const override;
  std::string MandarinVoice() const override;
  bool SelectVoice(const std::string& name) override;
  std::string CurrentVoice() const override;
  void Speak(const std::string& text, int waitMs) override;
  bool HasSoundOutput() const override;
  void Stop() override;
  void SetVolume(int volume) override;
  void SetRate(int rate) override;

  int Volume() const { return volume_; }
  int Rate() const { return rate_; }
  // Memory output: the 16-bit mono samples of the last text spoken, at SampleRate() Hz.
  const std::vector<int16_t>& LastAudio() const { return lastAudio_; }
  int SampleRate() const;

 private:
  bool Ready() const;  // starts the synthesiser the first time; whether it is there

  SpeechOutput output_;
  mutable bool tried_ = false;
  mutable bool available_ = false;
  mutable int voice_ = -1;  // index into the synthesiser's voice list; -1: espeak-ng's default
  int volume_ = 100;
  int rate_ = 0;
  std::vector<int16_t> lastAudio_;
};

inline constexpr const char* kEspeakLibrary = "libespeak-ng.so.1";
inline constexpr const char* kEspeakPackage = "libespeak-ng1";

// Why espeak-ng cannot be loaded (the soname, its Debian package and the loader's reason), or
// empty. Loads it when nothing has yet.
std::string SpeechLibraryError();

// espeak-ng's speed in words a minute for a rate of -10..10 (0: the normal 175; +-10: three
// times faster or slower, within espeak-ng's 80..450).
int EspeakWordsPerMinute(int rate);

// A RIFF WAVE file (16-bit PCM, mono) holding `samples`.
std::string WaveFile(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace vm
