#include "pagination/first_occurrences.h"

#include <gtest/gtest.h>

#include <random>

#include "core/text.h"

namespace vm {
namespace {

TEST(FirstOccurrencesTest, EdgeCases) {
  const std::string text = "第1卷\r\n目录\r\n第1卷\r\n";
  EXPECT_EQ(FirstOccurrences(text, {"第1卷", "目录", "", "没有", "\n", text, text + "x"}),
            (std::vector<int>{1, 8, 1, -1, 7, 1, -1}));
  EXPECT_EQ(FirstOccurrences("", {"", "a"}), (std::vector<int>{-1, -1}));
  // 0x40 only as the second byte of a character is not found.
  EXPECT_EQ(FirstOccurrences("\x81\x40", {"@"}), std::vector<int>{-1});
}

// Against TextFind from the first byte, on texts full of partial and misaligned repeats. Long
// texts and texts sought that all begin alike take the vectorised scan, short ones and
// mixed beginnings the byte loop.
TEST(FirstOccurrencesDifferentialTest, EqualsTextFindForEverySoughtText) {
  std::mt19937 rng(99);
  const std::vector<std::string> pieces = {"第", "一", "章", "卷", " ", "\r\n", "a", "\x81", "\xB5", "\xDA", "12"};
  auto randomText = [&](int maxPieces) {
    std::string s;
    for (int i = static_cast<int>(rng() % static_cast<unsigned>(maxPieces)); i > 0; --i) s += pieces[rng() % pieces.size()];
    return s;
  };
  for (int round = 0; round < 1500; ++round) {
    const bool sameStart = round % 3 == 0;
    std::string text = randomText(round % 2 ? 400 : 40);
    std::vector<std::string> sought;
    for (int i = 0; i < 20; ++i) {
      std::string s;
      if (!text.empty() && rng() % 2) {
        size_t a = rng() % text.size();
        s = text.substr(a, 1 + rng() % 12);
      } else {
        s = randomText(5);
      }
      sought.push_back(sameStart ? "第" + s : s);
    }
    std::vector<int> got = FirstOccurrences(text, sought);
    for (size_t i = 0; i < sought.size(); ++i)
      ASSERT_EQ(got[i], TextFind(text, sought[i])) << "round " << round << " sought #" << i;
  }
}

}  // namespace
}  // namespace vm
