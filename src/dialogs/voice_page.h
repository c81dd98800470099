// The logic of the settings dialog's voice page ("语音库"): the list of the installed
// voices, the reading test on SettingsVoice, the link to the voices' package, and storing
// the chosen voice for the pinyin window. Texts are GB18030.
#pragma once

#include <string>
#include <vector>

#include "core/speech_voice.h"

namespace vm {

inline constexpr const char* kVoicePageCaption = "语音库";
// The settings dialog's page index of the voice page (settingsStartPage).
inline constexpr int kVoiceSettingsPage = 4;
inline constexpr const char* kVoicePageLabel = "请指定一个可以使用的中文语音库";
inline constexpr const char* kVoiceTestCaption = "阅读测试";
inline constexpr const char* kVoiceStopCaption = "开始阅读";
inline constexpr const char* kVoiceLinkCaption = "点击这里下载 Microsoft Simplified Chinese";
inline constexpr const char* kNoVoiceItem = "没有找到可用的语音库！";
// The explanatory text of "编辑框_语音库", for this platform's synthesiser.
extern const char* const kVoicePageExplanation;
// What the default voice is on this platform (the line under the list), and the line when the
// synthesiser has no Mandarin voice.
inline constexpr const char* kDefaultVoiceNote = "本机的默认语音库：";
inline constexpr const char* kNoMandarinVoiceNote = "本机没有普通话语音库，请安装 espeak-ng-data。";

// The page's heading with the default of this platform: the stored default voice stands
// for the synthesiser's Mandarin voice, named when it is installed.
std::string VoicePageLabelText(const SpeechVoice& voice);

struct VoicePageState {
  std::string label = kVoicePageLabel;  // the heading, with the default named
  std::vector<std::string> items;       // the list's items: the Chinese voices first
  int selected = -1;                    // the stored voice (or the default one), when installed
  std::string defaultNote;              // what the default voice is here
  bool listEnabled = true;
  bool textEnabled = true;
  bool testEnabled = true;
  bool linkVisible = true;
  std::string linkAddress;
  std::string testCaption = kVoiceTestCaption;
  int readingRate = 0;      // "朗读语速" of "朗读本章": -10..10
  int readingVolume = 100;  // "朗读音量": 0..100
};

// The voices in the order the page lists them: the Mandarin voices, the other Chinese voices
// (Cantonese, Hakka …), then the rest, each group in the synthesiser's order.
std::vector<std::string> VoiceListOrder(const std::vector<std::string>& names, const std::string& mandarin);

class VoicePage {
 public:
  // `voice` is SettingsVoice; `configFile` the ConfigFile. Both must outlive the page.
  VoicePage(SpeechVoice& voice, std::string configFile);

  // The page is shown: the list filled afresh from the installed voices, the Chinese ones
  // (Mandarin, then Cantonese and the others) first; the stored voice (the Mandarin voice
  // for the default setting) selected and made SettingsVoice's voice; the link hidden when
  // the Mandarin voice is installed; with no voice at all, the single item
  // "没有找到可用的语音库！" and the list, text and test button disabled.
  const VoicePageState& Show();
  // A list item was chosen: it becomes SettingsVoice's voice at once (also when the dialog
  // is cancelled later).
  void SelectItem(int index);
  // The test button: "阅读测试" starts reading `text` without waiting and shows "开始阅读";
  // pressed again it stops the reading and shows "阅读测试".
  void PressTest(const std::string& text);
  // The rate and volume of "朗读本章", kept within -10..10 and 0..100; the test button reads
  // with them.
  void SetReadingRate(int rate);
  void SetReadingVolume(int volume);
  // OK: the rate and volume are stored when changed ("程序"/"朗读语速", "朗读音量"); the
  // selected voice name is stored for the pinyin window; nothing selected, or the
  // preselected voice left as it was, nothing written (so the default setting stays the
  // default). Returns whether the setting could be written (true when there was nothing to
  // write).
  bool Confirm();

  const VoicePageState& State() const { return state_; }
  const std::vector<std::string>& VoiceNames() const { return voiceNames_; }

 private:
  SpeechVoice& voice_;
  std::string configFile_;
  std::vector<std::string> voiceNames_;
  bool ConfirmVoice();

  VoicePageState state_;
  int preselected_ = -1;
  int storedRate_ = 0;
  int storedVolume_ = 100;
};

}  // namespace vm
