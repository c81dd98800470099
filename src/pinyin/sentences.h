// Cutting a page's text into the sentences it is read aloud in. Texts are GB18030; places
// are byte offsets into the text given.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace vm {

struct SentenceSpan {
  size_t begin = 0;  // the sentence's first byte (blanks before it left out)
  size_t end = 0;    // one past its last byte
  bool operator==(const SentenceSpan&) const = default;
};

// The sentences of `text` in order. A sentence ends after "。", "！", "？", "…" (or "!", "?"),
// taking along the further ones and the closing quotes and brackets that follow ("！？”」");
// every line end ends one too and belongs to none. Blanks (spaces, tabs, "　") at either end
// are left out; a piece holding nothing else is no sentence.
std::vector<SentenceSpan> SplitSentences(std::string_view text);

}  // namespace vm
