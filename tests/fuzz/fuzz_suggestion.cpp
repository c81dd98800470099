// The heading suggestion: any text gives a suggestion without a crash, and the expressions
// it suggests split that text without the failure prompt.
#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "core/settings_keys.h"
#include "fuzz/fuzz_target.h"
#include "pagination/heading_suggestion.h"
#include "pagination/tree_builder.h"

namespace {

// Answers No to every question and counts them, so the test can see whether the split fell back to
// asking the user.
class CountingPrompt final : public vm::UserPrompt {
 public:
  vm::PromptAnswer Ask(const std::string&, const std::string&, vm::PromptIcon, vm::PromptButtons) override {
    ++asked;
    return vm::PromptAnswer::No;
  }
  int asked = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The raw input is the whole novel text, with no selector byte split off.
  const vm::HeadingSuggestion suggestion = vm::SuggestHeadings(text);
  FUZZ_CHECK(!vm::SuggestionSummary(suggestion).empty());
  // A by-size suggestion has no expressions to try, so the test stops there.
  if (suggestion.method == vm::keys::kMethodBySize) return 0;
  FUZZ_CHECK(suggestion.method == vm::keys::kMethodChapters || suggestion.method == vm::keys::kMethodVolumes);
  FUZZ_CHECK(suggestion.chapters > 0);

  vm::NovelSettings settings;
  settings.method = suggestion.method;
  settings.pageExpression = suggestion.pageExpression;
  settings.volumeExpression = suggestion.volumeExpression;
  static vm::PageStore store(vm::fuzz::ScratchDirectory() + "/Temp.edb");
  static vm::ChapterTree tree;  // built once; every split clears it
  CountingPrompt prompt;
  vm::NoEventPump pump;
  vm::ProgramState program;
  // The split shares the static tree and store with earlier inputs.
  vm::SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  vm::BuildChapterTree(text, settings, ctx);
  // A prompt here would mean the suggested expressions failed to split the text. The split must
  // also yield at least two items.
  FUZZ_CHECK(prompt.asked == 0);
  FUZZ_CHECK(tree.Count() > 1);
  return 0;
}
