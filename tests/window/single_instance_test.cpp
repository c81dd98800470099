#include "window/single_instance.h"

#include <gtest/gtest.h>

#include "core/ini_store.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::string config_ = dir_.path() + "/Config.ini";
  test::FakeCaptions captions_;
  test::QueuedPrompt prompt_;
  std::string Stored() { return ReadSetting(config_, "程序", "句柄", "<none>"); }
};

// A running instance that does not come forward when asked (it does not take the request in
// time): the refusal.
TEST_F(SingleInstanceTest, ARunningInstanceRefusesAndKeepsItsEntry) {
  WriteSetting(config_, "程序", "句柄", "4194311");
  captions_.takesNovels = false;
  for (const char* caption : {"VelmoraTXT小说阅读器", "书名 - VelmoraTXT小说阅读器 v4.012"}) {
    captions_.windows[4194311] = caption;
    captions_.readers.insert(4194311);
    prompt_.shown.clear();
    EXPECT_TRUE(RefuseSecondInstance(config_, 8388615, captions_, prompt_)) << caption;
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].text, SecondInstanceMessage());
    EXPECT_EQ(prompt_.shown[0].title, "错误");
    EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(Stored(), "4194311");
  }
}

// A foreign window is no reader whatever its caption holds (an editor showing
// "VelmoraTXT小说阅读器 - notes.txt"): only the reader's own mark counts.
TEST_F(SingleInstanceTest, StaleForeignOrOwnIdsNeverRefuse) {
  captions_.windows[100] = "Terminal";
  captions_.windows[200] = "VelmoraTXT小说阅读器";
  captions_.readers.insert(200);
  captions_.windows[400] = "VelmoraTXT小说阅读器 - notes.txt";
  struct Case {
    const char* stored;
    uint64_t own;
  };
  const Case cases[] = {{"", 200}, {"12345", 200}, {"100", 300}, {"200", 200}, {"junk", 300}, {"400", 300}};
  for (const Case& c : cases) {
    WriteSetting(config_, "程序", "句柄", c.stored);
    EXPECT_FALSE(RefuseSecondInstance(config_, c.own, captions_, prompt_)) << c.stored;
    EXPECT_EQ(Stored(), std::to_string(c.own)) << c.stored;
  }
  EXPECT_TRUE(prompt_.shown.empty());
}

TEST_F(SingleInstanceTest, AnInstanceThatNoLongerAnswersLetsTheUserStartAnyway) {
  WriteSetting(config_, "程序", "句柄", "4194311");
  captions_.windows[4194311] = "书名 - VelmoraTXT小说阅读器 v4.012";
  captions_.readers.insert(4194311);
  captions_.frozen.insert(4194311);
  const std::pair<PromptAnswer, bool> cases[] = {{PromptAnswer::No, true}, {PromptAnswer::Yes, false}};
  for (const auto& [answer, refused] : cases) {
    prompt_.shown.clear();
    prompt_.answers = {answer};
    EXPECT_EQ(RefuseSecondInstance(config_, 8388615, captions_, prompt_), refused);
    ASSERT_EQ(prompt_.shown.size(), 1u);
    EXPECT_EQ(prompt_.shown[0].text, kUnansweringInstanceQuestion);
    EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(Stored(), refused ? "4194311" : "8388615");
  }
}

// Started beside a reader that did not answer: the entry goes back to that reader when this
// one closes, if it still runs, so the next start hands its novel over instead of opening a
// third window. An entry another reader has taken meanwhile stays.
TEST_F(SingleInstanceTest, TheEntryGoesBackToTheReaderThatWasDisplaced) {
  WriteSetting(config_, "程序", "句柄", "4194311");
  captions_.readers = {4194311, 8388615};
  captions_.frozen.insert(4194311);
  prompt_.answers = {PromptAnswer::Yes};
  uint64_t displaced = 0;
  EXPECT_FALSE(RefuseSecondInstance(config_, 8388615, captions_, prompt_, {}, &displaced));
  EXPECT_EQ(displaced, 4194311u);
  EXPECT_EQ(Stored(), "8388615");
  captions_.frozen.clear();  // it runs again
  GiveBackInstanceEntry(config_, 8388615, displaced, captions_);
  EXPECT_EQ(Stored(), "4194311");
  // The next start with a novel hands it to the first reader.
  EXPECT_TRUE(RefuseSecondInstance(config_, 12582919, captions_, prompt_, "/书/乙.txt"));
  ASSERT_EQ(captions_.handedOver.size(), 1u);
  EXPECT_EQ(captions_.handedOver[0].first, 4194311u);

  // The displaced reader is gone: the entry stays; another reader holds it: it stays too.
  WriteSetting(config_, "程序", "句柄", "8388615");
  captions_.readers.erase(4194311);
  GiveBackInstanceEntry(config_, 8388615, 4194311, captions_);
  EXPECT_EQ(Stored(), "8388615");
  captions_.readers.insert(4194311);
  WriteSetting(config_, "程序", "句柄", "12582919");
  GiveBackInstanceEntry(config_, 8388615, 4194311, captions_);
  EXPECT_EQ(Stored(), "12582919");
}

TEST_F(SingleInstanceTest, AMissingConfigFileIsCreatedWithTheHandle) {
  EXPECT_FALSE(RefuseSecondInstance(config_, 4294967295u, captions_, prompt_));
  EXPECT_EQ(Stored(), "4294967295");
  EXPECT_TRUE(captions_.asked.empty());  // handle 0 names no window
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST_F(SingleInstanceTest, ASecondStartWithANovelHandsItToTheRunningInstance) {
  WriteSetting(config_, "程序", "句柄", "4194311");
  captions_.windows[4194311] = "VelmoraTXT小说阅读器";
  captions_.readers.insert(4194311);
  // Taken: refused quietly, the novel went over.
  EXPECT_TRUE(RefuseSecondInstance(config_, 8388615, captions_, prompt_, "/书/甲.txt"));
  EXPECT_TRUE(prompt_.shown.empty());
  ASSERT_EQ(captions_.handedOver.size(), 1u);
  EXPECT_EQ(captions_.handedOver[0], (std::pair<uint64_t, std::string>{4194311, "/书/甲.txt"}));
  // Not taken within its time: the refusal message as before.
  captions_.takesNovels = false;
  EXPECT_TRUE(RefuseSecondInstance(config_, 8388615, captions_, prompt_, "/书/甲.txt"));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, SecondInstanceMessage());
  // Without a novel the running instance is asked to come forward: no message when it
  // does, the refusal when it does not answer in time; a frozen instance is not asked.
  captions_.handedOver.clear();
  prompt_.shown.clear();
  captions_.takesNovels = true;
  EXPECT_TRUE(RefuseSecondInstance(config_, 8388615, captions_, prompt_));
  EXPECT_EQ(captions_.handedOver, (std::vector<std::pair<uint64_t, std::string>>{{4194311, ""}}));
  EXPECT_TRUE(prompt_.shown.empty());
  captions_.takesNovels = false;
  EXPECT_TRUE(RefuseSecondInstance(config_, 8388615, captions_, prompt_));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_NE(prompt_.shown[0].text.find("书本图标"), std::string::npos);
  EXPECT_EQ(prompt_.shown[0].text.find("蝴蝶"), std::string::npos);
  captions_.handedOver.clear();
  captions_.frozen.insert(4194311);
  prompt_.answers = {PromptAnswer::No};
  EXPECT_TRUE(RefuseSecondInstance(config_, 8388615, captions_, prompt_, "/书/甲.txt"));
  EXPECT_TRUE(captions_.handedOver.empty());
  EXPECT_EQ(Stored(), "4194311");
}

}  // namespace
}  // namespace vm
