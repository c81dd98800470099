// Whole-book find in a 50 MB novel of 20 000 chapters: the first hit lies near the end, so
// nearly the whole text is scanned; the item holding the hit is chosen too. Once matching
// letters exactly, once without regard to case (the text is folded piece by piece), and once
// for a text that does not occur at all.
#include <benchmark/benchmark.h>

#include "generated_novel.h"
#include "split_tree.h"
#include "view/find_in_book.h"

namespace {

struct Book {
  std::string novel;
  vm::ChapterTree tree;

  Book() {
    novel = vm::bench::GeneratedNovel();
    // A few letters in the last chapter, about 1 KB before the end.
    novel.insert(novel.size() - 1000, "THE END");
    vm::bench::SplitIntoTree(novel, tree, "velmora-bench-find");
  }
};

const Book& Shared() {
  static const Book book;
  return book;
}

void FindFromTheStart(benchmark::State& state, const char* sought, bool caseSensitive) {
  const Book& book = Shared();
  vm::BookHit hit;
  for (auto _ : state) {
    hit = vm::FindInNovel(book.novel, book.tree, 1, sought, false, caseSensitive);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["item"] = hit.item;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(book.novel.size()));
}

void BM_FindNearTheEndCaseSensitive(benchmark::State& state) { FindFromTheStart(state, "THE END", true); }
void BM_FindNearTheEndIgnoringCase(benchmark::State& state) { FindFromTheStart(state, "the end", false); }
void BM_FindChineseNearTheEnd(benchmark::State& state) { FindFromTheStart(state, "章节标题19999", false); }
void BM_FindNothingIgnoringCase(benchmark::State& state) { FindFromTheStart(state, "no such text", false); }
BENCHMARK(BM_FindNearTheEndCaseSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearTheEndIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChineseNearTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothingIgnoringCase)->Unit(benchmark::kMillisecond);

void BM_FindUpwardFromTheLastItem(benchmark::State& state) {
  const Book& book = Shared();
  const int last = book.tree.Count() - 1;
  for (auto _ : state) benchmark::DoNotOptimize(vm::FindInNovel(book.novel, book.tree, last, "卷名1\r\n", true, false));
}
BENCHMARK(BM_FindUpwardFromTheLastItem)->Unit(benchmark::kMillisecond);

}  // namespace
