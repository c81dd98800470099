/*
 * Drives espeak-ng for SpeechEngine. The library's functions are looked up in one static Espeak,
 * and one static Synthesiser holds the state every engine shares: user count, output mode, voice
 * list, the voice espeak-ng has loaded, the last speaker and the sample sink. Calls that need the
 * synthesiser pass through Ready, which starts or joins it once per engine and picks a Chinese
 * voice. Speak then applies the engine's own voice, volume and rate before each text. In Memory
 * mode synthesis is synchronous and CollectSamples appends into the speaking engine's buffer,
 * which WaveFile can wrap as a RIFF file.
 */
#include "pinyin/speech_engine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/encoding.h"
#include "core/shared_library.h"
#include "core/text.h"

namespace vm {

namespace {

// espeak-ng is opened when speech is first wanted: loading it pulls in the sound libraries,
// which every start of the program would otherwise pay for.
struct Espeak {
  // Declared first so it is constructed before the function pointers below, which are looked up
  // from it in declaration order.
  SharedLibrary library{kEspeakLibrary, kEspeakPackage};
  decltype(&::espeak_Initialize) Initialize = library.Function<decltype(::espeak_Initialize)>("espeak_Initialize");
  decltype(&::espeak_Terminate) Terminate = library.Function<decltype(::espeak_Terminate)>("espeak_Terminate");
  decltype(&::espeak_SetSynthCallback) SetSynthCallback =
      library.Function<decltype(::espeak_SetSynthCallback)>("espeak_SetSynthCallback");
  decltype(&::espeak_ListVoices) ListVoices = library.Function<decltype(::espeak_ListVoices)>("espeak_ListVoices");
  decltype(&::espeak_Cancel) Cancel = library.Function<decltype(::espeak_Cancel)>("espeak_Cancel");
  decltype(&::espeak_GetCurrentVoice) GetCurrentVoice =
      library.Function<decltype(::espeak_GetCurrentVoice)>("espeak_GetCurrentVoice");
  decltype(&::espeak_SetVoiceByName) SetVoiceByName =
      library.Function<decltype(::espeak_SetVoiceByName)>("espeak_SetVoiceByName");
  decltype(&::espeak_SetParameter) SetParameter =
      library.Function<decltype(::espeak_SetParameter)>("espeak_SetParameter");
  decltype(&::espeak_Synth) Synth = library.Function<decltype(::espeak_Synth)>("espeak_Synth");
  decltype(&::espeak_Synchronize) Synchronize = library.Function<decltype(::espeak_Synchronize)>("espeak_Synchronize");
  decltype(&::espeak_IsPlaying) IsPlaying = library.Function<decltype(::espeak_IsPlaying)>("espeak_IsPlaying");
};

// A function-local static, so the library is loaded on the first call rather than at program
// start.
Espeak& Lib() {
  static Espeak espeak;
  return espeak;
}

struct VoiceEntry {
  std::string name;        // as shown to the user (GB18030)
  std::string identifier;  // espeak-ng's voice file, which names the voice unambiguously
  std::string language;    // its first language
};

// The process's one synthesiser.
struct Synthesiser {
  // Counts StartSynthesiser calls not yet matched by StopSynthesiser. Speech is cancelled when it
  // drops to zero.
  int users = 0;
  // `initialised` records that a start was tried and `started` that it worked; a failed start is
  // never retried.
  bool initialised = false;
  bool started = false;
  SpeechOutput output = SpeechOutput::Memory;
  bool silent = false;  // playback asked for, but there is no sound output to play on
  int sampleRate = 0;
  std::vector<VoiceEntry> voices;
  std::string loadedVoice;                // identifier of the voice espeak-ng has loaded
  const SpeechEngine* speaker = nullptr;  // the engine whose text was spoken last
  std::vector<int16_t>* sink = nullptr;   // where synchronous synthesis goes
};

Synthesiser& Synth() {
  static Synthesiser synth;
  return synth;
}

// Called by espeak-ng with each chunk of samples; returning 0 lets synthesis go on. Outside a
// Memory-mode Speak the sink is null and the chunk is dropped.
int CollectSamples(short* samples, int count, espeak_EVENT*) {
  Synthesiser& synth = Synth();
  if (synth.sink && samples && count > 0) synth.sink->insert(synth.sink->end(), samples, samples + count);
  return 0;  // go on
}

// "Chinese_Mandarin_ " gives "Chinese Mandarin": trailing spaces and underscores go, and the
// remaining underscores become spaces before conversion to GB18030.
std::string DisplayName(const char* name) {
  std::string text = name ? name : "";
  while (!text.empty() && (text.back() == ' ' || text.back() == '_')) text.pop_back();
  std::replace(text.begin(), text.end(), '_', ' ');
  return Utf8ToGb(text);
}

// Whether a sound server or an ALSA playback device is there. Without one, espeak-ng's
// audio output would fail on every text and fill the terminal with the sound library's
// complaints; speaking then simply does nothing.
bool HasSoundOutput() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    // `ec` swallows filesystem errors, so an unreadable directory just counts as no server.
    if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) || fs::exists(fs::path(runtime) / "pipewire-0", ec))
      return true;
  }
  for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    // ALSA playback nodes are named like pcmC0D0p; capture nodes end in 'c' and are not counted.
    if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') return true;
  }
  return false;
}

// espeak-ng cannot be started again once it has been terminated (its worker thread then
// hangs the next termination), so the synthesiser is started once, with the first engine,
// and terminated when the process exits.
bool StartSynthesiser(SpeechOutput output) {
  Synthesiser& synth = Synth();
  // Counted even when the start fails, so the destructor's StopSynthesiser call stays balanced.
  ++synth.users;
  // Later engines join with whatever the first start gave; their own `output` is not used.
  if (synth.initialised) return synth.started;
  synth.initialised = true;
  if (!Lib().library.IsComplete()) return false;
  synth.output = output;
  // With no device the synthesiser still starts in synchronous mode, so Speak can simply return.
  synth.silent = output == SpeechOutput::Playback && !HasSoundOutput();
  espeak_AUDIO_OUTPUT mode =
      output == SpeechOutput::Playback && !synth.silent ? AUDIO_OUTPUT_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS;
  // Returns the sample rate in Hz, or a value of 0 or below on failure. The flag asks espeak-ng
  // not to end the process when it cannot find its data.
  int rate = Lib().Initialize(mode, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  synth.started = rate > 0;
  if (!synth.started) return false;
  // The captureless lambda converts to the function pointer atexit takes. It is registered once,
  // since `initialised` blocks any later pass through here.
  std::atexit([] {
    if (Synth().started) Lib().Terminate();
  });
  synth.sampleRate = rate;
  Lib().SetSynthCallback(CollectSamples);
  if (const espeak_VOICE** list = Lib().ListVoices(nullptr)) {
    for (; *list; ++list) {
      const espeak_VOICE* voice = *list;
      // `languages` is a priority byte followed by a language name, repeated.
      std::string language = voice->languages && voice->languages[0] ? voice->languages + 1 : "";
      synth.voices.push_back({DisplayName(voice->name), voice->identifier ? voice->identifier : "", language});
    }
  }
  return true;
}

void StopSynthesiser() {
  Synthesiser& synth = Synth();
  // Only the last user's release cancels speech. The synthesiser itself stays up for the atexit
  // handler.
  if (--synth.users == 0 && synth.started) {
    // Nothing of a released engine may go on sounding.
    Lib().Cancel();
    synth.speaker = nullptr;
  }
}

}  // namespace

int EspeakWordsPerMinute(int rate) {
  // Rate 0 gives 175, rate 5 gives round(175·√3) = 303, rate 10 gives 525 clamped to 450, and rate
  // −10 gives 58 clamped to 80.
  double wpm = std::round(175.0 * std::pow(3.0, rate / 10.0));
  return static_cast<int>(std::clamp(wpm, 80.0, 450.0));
}

SpeechEngine::SpeechEngine(SpeechOutput output) : output_(output) {}

bool SpeechEngine::Ready() const {
  // tried_ and available_ are mutable so const getters can start the synthesiser; each engine
  // tries at most once.
  if (tried_) return available_;
  tried_ = true;
  available_ = StartSynthesiser(output_);
  if (!available_) return false;
  const auto& voices = Synth().voices;
  for (size_t i = 0; i < voices.size(); ++i) {
    // A TextFind result above 0 counts as found. The voice is chosen only on this first pass, so a
    // later SelectVoice is not overridden.
    if (TextFind(TextToLower(voices[i].name), "chinese") > 0 || TextFind(voices[i].name, "中文") > 0) {
      voice_ = static_cast<int>(i);
      break;
    }
  }
  return true;
}

SpeechEngine::~SpeechEngine() {
  if (!tried_) return;
  // Speech is only cancelled when this engine spoke last, so another engine's text goes on.
  if (available_ && Synth().speaker == this) {
    Lib().Cancel();
    Synth().speaker = nullptr;
  }
  // Only engines that went through Ready incremented the user count, hence the early return above.
  StopSynthesiser();
}

std::string SpeechLibraryError() { return Lib().library.Error(); }

std::vector<std::string> SpeechEngine::ListVoices() const {
  std::vector<std::string> names;
  if (!Ready()) return names;
  for (const VoiceEntry& voice : Synth().voices) names.push_back(voice.name);
  return names;
}

std::string SpeechEngine::MandarinVoice() const {
  if (!Ready()) return {};
  for (const VoiceEntry& voice : Synth().voices)
    if (voice.language == "cmn") return voice.name;
  return {};
}

bool SpeechEngine::SelectVoice(const std::string& name) {
  if (!Ready()) return false;
  const auto& voices = Synth().voices;
  for (size_t i = 0; i < voices.size(); ++i) {
    if (voices[i].name == name) {
      voice_ = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::string SpeechEngine::CurrentVoice() const {
  if (!Ready()) return {};
  // The voice list is filled once at start and never changed, so a stored index stays valid.
  if (voice_ >= 0) return Synth().voices[static_cast<size_t>(voice_)].name;
  return DisplayName(Lib().GetCurrentVoice() ? Lib().GetCurrentVoice()->name : "");
}

bool SpeechEngine::HasSoundOutput() const { return Ready() && !Synth().silent; }

void SpeechEngine::Speak(const std::string& text, int waitMs) {
  if (!Ready()) return;
  Synthesiser& synth = Synth();
  // A silent synthesiser speaks nothing and leaves lastAudio_ as it was.
  if (synth.silent) return;
  if (voice_ >= 0) {
    const std::string& identifier = synth.voices[static_cast<size_t>(voice_)].identifier;
    // The voice is reloaded only when another engine's voice is in place. On failure loadedVoice
    // is unchanged, so the next Speak tries again.
    if (synth.loadedVoice != identifier && Lib().SetVoiceByName(identifier.c_str()) == EE_OK)
      synth.loadedVoice = identifier;
  }
  // Volume and rate are set on every text because another engine may have changed them in between.
  Lib().SetParameter(espeakVOLUME, volume_, 0);
  Lib().SetParameter(espeakRATE, EspeakWordsPerMinute(rate_), 0);
  synth.speaker = this;
  const std::string utf8 = GbToUtf8(text);
  if (synth.output == SpeechOutput::Memory) {
    lastAudio_.clear();
    synth.sink = &lastAudio_;
    // The size counts the terminating zero. In synchronous mode Synth returns only after every
    // chunk has reached CollectSamples, so the sink can be cleared right after.
    Lib().Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    synth.sink = nullptr;
    return;
  }
  Lib().Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  // waitMs 0 returns at once, a negative value waits for the end of speech, and a positive one
  // polls IsPlaying every 5 ms until the deadline.
  if (waitMs == 0) return;
  if (waitMs < 0) {
    Lib().Synchronize();
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (Lib().IsPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void SpeechEngine::Stop() {
  // Never starts the synthesiser, and cancels only this engine's own speech.
  if (!tried_ || !available_ || Synth().speaker != this) return;
  Lib().Cancel();
}

void SpeechEngine::SetVolume(int volume) {
  // Out-of-range values are ignored and the previous setting stays.
  if (volume >= 0 && volume <= 100) volume_ = volume;
}

void SpeechEngine::SetRate(int rate) {
  if (rate >= -10 && rate <= 10) rate_ = rate;
}

int SpeechEngine::SampleRate() const { return Ready() ? Synth().sampleRate : 0; }

std::string WaveFile(const std::vector<int16_t>& samples, int sampleRate) {
  auto put32 = [](std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [](std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The chunk size covers the 36 header bytes after this field plus the data: 1000 samples give
  // 2000 data bytes, 2036 here and a 2044-byte file.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<uint32_t>(sampleRate));
  // Byte rate and block alignment follow from one channel of 2-byte samples.
  put32(out, static_cast<uint32_t>(sampleRate) * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  // Each sample is written low byte first, as WAVE requires.
  for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace vm
