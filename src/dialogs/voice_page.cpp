/*
 * Backs the settings dialog's voice page with plain state that a view draws. Show rebuilds
 * VoicePageState from the speech voice and the config file. SelectItem and the rate and volume
 * setters change that state, PressTest starts or stops a trial reading, and Confirm writes back
 * only what differs from what Show read. Show must run first, because it fills voiceNames_ and
 * records the preselected index and the stored rate and volume that the later calls compare
 * against. Choosing an item changes the SpeechVoice at once; only Confirm touches the config file.
 */
#include "dialogs/voice_page.h"

#include <algorithm>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "pinyin/chapter_reader.h"
#include "pinyin/pinyin_window_model.h"

namespace vm {

const char* const kVoicePageExplanation =
    "指定语音库后可以实现对文字拼音的朗读功能。\r\n"
    "\r\n"
    "本程序用 espeak-ng 语音合成引擎朗读，语音库就是它的各种语言的语音。列表中名称以 "
    "\"Chinese (Mandarin\" 开头的是普通话语音库，\"Chinese (Cantonese\" 是粤语，\"Hakka Chinese\" 是客家话。\r\n"
    "\r\n"
    "这些语音库在 Debian 软件包 espeak-ng-data 中，可以用命令 sudo apt-get install espeak-ng-data 安装；"
    "大多数 Linux 桌面系统已经安装了它。\r\n"
    "\r\n"
    "选中列表中的语音库后，可以按\"阅读测试\"朗读本段文字试听。";

namespace {

// 0 Mandarin, 1 another Chinese voice, 2 any other voice.
int VoiceRank(const std::string& name, const std::string& mandarin) {
  const std::string lower = TextToLower(name);
  // Comparing against `lower` matches any capitalisation, and an exact match on the synthesiser's
  // Mandarin name also ranks first even when that name lacks the word.
  if (name == mandarin || lower.find("mandarin") != std::string::npos) return 0;
  // For example "Hakka Chinese" and "Chinese (Cantonese)" contain "chinese" and rank 1, while
  // "Chinese (Mandarin)" already returned 0 above.
  for (const char* mark : {"chinese", "cantonese", "中文", "普通话", "粤语"})
    if (lower.find(mark) != std::string::npos) return 1;
  return 2;
}

}  // namespace

std::vector<std::string> VoiceListOrder(const std::vector<std::string>& names, const std::string& mandarin) {
  std::vector<std::string> ordered = names;
  // stable_sort keeps the synthesiser's order within each rank: {"English", "Chinese (Cantonese)",
  // "Chinese (Mandarin)"} becomes Mandarin, Cantonese, English.
  std::stable_sort(ordered.begin(), ordered.end(), [&](const std::string& a, const std::string& b) {
    return VoiceRank(a, mandarin) < VoiceRank(b, mandarin);
  });
  return ordered;
}

VoicePage::VoicePage(SpeechVoice& voice, std::string configFile) : voice_(voice), configFile_(std::move(configFile)) {}

std::string VoicePageLabelText(const SpeechVoice& voice) {
  if (!voice.IsAvailable())
    return std::string(kVoicePageLabel) + "（默认为 eSpeak NG 的普通话语音，本机未能使用 eSpeak NG）";
  const std::string mandarin = voice.MandarinVoice();
  if (mandarin.empty()) return std::string(kVoicePageLabel) + "（默认为 eSpeak NG 的普通话语音，本机没有安装）";
  return std::string(kVoicePageLabel) + "（默认为 eSpeak NG 的普通话语音“" + mandarin + "”）";
}

const VoicePageState& VoicePage::Show() {
  // Every field starts from its default, so a page shown again keeps no selection, caption or
  // disabled flag from the last time.
  state_ = VoicePageState{};
  state_.label = VoicePageLabelText(voice_);
  state_.linkAddress = kSpeechPackageAddress;
  voiceNames_.clear();
  preselected_ = -1;
  // The values read here are kept in storedRate_ and storedVolume_ so that Confirm writes only the
  // ones that changed.
  state_.readingRate = storedRate_ = StoredReadingRate(configFile_);
  state_.readingVolume = storedVolume_ = StoredReadingVolume(configFile_);
  // Without a usable synthesiser the page stops here, with an empty list and no default note.
  if (!voice_.IsAvailable()) return state_;
  const std::string mandarin = voice_.MandarinVoice();
  state_.defaultNote = mandarin.empty() ? std::string(kNoMandarinVoiceNote) : kDefaultVoiceNote + mandarin;
  voiceNames_ = VoiceListOrder(voice_.ListVoices(), mandarin);
  // With no voices the list shows one placeholder item and its controls are disabled; voiceNames_
  // stays empty, so SelectItem and ConfirmVoice ignore any index.
  if (voiceNames_.empty()) {
    state_.items = {kNoVoiceItem};
    state_.listEnabled = state_.textEnabled = state_.testEnabled = false;
    return state_;
  }
  state_.items = voiceNames_;
  // The download link is hidden only when the Mandarin voice is actually among the listed ones.
  if (!mandarin.empty() && std::find(voiceNames_.begin(), voiceNames_.end(), mandarin) != voiceNames_.end())
    state_.linkVisible = false;
  // The stored setting is passed through VoiceForSetting with the voice before it is matched; an
  // empty result, or a name that is not installed, leaves nothing selected.
  const std::string stored = VoiceForSetting(
      ReadSetting(configFile_, keys::kVoiceName.section, keys::kVoiceName.key, keys::kVoiceName.defaultValue), voice_);
  auto it = std::find(voiceNames_.begin(), voiceNames_.end(), stored);
  if (!stored.empty() && it != voiceNames_.end()) {
    // preselected_ remembers this index so that ConfirmVoice can tell an untouched selection from
    // a new choice.
    preselected_ = static_cast<int>(it - voiceNames_.begin());
    SelectItem(preselected_);
  }
  return state_;
}

void VoicePage::SelectItem(int index) {
  // Out-of-range indexes and a disabled list are ignored; within Show, listEnabled is false only
  // in the no-voice case.
  if (index < 0 || static_cast<size_t>(index) >= voiceNames_.size() || !state_.listEnabled) return;
  state_.selected = index;
  voice_.SelectVoice(voiceNames_[static_cast<size_t>(index)]);
}

void VoicePage::PressTest(const std::string& text) {
  // The caption itself holds the toggle state, and Show resets it to the test caption.
  if (state_.testCaption == kVoiceTestCaption) {
    state_.testCaption = kVoiceStopCaption;
    // Rate and volume are applied before speaking, so the trial uses the current values even
    // before Confirm stores them.
    voice_.SetRate(state_.readingRate);
    voice_.SetVolume(state_.readingVolume);
    voice_.Speak(text, 0);
  } else {
    voice_.Stop();
    state_.testCaption = kVoiceTestCaption;
  }
}

// Out-of-range input is pinned to the ends: 15 becomes 10 and -20 becomes -10.
void VoicePage::SetReadingRate(int rate) { state_.readingRate = std::clamp(rate, -10, 10); }

void VoicePage::SetReadingVolume(int volume) { state_.readingVolume = std::clamp(volume, 0, 100); }

bool VoicePage::Confirm() {
  bool written = true;
  // The write is placed before `&& written`, so a failed rate write does not skip the volume
  // write; any failure leaves written false.
  if (state_.readingRate != storedRate_)
    written = WriteKey(configFile_, keys::kReadingRate, NumberToText(state_.readingRate)) && written;
  if (state_.readingVolume != storedVolume_)
    written = WriteKey(configFile_, keys::kReadingVolume, NumberToText(state_.readingVolume)) && written;
  // ConfirmVoice is evaluated first here, so the voice is still written when a write above failed.
  return ConfirmVoice() && written;
}

bool VoicePage::ConfirmVoice() {
  if (state_.selected < 0 || static_cast<size_t>(state_.selected) >= voiceNames_.size()) return true;
  // Keeping the preselected voice writes nothing, so a stored default setting is not replaced by a
  // concrete voice name.
  if (state_.selected == preselected_) return true;
  return WriteSetting(configFile_, keys::kVoiceName.section, keys::kVoiceName.key,
                      voiceNames_[static_cast<size_t>(state_.selected)]);
}

}  // namespace vm
