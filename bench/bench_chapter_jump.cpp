// The jump box on 310 000 chapters (the generated short novel): building its index once per
// split, then one answer per keystroke, for numbers and for words. Each keystroke must
// answer within 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "generated_novel.h"
#include "pagination/tree_builder.h"
#include "view/chapter_jump.h"

namespace {

class NoPrompt final : public vm::UserPrompt {
 public:
  vm::PromptAnswer Ask(const std::string&, const std::string&, vm::PromptIcon, vm::PromptButtons) override {
    return vm::PromptAnswer::No;
  }
};

struct Book {
  std::string novel;
  vm::ChapterTree tree;
  vm::ChapterJumpIndex index;

  Book() {
    novel = vm::bench::GeneratedShortNovel();
    const std::string dir = (std::filesystem::temp_directory_path() / "velmora-bench-jump").string();
    std::filesystem::create_directories(dir);
    vm::PageStore store(dir + "/Temp.edb");
    NoPrompt prompt;
    vm::NoEventPump pump;
    vm::ProgramState program;
    vm::SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
    vm::BuildChapterTree(novel, vm::NovelSettings{}, ctx);
    store.ClosePageStore();
    std::filesystem::remove_all(dir);
    index.Build(tree);
  }
};

Book& Shared() {
  static Book book;
  return book;
}

void BuildIndex(benchmark::State& state) {
  Book& book = Shared();
  for (auto _ : state) {
    vm::ChapterJumpIndex index;
    index.Build(book.tree);
    benchmark::DoNotOptimize(index.Count());
  }
  state.counters["items"] = book.tree.Count();
}
BENCHMARK(BuildIndex)->Unit(benchmark::kMillisecond);

// One keystroke: the whole answer for what the box holds after it.
void Keystroke(benchmark::State& state, const char* typed) {
  const Book& book = Shared();
  size_t items = 0;
  for (auto _ : state) {
    const vm::ChapterJumpResult r = book.index.Find(typed);
    items = r.items.size();
    benchmark::DoNotOptimize(r.chosen);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK_CAPTURE(Keystroke, number_300000, "300000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, chinese_number, "三十万")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, heading_number, "第300000章")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, first_character_matches_all, "第")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, words_few_hits, "标题29999")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, traditional_words, "章節標題1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Keystroke, letters_nowhere, "Key")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
