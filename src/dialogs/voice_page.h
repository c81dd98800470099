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

// The page's heading with the default of this platform: the stored default voice stands
// for the synthesiser's Mandarin voice, named when it is installed.
std::string VoicePageLabelText(const SpeechVoice& voice);

struct VoicePageState {
  std::string label = kVoicePageLabel;  // the heading, with the default named
  std::vector<std::string> items;       // the list's items
  int selected = -1;                    // no selection at first
  bool listEnabled = true;
  bool textEnabled = true;
  bool testEnabled = true;
  bool linkVisible = true;
  std::string linkAddress;
  std::string testCaption = kVoiceTestCaption;
};

class VoicePage {
 public:
  // `voice` is SettingsVoice; `configFile` the ConfigFile. Both must outlive the page.
  VoicePage(SpeechVoice& voice, std::string configFile);

  // The page is shown: the list filled afresh from the installed voices, nothing selected;
  // the link hidden when the Mandarin voice is installed; with no voice at all, the single
  // item "没有找到可用的语音库！" and the list, text and test button disabled.
  const VoicePageState& Show();
  // A list item was chosen: it becomes SettingsVoice's voice at once (also when the dialog
  // is cancelled later).
  void SelectItem(int index);
  // The test button: "阅读测试" starts reading `text` without waiting and shows "开始阅读";
  // pressed again it stops the reading and shows "阅读测试".
  void PressTest(const std::string& text);
  // OK: the selected voice name is stored for the pinyin window; nothing selected, nothing
  // written. Returns whether the setting could be written (true when there was nothing to write).
  bool Confirm();

  const VoicePageState& State() const { return state_; }
  const std::vector<std::string>& VoiceNames() const { return voiceNames_; }

 private:
  SpeechVoice& voice_;
  std::string configFile_;
  std::vector<std::string> voiceNames_;
  VoicePageState state_;
};

}  // namespace vm
