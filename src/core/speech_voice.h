// One text-to-speech voice as the program uses it: the voice page previews voices and reads
// a test text with one, the pinyin window speaks characters with another. The speech
// module implements it over the platform's synthesiser; tests may fake it. Texts and voice
// names are GB18030; names compare byte for byte. Every operation does nothing (or gives
// the empty answer) on an engine that is not available.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vm {

class SpeechVoice {
 public:
  virtual ~SpeechVoice() = default;

  // Whether the synthesiser could be started.
  virtual bool IsAvailable() const = 0;
  // The names of the installed voices, in enumeration order; empty when unavailable.
  virtual std::vector<std::string> ListVoices() const = 0;
  // The name of the installed Mandarin Chinese voice, or empty when there is none.
  virtual std::string MandarinVoice() const = 0;
  // Makes the first voice with that name current; false when there is none.
  virtual bool SelectVoice(const std::string& name) = 0;
  // The name of the current voice (empty when unavailable).
  virtual std::string CurrentVoice() const = 0;
  // Starts speaking `text` and returns at once when waitMs is 0; otherwise waits for the end
  // of the speech, at most waitMs milliseconds (negative: no limit). Never fails loudly: on
  // a machine without a sound device nothing is heard and nothing is said.
  virtual void Speak(const std::string& text, int waitMs) = 0;
  // Whether spoken text can be heard: false when playback found no sound device (nor a sound
  // server) to play on, so that the window can say why nothing is heard.
  virtual bool HasSoundOutput() const { return true; }
  // Ends the speech of this voice, queued and current.
  virtual void Stop() = 0;
  // 0..100; other values are ignored.
  virtual void SetVolume(int volume) = 0;
  // -10..10, 0 the voice's normal speed; other values are ignored.
  virtual void SetRate(int rate) = 0;
};

// A voice that is never available: what the program has when no synthesiser can be started.
class UnavailableVoice final : public SpeechVoice {
 public:
  bool IsAvailable() const override { return false; }
  std::vector<std::string> ListVoices() const override { return {}; }
  std::string MandarinVoice() const override { return {}; }
  bool SelectVoice(const std::string&) override { return false; }
  std::string CurrentVoice() const override { return {}; }
  void Speak(const std::string&, int) override {}
  void Stop() override {}
  void SetVolume(int) override {}
  void SetRate(int) override {}
};

// The voices of the running program; they live from start-up to exit.
struct SpeechVoices {
  std::unique_ptr<SpeechVoice> settingsVoice = std::make_unique<UnavailableVoice>();
  std::unique_ptr<SpeechVoice> pinyinVoice = std::make_unique<UnavailableVoice>();
  // Reading a chapter aloud, from a thread of its own: a voice of its own, so that nothing
  // else speaks with it meanwhile.
  std::unique_ptr<SpeechVoice> readingVoice = std::make_unique<UnavailableVoice>();
  // Whether the window has said that speech finds no sound device (it says so once).
  bool noSoundReported = false;
};

}  // namespace vm
