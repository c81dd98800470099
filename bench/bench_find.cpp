// Whole-book find in a 50 MB novel of 20 000 chapters: the first hit lies near the end, so
// nearly the whole text is scanned; the item holding the hit is chosen too. Once matching
// letters exactly, once without regard to case (the text is folded piece by piece), once
// for a text that does not occur at all, and once over the text shown converted.
#include <benchmark/benchmark.h>

#include "generated_novel.h"
#include "split_tree.h"
#include "view/find_in_book.h"

namespace {

struct Book {
  std::string novel;
  vm::ChapterTree tree;
  vm::PageStore store{"/nonexistent/Temp.edb"};  // 直接分页 reads no page from the store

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

vm::FindScope ScopeOf(const Book& book, vm::ConversionMode conversion = vm::ConversionMode::Unchanged) {
  return vm::FindScope{book.novel, book.tree, "直接分页", const_cast<vm::PageStore&>(book.store), conversion, {}};
}

void FindFromTheStart(benchmark::State& state, const char* sought, bool caseSensitive,
                      vm::ConversionMode conversion = vm::ConversionMode::Unchanged) {
  const Book& book = Shared();
  const vm::FindScope scope = ScopeOf(book, conversion);
  vm::BookHit hit;
  for (auto _ : state) {
    hit = vm::FindFromPlace(scope, sought, 1, false, caseSensitive);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["item"] = hit.item;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(book.novel.size()));
}

void BM_FindNearTheEndCaseSensitive(benchmark::State& state) { FindFromTheStart(state, "THE END", true); }
void BM_FindNearTheEndIgnoringCase(benchmark::State& state) { FindFromTheStart(state, "the end", false); }
void BM_FindChineseNearTheEnd(benchmark::State& state) { FindFromTheStart(state, "章节标题19999", false); }
void BM_FindNothingIgnoringCase(benchmark::State& state) { FindFromTheStart(state, "no such text", false); }
void BM_FindNothingInConvertedText(benchmark::State& state) {
  FindFromTheStart(state, "沒有這段話", false, vm::ConversionMode::Traditional);
}
BENCHMARK(BM_FindNearTheEndCaseSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearTheEndIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindChineseNearTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothingIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothingInConvertedText)->Unit(benchmark::kMillisecond);

void BM_FindUpwardFromTheLastItem(benchmark::State& state) {
  const Book& book = Shared();
  const vm::FindScope scope = ScopeOf(book);
  const auto end = static_cast<int64_t>(book.novel.size()) + 1;
  for (auto _ : state) benchmark::DoNotOptimize(vm::FindFromPlace(scope, "卷名1\r\n", end, true, false));
}
BENCHMARK(BM_FindUpwardFromTheLastItem)->Unit(benchmark::kMillisecond);

}  // namespace
