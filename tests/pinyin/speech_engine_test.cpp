// The espeak-ng voice against the real synthesiser, speaking into memory.
#include "pinyin/speech_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/text.h"

namespace vm {
namespace {

// Casts each sample to int before taking its absolute value, so -32768 gives 32768 instead of
// overflowing int16_t.
int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Length of the last spoken audio in seconds: sample count divided by sample rate.
double Seconds(const SpeechEngine& engine) {
  return static_cast<double>(engine.LastAudio().size()) / engine.SampleRate();
}

class SpeechEngineTest : public ::testing::Test {
 protected:
  // Memory output makes Speak fill LastAudio, so every test can measure the samples.
  SpeechEngine engine_{SpeechOutput::Memory};
};

TEST_F(SpeechEngineTest, ListsChineseVoicesMandarinFirstAndSelectsIt) {
  ASSERT_TRUE(engine_.IsAvailable());
  std::vector<std::string> names = engine_.ListVoices();
  const std::string mandarin = engine_.MandarinVoice();
  ASSERT_FALSE(mandarin.empty());
  EXPECT_NE(TextFind(mandarin, "Mandarin"), -1) << mandarin;
  // The returned iterator is names.end() when no name contains the part; comparing two results
  // with EXPECT_LT therefore checks which kind of voice is listed first.
  auto first = [&](const char* part) {
    return std::find_if(names.begin(), names.end(), [&](const std::string& n) { return TextFind(n, part) > 0; });
  };
  EXPECT_EQ(*first("Chinese"), mandarin);
  EXPECT_LT(first("Mandarin"), first("Cantonese"));
  EXPECT_LT(first("Mandarin"), first("Hakka"));
  EXPECT_EQ(engine_.CurrentVoice(), mandarin);
}

// Neither an unknown name nor an empty one may change the current voice; only a listed name is
// taken.
TEST_F(SpeechEngineTest, SelectingAnUnknownNameFailsAndKeepsTheVoice) {
  const std::string before = engine_.CurrentVoice();
  EXPECT_FALSE(engine_.SelectVoice("Microsoft Simplified Chinese"));
  EXPECT_FALSE(engine_.SelectVoice(""));
  EXPECT_EQ(engine_.CurrentVoice(), before);
  EXPECT_TRUE(engine_.SelectVoice("Hakka Chinese"));
  EXPECT_EQ(engine_.CurrentVoice(), "Hakka Chinese");
}

// A peak above 2000 shows the samples are audible rather than near silence; 0.3 to 3 seconds
// brackets two spoken syllables.
TEST_F(SpeechEngineTest, SpeaksChineseIntoAudibleSamplesOfAPlausibleLength) {
  engine_.Speak("中文", 100);
  EXPECT_GT(Peak(engine_.LastAudio()), 2000);
  EXPECT_GT(Seconds(engine_), 0.3);
  EXPECT_LT(Seconds(engine_), 3.0);
}

// Zero volume still yields samples, all of them zero.
TEST_F(SpeechEngineTest, VolumeZeroIsSilent) {
  engine_.SetVolume(0);
  engine_.Speak("中文", 0);
  EXPECT_FALSE(engine_.LastAudio().empty());
  EXPECT_EQ(Peak(engine_.LastAudio()), 0);
}

// Rate 10 must give less than half the duration of rate -10 for the same six characters.
TEST_F(SpeechEngineTest, FastRateIsShorterThanSlowRate) {
  engine_.SetRate(10);
  engine_.Speak("中文语音测试", 0);
  const double fast = Seconds(engine_);
  engine_.SetRate(-10);
  engine_.Speak("中文语音测试", 0);
  const double slow = Seconds(engine_);
  EXPECT_LT(fast * 2, slow) << fast << " " << slow;
}

// Volume keeps 40 and rate keeps -3 because -1, 101 and 1000, and -11, 11 and 100, all fall
// outside the accepted ranges. The words-per-minute expectations pin 0 to 175, 2 to 218, 10 to 450
// and -10 to 80.
TEST_F(SpeechEngineTest, OutOfRangeVolumeAndRateAreIgnored) {
  engine_.SetVolume(40);
  engine_.SetRate(-3);
  for (int v : {-1, 101, 1000}) engine_.SetVolume(v);
  for (int r : {-11, 11, 100}) engine_.SetRate(r);
  EXPECT_EQ(engine_.Volume(), 40);
  EXPECT_EQ(engine_.Rate(), -3);
  EXPECT_EQ(EspeakWordsPerMinute(0), 175);
  EXPECT_EQ(EspeakWordsPerMinute(2), 218);
  EXPECT_EQ(EspeakWordsPerMinute(10), 450);
  EXPECT_EQ(EspeakWordsPerMinute(-10), 80);
}

// Both engines speak in turn, so a volume or voice set on one must not leak into the other.
TEST_F(SpeechEngineTest, TwoEnginesKeepTheirOwnVoiceAndVolume) {
  SpeechEngine other(SpeechOutput::Memory);
  ASSERT_TRUE(other.IsAvailable());
  other.SetVolume(0);
  engine_.Speak("中文", 0);
  other.Speak("中文", 0);
  engine_.Speak("中文", 0);
  EXPECT_EQ(Peak(other.LastAudio()), 0);
  EXPECT_GT(Peak(engine_.LastAudio()), 2000);

  // espeak-ng varies a few samples from one reading to the next; the voices differ by far more.
  const double mandarin = static_cast<double>(engine_.LastAudio().size());
  ASSERT_TRUE(other.SelectVoice("Chinese (Cantonese)"));
  other.SetVolume(100);
  other.Speak("中文", 0);
  engine_.Speak("中文", 0);
  const double cantonese = static_cast<double>(other.LastAudio().size());
  // Cantonese must differ from the Mandarin length by more than 10%, while Mandarin spoken again
  // stays within 3%.
  EXPECT_GT(std::abs(cantonese - mandarin) / mandarin, 0.1) << cantonese << " " << mandarin;
  EXPECT_LT(std::abs(static_cast<double>(engine_.LastAudio().size()) - mandarin) / mandarin, 0.03);
  EXPECT_EQ(engine_.CurrentVoice(), engine_.MandarinVoice());
}

// The header is 44 bytes and each 16-bit sample adds 2, so three samples give 50 bytes. The RIFF
// size at offset 4 is 50 - 8 = 42, the rate sits at offset 24, and the data size at offset 40 is 3
// × 2 = 6.
TEST(WaveFileTest, HeaderDescribesTheSamples) {
  std::string wav = WaveFile({1, -2, 3}, 22050);
  ASSERT_EQ(wav.size(), 44u + 6u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(wav[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(wav[at + 3])) << 24;
  };
  EXPECT_EQ(u32(4), 42u);
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(40), 6u);
  EXPECT_EQ(static_cast<unsigned char>(wav[46]), 0xFE);  // -2, little-endian
  EXPECT_EQ(static_cast<unsigned char>(wav[47]), 0xFF);
}

}  // namespace
}  // namespace vm
