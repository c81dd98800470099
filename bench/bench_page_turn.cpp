// A page turn in the window without a web view: the tree's selection moves on by one item and
// ShowSelectedPage cuts, builds and hands over the page and stores the reading position. At
// the start, the middle and the end of the two generated novels (bench/generated_novel.h):
// the long one (200 volumes, 20 000 chapters of about 2.5 KB, read with volumes) and the
// short one (310 000 chapters of two lines). A turn should cost the same everywhere.
//
// The novel's settings file and the page store lie in a temporary folder on the disk that
// holds the system's temporary files, as the reader's own files would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_state.h"
#include "core/settings_keys.h"
#include "core/settings_write_behind.h"
#include "core/text.h"
#include "generated_novel.h"
#include "page_turn_fakes.h"
#include "pagination/tree_builder.h"
#include "view/page_navigation.h"

namespace {

using namespace vm::bench;

BenchReader& LongNovel() {
  static BenchReader r(GeneratedNovel(), vm::keys::kMethodVolumes);
  return r;
}

BenchReader& ShortNovel() {
  static BenchReader r(GeneratedShortNovel(), vm::keys::kMethodChapters);
  return r;
}

// 32 chapters (items under a root) from about `fraction` of the tree on.
std::vector<int> ChaptersFrom(const vm::ChapterTree& tree, double fraction) {
  std::vector<int> items;
  int i = static_cast<int>(fraction * (tree.Count() - 1));
  if (i > tree.Count() - 40) i = tree.Count() - 40;
  for (; i < tree.Count() && items.size() < 32; ++i)
    if (tree.Parent(i) != vm::kNoParent) items.push_back(i);
  return items;
}

void TurnPages(benchmark::State& state, BenchReader& reader, double fraction) {
  if (reader.tree.Count() < 1000) {
    state.SkipWithError("the tree was not built");
    return;
  }
  const std::vector<int> items = ChaptersFrom(reader.tree, fraction);
  size_t k = 0;
  const uint64_t writesBefore = vm::DeferredSettingWrites().FileWrites();
  for (auto _ : state) {
    reader.window.selected = items[k++ % items.size()];
    reader.navigator.ShowSelectedPage();
    benchmark::DoNotOptimize(reader.view.filled);
  }
  state.counters["item"] = items.front();
  // Settings files written meanwhile: the reading position of many turns is written once.
  state.counters["file_writes"] = static_cast<double>(vm::DeferredSettingWrites().FileWrites() - writesBefore);
}

void BM_TurnLongNovel(benchmark::State& state) { TurnPages(state, LongNovel(), state.range(0) / 100.0); }
void BM_TurnShortNovel(benchmark::State& state) { TurnPages(state, ShortNovel(), state.range(0) / 100.0); }

// The argument is the place in percent of the tree: start, middle, end.
BENCHMARK(BM_TurnLongNovel)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnShortNovel)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
