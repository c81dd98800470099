/*
 * Tests the voice page against a test::FakeVoice that records the current voice, spoken texts,
 * waits, stops, rate and volume. They cover the listing of voices with Chinese ones first,
 * preselecting the stored or default voice, the heading for each availability case, disabled
 * controls when no voice is found, the test button, and the reading rate and volume. Each test
 * builds a VoicePage on a temporary Config.ini, calls Show first, and reads State afterwards.
 * Tests check that Confirm writes a setting only when it was changed from what was stored.
 */
#include "dialogs/voice_page.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "test_support/fake_voice.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

class VoicePageTest : public ::testing::Test {
 protected:
  // "(unset)" is returned for a missing key, so keeping the default can be told apart from writing
  // a value.
  std::string Stored() { return ReadSetting(config_, keys::kVoiceName.section, keys::kVoiceName.key, "(unset)"); }
  test::TempDir dir_;
  // dir_ is declared first, so its path exists when config_ is initialised.
  std::string config_ = dir_.path() + "/Config.ini";
};

// Chinese voices come first with the default at their head; when the default is absent, nothing is
// selected and the voice stays "default".
TEST_F(VoicePageTest, ListsChineseVoicesFirstSelectsTheDefaultAndHidesTheLinkWithMandarin) {
  const struct {
    std::vector<std::string> voices;
    std::vector<std::string> items;
    int selected;
    bool linkVisible;
    std::string note;
  } cases[] = {
      {{"Afrikaans", "English", "Chinese (Cantonese)", "Chinese (Mandarin)"},
       {"Chinese (Mandarin)", "Chinese (Cantonese)", "Afrikaans", "English"},
       0,
       false,
       "本机的默认语音库：Chinese (Mandarin)"},
      {{"English", "Hakka Chinese"},
       {"Hakka Chinese", "English"},
       -1,
       true,
       "本机没有普通话语音库，请安装 espeak-ng-data。"},
  };
  for (const auto& c : cases) {
    test::FakeVoice voice(c.voices, "Chinese (Mandarin)");
    VoicePage page(voice, config_);
    const VoicePageState& state = page.Show();
    EXPECT_EQ(state.items, c.items);
    EXPECT_EQ(state.selected, c.selected);
    // Showing the page also switches the synthesiser to the selected item, or leaves "default"
    // when the selection is -1.
    EXPECT_EQ(voice.current, c.selected < 0 ? "default" : c.items[static_cast<size_t>(c.selected)]);
    EXPECT_EQ(state.linkVisible, c.linkVisible);
    EXPECT_EQ(state.defaultNote, c.note);
    EXPECT_TRUE(state.listEnabled && state.textEnabled && state.testEnabled);
    EXPECT_EQ(state.testCaption, "阅读测试");
    // OK on the preselected default keeps the default setting.
    EXPECT_TRUE(page.Confirm());
    EXPECT_EQ(Stored(), "(unset)");
  }
}

// The heading names this platform's default: the synthesiser's Mandarin voice.
TEST_F(VoicePageTest, TheHeadingNamesTheDefaultOfThisPlatform) {
  const struct {
    std::vector<std::string> voices;
    bool available;
    const char* label;
  } cases[] = {
      {{"English", "Chinese (Mandarin)"},
       true,
       "请指定一个可以使用的中文语音库（默认为 eSpeak NG 的普通话语音“Chinese (Mandarin)”）"},
      {{"English"}, true, "请指定一个可以使用的中文语音库（默认为 eSpeak NG 的普通话语音，本机没有安装）"},
      {{}, false, "请指定一个可以使用的中文语音库（默认为 eSpeak NG 的普通话语音，本机未能使用 eSpeak NG）"},
  };
  for (const auto& c : cases) {
    test::FakeVoice voice(c.voices, "Chinese (Mandarin)", c.available);
    VoicePage page(voice, config_);
    EXPECT_EQ(page.Show().label, c.label);
  }
}

// A placeholder item is listed with all controls off; selecting it changes no voice and OK writes
// nothing.
TEST_F(VoicePageTest, NoVoiceInstalledDisablesTheControls) {
  test::FakeVoice voice({}, "Chinese (Mandarin)");
  VoicePage page(voice, config_);
  const VoicePageState& state = page.Show();
  EXPECT_EQ(state.items, std::vector<std::string>{"没有找到可用的语音库！"});
  EXPECT_FALSE(state.listEnabled || state.textEnabled || state.testEnabled);
  page.SelectItem(0);
  EXPECT_EQ(voice.current, "default");
  EXPECT_TRUE(page.Confirm());
  EXPECT_EQ(Stored(), "(unset)");

  // With the synthesiser unavailable, the list is empty even though a voice exists.
  test::FakeVoice none({"Chinese (Mandarin)"}, "Chinese (Mandarin)", false);
  VoicePage empty(none, config_);
  EXPECT_TRUE(empty.Show().items.empty());
}

// The first press speaks the text with a wait of 0 and changes the caption; the second stops
// speaking without speaking again.
TEST_F(VoicePageTest, TestButtonTogglesBetweenReadingAndStopping) {
  test::FakeVoice voice({"Chinese (Mandarin)"}, "Chinese (Mandarin)");
  VoicePage page(voice, config_);
  page.Show();
  page.PressTest("测试文字");
  EXPECT_EQ(page.State().testCaption, "开始阅读");
  EXPECT_EQ(voice.spoken, std::vector<std::string>{"测试文字"});
  EXPECT_EQ(voice.waits, std::vector<int>{0});
  EXPECT_EQ(voice.stops, 0);
  page.PressTest("测试文字");
  EXPECT_EQ(page.State().testCaption, "阅读测试");
  EXPECT_EQ(voice.stops, 1);
  EXPECT_EQ(voice.spoken.size(), 1u);
}

// The stored voice is selected at index 2, after the Chinese ones. SelectItem switches the voice
// at once, and Show restores the stored one.
TEST_F(VoicePageTest, StoredVoiceIsPreselectedAndOnlyAChangeIsStored) {
  ASSERT_TRUE(WriteSetting(config_, keys::kVoiceName.section, keys::kVoiceName.key, "English"));
  test::FakeVoice voice({"English", "Chinese (Mandarin)", "Hakka Chinese"}, "Chinese (Mandarin)");
  VoicePage page(voice, config_);
  EXPECT_EQ(page.Show().items, (std::vector<std::string>{"Chinese (Mandarin)", "Hakka Chinese", "English"}));
  EXPECT_EQ(page.State().selected, 2);
  EXPECT_EQ(voice.current, "English");
  page.SelectItem(1);
  EXPECT_EQ(voice.current, "Hakka Chinese");
  // Cancelled: shown again with the stored voice, which the reading test uses again.
  EXPECT_EQ(page.Show().selected, 2);
  EXPECT_EQ(Stored(), "English");
  EXPECT_EQ(voice.current, "English");
  EXPECT_TRUE(page.Confirm());  // OK without a change
  EXPECT_EQ(Stored(), "English");
  page.SelectItem(0);
  EXPECT_TRUE(page.Confirm());
  EXPECT_EQ(Stored(), "Chinese (Mandarin)");
}

// The rate and volume of "朗读本章" are set on this page: shown as stored, used by the
// reading test, stored on OK only when changed.
TEST_F(VoicePageTest, TheReadingRateAndVolumeAreShownTestedAndStored) {
  test::FakeVoice voice({"Chinese (Mandarin)"}, "Chinese (Mandarin)");
  VoicePage page(voice, config_);
  EXPECT_EQ(page.Show().readingRate, 0);
  EXPECT_EQ(page.State().readingVolume, 100);
  EXPECT_TRUE(page.Confirm());
  EXPECT_EQ(ReadSetting(config_, "程序", "朗读语速", "(unset)"), "(unset)");

  // Rate 15 is clamped to 10; the reading test uses the clamped rate and the new volume.
  page.SetReadingRate(15);  // kept within its range
  page.SetReadingVolume(60);
  EXPECT_EQ(page.State().readingRate, 10);
  page.PressTest("测试");
  EXPECT_EQ(voice.rate, 10);
  EXPECT_EQ(voice.volume, 60);
  EXPECT_TRUE(page.Confirm());
  EXPECT_EQ(ReadSetting(config_, "程序", "朗读语速", "(unset)"), "10");
  EXPECT_EQ(ReadSetting(config_, "程序", "朗读音量", "(unset)"), "60");
  VoicePage again(voice, config_);
  EXPECT_EQ(again.Show().readingRate, 10);
  EXPECT_EQ(again.State().readingVolume, 60);
}

}  // namespace
}  // namespace vm
