// velmoratxt-cli voices: the names of the installed speech voices, one a line (UTF-8), in
// the order the voice page lists them.
// velmoratxt-cli speak: synthesises TEXT into a WAV file (16-bit mono PCM) with the voice,
// rate (-10..10) and volume (0..100) given; no sound device is needed.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/file_system.h"
#include "pinyin/pinyin_window_model.h"
#include "pinyin/speech_engine.h"

namespace vm::cli {
namespace {

constexpr const char* kVoicesUsage = "voices";
constexpr const char* kSpeakUsage = "speak TEXT --wav FILE [--voice NAME] [--rate R] [--volume V]";

int NoSynthesiser(const char* command) {
  const std::string why = SpeechLibraryError();
  if (!why.empty())
    std::fprintf(stderr, "velmoratxt-cli %s: speech is not available: %s\n", command, why.c_str());
  else
    std::fprintf(stderr, "velmoratxt-cli %s: the speech synthesiser (espeak-ng) could not be started\n", command);
  return 1;
}

int RunVoices(const std::vector<std::string>& args) {
  if (!args.empty()) return BadUsage("voices", kVoicesUsage, "no arguments expected");
  SpeechEngine engine(SpeechOutput::Memory);
  if (!engine.IsAvailable()) return NoSynthesiser("voices");
  std::string out;
  for (const std::string& name : engine.ListVoices()) out += GbToUtf8(name) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunSpeak(const std::vector<std::string>& args) {
  std::string text, wav, voice;
  bool haveText = false;
  int rate = 0, volume = 100;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool option = a == "--wav" || a == "--voice" || a == "--rate" || a == "--volume";
    if (option) {
      if (i + 1 >= args.size()) return BadUsage("speak", kSpeakUsage, a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--wav") {
        wav = value;
      } else if (a == "--voice") {
        voice = Utf8ToGb(value);
      } else if (a == "--rate") {
        if (!ParseInteger(value, rate) || rate < -10 || rate > 10)
          return BadUsage("speak", kSpeakUsage, "--rate takes a whole number from -10 to 10");
      } else if (!ParseInteger(value, volume) || volume < 0 || volume > 100) {
        return BadUsage("speak", kSpeakUsage, "--volume takes a whole number from 0 to 100");
      }
    } else if (!haveText) {
      text = Utf8ToGb(a);
      haveText = true;
    } else {
      return BadUsage("speak", kSpeakUsage, "unexpected argument '" + a + "'");
    }
  }
  if (!haveText) return BadUsage("speak", kSpeakUsage, "expected TEXT");
  if (wav.empty()) return BadUsage("speak", kSpeakUsage, "--wav FILE is required");

  SpeechEngine engine(SpeechOutput::Memory);
  if (!engine.IsAvailable()) return NoSynthesiser("speak");
  if (!voice.empty() && !engine.SelectVoice(VoiceForSetting(voice, engine)))
    return BadUsage("speak", kSpeakUsage,
                    "no voice named '" + GbToUtf8(voice) + "' (velmoratxt-cli voices lists them)");
  engine.SetRate(rate);
  engine.SetVolume(volume);
  engine.Speak(text, -1);
  if (!WriteFileAtomically(Utf8ToGb(wav), WaveFile(engine.LastAudio(), engine.SampleRate()))) {
    std::fprintf(stderr, "velmoratxt-cli speak: cannot write %s\n", wav.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

VELMORA_CLI_COMMAND(voices, "voices", kVoicesUsage, RunVoices);
VELMORA_CLI_COMMAND(speak, "speak", kSpeakUsage, RunSpeak);

}  // namespace vm::cli
