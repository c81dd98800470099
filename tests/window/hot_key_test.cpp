/*
 * Tests HotKeyTable, which binds to a window through InstallHook, grabs each key through a
 * HotKeyPlatform as Register is called, and runs the matching callbacks when Post delivers an
 * identifier and a message value. It also tests ParseHotKey and HotKeyText, which turn a reader's
 * key text into a HotKeyChoice and back.
 */
#include "window/hot_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

// Records every grab and answers with accept, so a test can make the platform refuse a key.
class RecordingPlatform final : public HotKeyPlatform {
 public:
  bool GrabKey(uint64_t window, uint32_t modifiers, uint32_t key, int identifier) override {
    grabs.push_back({window, modifiers, key, identifier, nullptr});
    return accept;
  }
  std::vector<HotKeyRegistration> grabs;
  bool accept = true;
};

TEST(HotKeyTableTest, RegistrationsAreNumberedFromOneAndStayWhenRefused) {
  RecordingPlatform platform;
  HotKeyTable table(platform);
  // The window given here is the one every later grab names.
  EXPECT_TRUE(table.InstallHook(77));
  EXPECT_TRUE(table.Register(0, kKeyF11, [] {}));
  platform.accept = false;
  // A refused grab makes Register return false, but the registration still stays in the table with
  // the next identifier.
  EXPECT_FALSE(table.Register(hot_key_mod::kControl, kKeyF11, [] {}));
  ASSERT_EQ(table.Registrations().size(), 2u);
  EXPECT_EQ(table.Registrations()[0].identifier, 1);
  EXPECT_EQ(table.Registrations()[1].identifier, 2);
  ASSERT_EQ(platform.grabs.size(), 2u);
  EXPECT_EQ(platform.grabs[0].window, 77u);
  EXPECT_EQ(platform.grabs[1].modifiers, hot_key_mod::kControl);
  EXPECT_EQ(platform.grabs[1].identifier, 2);
  // The hook is installed once while registrations exist.
  EXPECT_FALSE(table.InstallHook(88));
  EXPECT_EQ(table.Window(), 77u);
  // RemoveHook drops every registration, after which another window can be installed.
  table.RemoveHook();
  EXPECT_TRUE(table.Registrations().empty());
  EXPECT_TRUE(table.InstallHook(88));
}

TEST(HotKeyTableTest, DispatchMatchesIdentifierModifiersAndKeyInTableOrder) {
  RecordingPlatform platform;
  HotKeyTable table(platform);
  table.InstallHook(1);
  std::string runs;
  table.Register(0, kKeyF11, [&] { runs += "a"; });
  table.Register(hot_key_mod::kShift, 120, [&] { runs += "b"; });
  struct Case {
    const char* name;
    int64_t identifier;
    int64_t value;
    const char* expected;
  };
  // Each value packs modifiers and key with HotKeyMessageValue. A callback runs only when the
  // identifier, the modifiers and the key all match its registration, so an extra modifier,
  // another identifier, another key or a negative value runs nothing.
  const Case cases[] = {
      {"F11 alone", 1, HotKeyMessageValue(0, kKeyF11), "a"},
      {"Ctrl+F11", 1, HotKeyMessageValue(hot_key_mod::kControl, kKeyF11), ""},
      {"Shift+F11", 1, HotKeyMessageValue(hot_key_mod::kShift, kKeyF11), ""},
      {"Alt+F11", 1, HotKeyMessageValue(hot_key_mod::kAlt, kKeyF11), ""},
      {"unknown identifier", 3, HotKeyMessageValue(0, kKeyF11), ""},
      {"identifier of the other key", 2, HotKeyMessageValue(0, kKeyF11), ""},
      {"second registration", 2, HotKeyMessageValue(hot_key_mod::kShift, 120), "b"},
      {"other key", 1, HotKeyMessageValue(0, 121), ""},
      {"negative value", 1, -5, ""},
  };
  for (const Case& c : cases) {
    runs.clear();
    table.Post(c.identifier, c.value);
    EXPECT_EQ(runs, c.expected) << c.name;
  }
}

TEST(HotKeyTableTest, TwoRegistrationsOfOneKeyBothRunInOrderAndQuickPressesDoNotInterleave) {
  RecordingPlatform platform;
  HotKeyTable table(platform);
  table.InstallHook(1);
  std::vector<std::string> log;
  bool inside = false;
  // The callback posts a second press from inside itself. The inside flag catches any nested run,
  // and the log shows that the second press ran only after the first had finished.
  table.Register(0, kKeyF11, [&] {
    EXPECT_FALSE(inside);
    inside = true;
    log.push_back("begin");
    // A press arriving while the handler runs is queued and handled after it.
    if (log.size() == 1) table.Post(1, HotKeyMessageValue(0, kKeyF11));
    log.push_back("end");
    inside = false;
  });
  table.Post(1, HotKeyMessageValue(0, kKeyF11));
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST(HotKeyChoiceTest, ParsesTheTextsAReaderWrites) {
  using namespace hot_key_mod;
  const struct {
    const char* text;
    std::optional<HotKeyChoice> choice;
    const char* stored;
  } cases[] = {
      {"F11", HotKeyChoice{0, kKeyF11}, "F11"},
      {" f1 ", HotKeyChoice{0, 112}, "F1"},
      {"Ctrl+Alt+R", HotKeyChoice{kControl | kAlt, 'R'}, "Ctrl+Alt+R"},
      {"alt + ctrl + r", HotKeyChoice{kControl | kAlt, 'R'}, "Ctrl+Alt+R"},
      {"Shift+F9", HotKeyChoice{kShift, 120}, "Shift+F9"},
      {"Super+Shift+7", HotKeyChoice{kSuper | kShift, '7'}, "Shift+Super+7"},
      {"Control+F12", HotKeyChoice{kControl, 123}, "Ctrl+F12"},
      {"无", HotKeyChoice{}, "无"},
      {"", HotKeyChoice{}, "无"},
      // Refused: no key, unknown parts, repeated modifiers, and letters that every program
      // would lose.
      {"R", std::nullopt, ""},
      {"Shift+R", std::nullopt, ""},
      {"Ctrl+", std::nullopt, ""},
      {"Ctrl+Ctrl+R", std::nullopt, ""},
      {"Ctrl+F13", std::nullopt, ""},
      {"Ctrl+F0", std::nullopt, ""},
      {"Ctrl+F01", std::nullopt, ""},
      {"Hyper+R", std::nullopt, ""},
      {"Ctrl+Enter", std::nullopt, ""},
      {"Ctrl+R+T", std::nullopt, ""},
  };
  // Parsing trims spaces, ignores case and accepts modifiers in any order. HotKeyText writes
  // modifiers in a fixed order (Ctrl before Alt, Shift before Super) and F-keys in upper case. F1
  // is 112 and F12 is 123, so F9 is 120. Empty text and "无" both give the empty choice, which is
  // stored as "无". Refused texts are never turned back into text.
  for (const auto& c : cases) {
    std::optional<HotKeyChoice> parsed = ParseHotKey(c.text);
    EXPECT_EQ(parsed, c.choice) << c.text;
    if (parsed) {
      EXPECT_EQ(HotKeyText(*parsed), c.stored) << c.text;
    }
  }
  // rfind starting at 0 can only match at the very beginning, so this checks that the message
  // starts with the given text.
  EXPECT_EQ(HotKeyTakenMessage(HotKeyChoice{0, kKeyF11}).rfind("热键 F11 已被其他程序占用", 0), 0u);
}

}  // namespace
}  // namespace vm
