#include "pinyin/sentences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

std::vector<std::string> Texts(std::string_view text) {
  std::vector<std::string> out;
  for (const SentenceSpan& s : SplitSentences(text)) out.emplace_back(text.substr(s.begin, s.end - s.begin));
  return out;
}

TEST(SplitSentencesTest, CutsAtTheEndMarksAndAtLineEnds) {
  const struct {
    const char* text;
    std::vector<std::string> sentences;
  } cases[] = {
      {"天黑了。他走了！你呢？", {"天黑了。", "他走了！", "你呢？"}},
      // Marks and closing quotes that follow go with the sentence.
      {"“走吧！”他说。“真的？！”", {"“走吧！”", "他说。", "“真的？！”"}},
      {"他想……算了。", {"他想……", "算了。"}},
      {"『好。』「行！」（对。）", {"『好。』", "「行！」", "（对。）"}},
      // Every line end ends a sentence; blank lines and indents give none.
      {"第一行没有句号\r\n\r\n　　第二行。\r\n  \r\n末行", {"第一行没有句号", "第二行。", "末行"}},
      {"LF only\nCR only\rend", {"LF only", "CR only", "end"}},
      {"Really? Yes! ok", {"Really?", "Yes!", "ok"}},
      // A full stop in a number is no end.
      {"价格是3.5元，对吗？", {"价格是3.5元，对吗？"}},
      {"　　\r\n　 \t", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Texts(c.text), c.sentences) << c.text;
}

// A mark is only found where a character begins: a character whose bytes end like "。" does
// not end a sentence.
TEST(SplitSentencesTest, MarksAreFoundOnlyAtCharacterStarts) {
  // "丁" is 0xB6A1 and "ｃ" is 0xA3E3: together they hold the bytes A1 A3 of "。".
  EXPECT_EQ(Texts("甲丁ｃ乙。"), (std::vector<std::string>{"甲丁ｃ乙。"}));
}

TEST(SplitSentencesTest, SpansPointIntoTheText) {
  const std::string text = "　　甲。 乙！\r\n丙";
  const std::vector<SentenceSpan> spans = SplitSentences(text);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0], (SentenceSpan{4, 8}));
  EXPECT_EQ(spans[1], (SentenceSpan{9, 13}));
  EXPECT_EQ(spans[2], (SentenceSpan{15, 17}));
}

}  // namespace
}  // namespace vm
