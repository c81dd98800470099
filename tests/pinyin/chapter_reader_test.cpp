#include "pinyin/chapter_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_store.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// A book of pages; turning shows the next one and reports it as the navigator does.
struct FakePages final : ReadAloudPage {
  std::vector<std::string> pages;
  size_t shown = 0;
  size_t top = 0;
  ChapterReader* reader = nullptr;
  std::vector<std::string> marked;  // the text of every sentence marked
  int cleared = 0;
  int turns = 0;

  std::string PageText() override { return pages[shown]; }
  size_t TopOfPage() override { return top; }
  void MarkSentence(size_t begin, size_t end) override { marked.push_back(pages[shown].substr(begin, end - begin)); }
  void ClearMark() override { ++cleared; }
  bool TurnPage() override {
    if (shown + 1 >= pages.size()) return false;
    ++shown;
    top = 0;
    ++turns;
    if (reader) reader->PageShown();
    return true;
  }
  // The reader turned to page `n` (a click in the tree).
  void ReaderShows(size_t n, size_t topByte = 0) {
    shown = n;
    top = topByte;
    reader->PageShown();
  }
};

struct FakeSpeaker final : SentenceSpeaker {
  std::vector<std::string> spoken;
  std::vector<uint64_t> tokens;
  int stops = 0;
  void Speak(const std::string& text, uint64_t token) override {
    spoken.push_back(text);
    tokens.push_back(token);
  }
  void Stop() override { ++stops; }
};

class ChapterReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { pages_.reader = &reader_; }
  // The voice finished the sentence it was given last.
  void Finish() { reader_.SentenceSpoken(speaker_.tokens.back()); }

  FakePages pages_;
  FakeSpeaker speaker_;
  ChapterReader reader_{pages_, speaker_};
};

TEST_F(ChapterReaderTest, ReadsFromTheLineAtTheTopOnThroughThePagesToTheEnd) {
  pages_.pages = {"第一句。第二句！\r\n第三句？\r\n", "\r\n\r\n", "下一章。\r\n最后"};
  pages_.top = std::string("第一句。第二句！\r\n").size();
  ASSERT_TRUE(reader_.Start());
  EXPECT_EQ(speaker_.spoken, (std::vector<std::string>{"第三句？"}));
  EXPECT_EQ(pages_.marked, speaker_.spoken);
  Finish();
  // The empty page in between is passed over.
  EXPECT_EQ(pages_.shown, 2u);
  EXPECT_EQ(speaker_.spoken.back(), "下一章。");
  Finish();
  EXPECT_EQ(speaker_.spoken.back(), "最后");
  EXPECT_TRUE(reader_.Reading());
  Finish();
  EXPECT_FALSE(reader_.Reading());
  EXPECT_EQ(pages_.cleared, 1);
  EXPECT_EQ(pages_.marked, (std::vector<std::string>{"第三句？", "下一章。", "最后"}));
  EXPECT_EQ(speaker_.stops, 0);  // its own turns never cut the voice
}

TEST_F(ChapterReaderTest, AReportOfASentenceGivenUpIsIgnoredAndStopEndsEverything) {
  pages_.pages = {"一。二。三。"};
  ASSERT_TRUE(reader_.Start());
  const uint64_t first = speaker_.tokens.back();
  Finish();
  reader_.SentenceSpoken(first);  // late and stale
  EXPECT_EQ(speaker_.spoken, (std::vector<std::string>{"一。", "二。"}));
  EXPECT_EQ(reader_.Current().begin, std::string("一。").size());

  reader_.Stop();
  EXPECT_FALSE(reader_.Reading());
  EXPECT_EQ(speaker_.stops, 1);
  EXPECT_EQ(pages_.cleared, 1);
  Finish();  // the report of the sentence cut short
  EXPECT_EQ(speaker_.spoken.size(), 2u);
  reader_.Toggle();
  EXPECT_TRUE(reader_.Reading());  // Toggle started again, from the top
  EXPECT_EQ(speaker_.spoken.back(), "一。");
  EXPECT_FALSE(reader_.Toggle());
  EXPECT_FALSE(reader_.Reading());
}

TEST_F(ChapterReaderTest, APageTheReaderTurnsToMovesTheVoiceThere) {
  pages_.pages = {"甲一。甲二。", "乙一。\r\n乙二。", "丙。"};
  ASSERT_TRUE(reader_.Start());
  pages_.ReaderShows(1, std::string("乙一。\r\n").size());
  EXPECT_EQ(speaker_.stops, 1);
  EXPECT_EQ(speaker_.spoken, (std::vector<std::string>{"甲一。", "乙二。"}));
  const uint64_t moved = speaker_.tokens.back();
  // The same page laid out again (a zoom) keeps the sentence and marks it again.
  pages_.ReaderShows(1, 0);
  EXPECT_EQ(speaker_.stops, 1);
  EXPECT_EQ(speaker_.spoken.size(), 2u);
  EXPECT_EQ(pages_.marked.back(), "乙二。");
  reader_.SentenceSpoken(moved);
  EXPECT_EQ(speaker_.spoken.back(), "丙。");
  // Not reading: pages shown change nothing.
  reader_.Stop();
  pages_.ReaderShows(0);
  EXPECT_EQ(speaker_.spoken.size(), 3u);
}

TEST_F(ChapterReaderTest, NothingToReadDoesNotStart) {
  pages_.pages = {"　　\r\n", "\r\n"};
  EXPECT_FALSE(reader_.Start());
  EXPECT_FALSE(reader_.Reading());
  EXPECT_TRUE(speaker_.spoken.empty());
  // Below the last sentence of the last page there is nothing either.
  pages_.pages = {"只有一句。"};
  pages_.shown = 0;
  pages_.top = pages_.pages[0].size();
  EXPECT_FALSE(reader_.Start());
}

// A voice as the reading needs it: what it was set to.
struct SettableVoice final : SpeechVoice {
  bool available = true, sound = true;
  std::vector<std::string> names = {"English", "Chinese (Mandarin)", "Chinese (Cantonese)"};
  std::string current;
  int rate = 99, volume = 99;
  bool IsAvailable() const override { return available; }
  std::vector<std::string> ListVoices() const override { return names; }
  std::string MandarinVoice() const override { return "Chinese (Mandarin)"; }
  bool SelectVoice(const std::string& name) override {
    current = name;
    return true;
  }
  std::string CurrentVoice() const override { return current; }
  void Speak(const std::string&, int) override {}
  bool HasSoundOutput() const override { return sound; }
  void Stop() override {}
  void SetVolume(int v) override { volume = v; }
  void SetRate(int r) override { rate = r; }
};

TEST(ReadingVoiceTest, TakesTheChosenVoiceAndTheStoredRateAndVolume) {
  test::TempDir dir;
  const std::string config = dir.path() + "/Config.ini";
  SettableVoice voice;
  EXPECT_EQ(SetUpReadingVoice(voice, config), "");
  EXPECT_EQ(voice.current, "Chinese (Mandarin)");  // the default setting
  EXPECT_EQ(voice.rate, 0);
  EXPECT_EQ(voice.volume, 100);

  ASSERT_TRUE(WriteSetting(config, "程序", "语音库名称", "Chinese (Cantonese)"));
  const struct {
    const char* rate;
    const char* volume;
    int rateRead, volumeRead;
  } cases[] = {{"3", "40", 3, 40}, {"-20", "500", -10, 100}, {"x", "-1", 0, 0}, {"", "", 0, 100}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSetting(config, "程序", "朗读语速", c.rate));
    ASSERT_TRUE(WriteSetting(config, "程序", "朗读音量", c.volume));
    EXPECT_EQ(SetUpReadingVoice(voice, config), "");
    EXPECT_EQ(voice.current, "Chinese (Cantonese)");
    EXPECT_EQ(voice.rate, c.rateRead) << c.rate;
    EXPECT_EQ(voice.volume, c.volumeRead) << c.volume;
  }
  voice.sound = false;
  EXPECT_EQ(SetUpReadingVoice(voice, config), kReadAloudNoSoundMessage);
  voice.available = false;
  EXPECT_EQ(SetUpReadingVoice(voice, config), kReadAloudNoEngineMessage);
}

}  // namespace
}  // namespace vm
