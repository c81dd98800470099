// The jump box on 310 000 chapters (the generated short novel): building its index once per
// split, then one answer per keystroke, for numbers and for words. Each keystroke must
// answer within 50 ms.
#include <benchmark/benchmark.h>

#include "generated_novel.h"
#include "split_tree.h"
#include "view/chapter_jump.h"

namespace {

struct Book {
  std::string novel;
  vm::ChapterTree tree;
  vm::ChapterJumpIndex index;

  Book() {
    novel = vm::bench::GeneratedShortNovel();
    vm::bench::SplitIntoTree(novel, tree, "velmora-bench-jump");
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
