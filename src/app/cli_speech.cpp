// velmoratxt-cli voices: the names of the installed speech voices, one a line (UTF-8), in
// the order the voice page lists them.
// velmoratxt-cli speak: synthesises TEXT into a WAV file (16-bit mono PCM) with the voice,
// rate (-10..10) and volume (0..100) given; no sound device is needed. With --item N the
// first argument is a novel: tree item N's page (split as `toc` splits it) is spoken as
// "朗读本章" reads it, sentence by sentence, into one file.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_novel_item.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/file_system.h"
#include "dialogs/voice_page.h"
#include "pinyin/pinyin_window_model.h"
#include "pinyin/sentences.h"
#include "pinyin/speech_engine.h"
#include "view/page_navigation.h"

namespace vm::cli {
namespace {

constexpr const char* kVoicesUsage = "voices";
const char* const kSpeakUsage = reinterpret_cast<const char*>(
    u8"speak TEXT --wav FILE [--voice NAME] [--rate R] [--volume V]\n"
    u8"       speak FILE --item N --wav FILE [--voice NAME] [--rate R] [--volume V] [--method "
    u8"直接分页|支持分卷|按字数分] "
    u8"[--page-expr EXPR] [--volume-expr EXPR] [--page-size N] [--skip-contents] [--suggested] "
    u8"[--encoding auto|gbk|utf-8|utf-16|big5]");

int NoSynthesiser(const char* command) {
  const std::string why = SpeechLibraryError();
  if (!why.empty())
    std::fprintf(stderr, "velmoratxt-cli %s: speech is not available: %s\n", command, why.c_str());
  else
    std::fprintf(stderr, "velmoratxt-cli %s: the speech synthesiser (espeak-ng) could not be started\n", command);
  return 1;
}

// The voice options both forms take.
struct VoiceOptions {
  std::string wav, voice;
  int rate = 0, volume = 100;
};

// Takes a voice option's value; an error text when it is no acceptable value.
std::optional<std::string> TakeVoiceOption(const std::string& option, const std::string& value, VoiceOptions& o) {
  if (option == "--wav") {
    o.wav = value;
  } else if (option == "--voice") {
    o.voice = Utf8ToGb(value);
  } else if (option == "--rate") {
    if (!ParseInteger(value, o.rate) || o.rate < -10 || o.rate > 10)
      return "--rate takes a whole number from -10 to 10";
  } else if (!ParseInteger(value, o.volume) || o.volume < 0 || o.volume > 100) {
    return "--volume takes a whole number from 0 to 100";
  }
  return std::nullopt;
}

bool IsVoiceOption(const std::string& a) { return a == "--wav" || a == "--voice" || a == "--rate" || a == "--volume"; }

// The engine with the options' voice, rate and volume; its exit status when it cannot speak.
std::optional<int> SetUpEngine(SpeechEngine& engine, const VoiceOptions& o) {
  if (!engine.IsAvailable()) return NoSynthesiser("speak");
  if (!o.voice.empty() && !engine.SelectVoice(VoiceForSetting(o.voice, engine)))
    return BadUsage("speak", kSpeakUsage,
                    "no voice named '" + GbToUtf8(o.voice) + "' (velmoratxt-cli voices lists them)");
  engine.SetRate(o.rate);
  engine.SetVolume(o.volume);
  return std::nullopt;
}

int WriteWave(const std::string& wav, const std::vector<int16_t>& samples, int sampleRate) {
  if (!WriteFileAtomically(Utf8ToGb(wav), WaveFile(samples, sampleRate))) {
    std::fprintf(stderr, "velmoratxt-cli speak: cannot write %s\n", wav.c_str());
    return 1;
  }
  return 0;
}

// speak FILE --item N: every sentence of the item's page in turn, as the window reads it.
int RunSpeakItem(const std::vector<std::string>& args) {
  VoiceOptions o;
  std::vector<std::string> rest;
  std::string item;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--item") {
      rest.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) return BadUsage("speak", kSpeakUsage, "--item needs a value");
    if (!item.empty()) return BadUsage("speak", kSpeakUsage, "--item is given twice");
    item = args[++i];
  }
  // The item number becomes RunOnNovelItem's INDEX, after FILE.
  rest.push_back(item);
  std::map<std::string, OptionHandler> own;
  for (const char* option : {"--wav", "--voice", "--rate", "--volume"})
    own[option] = [&o, option](const std::string& value) { return TakeVoiceOption(option, value, o); };
  return RunOnNovelItem("speak", kSpeakUsage, rest, own, [&](NovelItem& novel) {
    if (o.wav.empty()) return BadUsage("speak", kSpeakUsage, "--wav FILE is required");
    const PageCut cut = CutPage(novel.tree, novel.index, novel.novelText, novel.settings.method, novel.store);
    if (cut.status == PageCut::Status::StoreClosed) {
      std::fputs("velmoratxt-cli speak: the page store could not be opened\n", stderr);
      return 1;
    }
    SpeechEngine engine(SpeechOutput::Memory);
    if (auto status = SetUpEngine(engine, o)) return *status;
    std::vector<int16_t> samples;
    for (const SentenceSpan& s : SplitSentences(cut.text)) {
      engine.Speak(cut.text.substr(s.begin, s.end - s.begin), -1);
      samples.insert(samples.end(), engine.LastAudio().begin(), engine.LastAudio().end());
    }
    return WriteWave(o.wav, samples, engine.SampleRate());
  });
}

int RunVoices(const std::vector<std::string>& args) {
  if (!args.empty()) return BadUsage("voices", kVoicesUsage, "no arguments expected");
  SpeechEngine engine(SpeechOutput::Memory);
  if (!engine.IsAvailable()) return NoSynthesiser("voices");
  std::string out;
  for (const std::string& name : VoiceListOrder(engine.ListVoices(), engine.MandarinVoice()))
    out += GbToUtf8(name) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunSpeak(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--item") return RunSpeakItem(args);
  VoiceOptions o;
  std::string text;
  bool haveText = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (IsVoiceOption(a)) {
      if (i + 1 >= args.size()) return BadUsage("speak", kSpeakUsage, a + " needs a value");
      if (auto error = TakeVoiceOption(a, args[++i], o)) return BadUsage("speak", kSpeakUsage, *error);
    } else if (!haveText) {
      text = Utf8ToGb(a);
      haveText = true;
    } else {
      return BadUsage("speak", kSpeakUsage, "unexpected argument '" + a + "'");
    }
  }
  if (!haveText) return BadUsage("speak", kSpeakUsage, "expected TEXT");
  if (o.wav.empty()) return BadUsage("speak", kSpeakUsage, "--wav FILE is required");

  SpeechEngine engine(SpeechOutput::Memory);
  if (auto status = SetUpEngine(engine, o)) return *status;
  engine.Speak(text, -1);
  return WriteWave(o.wav, engine.LastAudio(), engine.SampleRate());
}

}  // namespace

VELMORA_CLI_COMMAND(voices, "voices", kVoicesUsage, RunVoices);
VELMORA_CLI_COMMAND(speak, "speak", kSpeakUsage, RunSpeak);

}  // namespace vm::cli
