// Turning a page: ShowSelectedPage with the rendering, without a web view, in a 50 MB novel
// of 20 000 chapters; once for a chapter in the last tenth, once for a 25 000-byte chapter
// that is cut into SubPages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_state.h"
#include "core/settings_keys.h"
#include "core/text.h"
#include "page_turn_fakes.h"
#include "pagination/tree_builder.h"
#include "view/page_navigation.h"

namespace {

constexpr int kChapters = 20000;
constexpr int kLongChapter = 19000;

using vm::bench::BenchReader;

std::string MakeNovel() {
  const std::string line = "　　他抬头望去，只见远处山峦起伏，云雾缭绕，仿佛一幅水墨画卷徐徐展开。\r\n";  // 74 bytes
  std::string text;
  text.reserve(52u << 20);
  text += "简介：一部很长的小说。\r\n";
  for (int i = 1; i <= kChapters; ++i) {
    text += "第" + vm::NumberToText(i) + "章 风起" + vm::NumberToText(i % 97) + "\r\n";
    int lines = i == kLongChapter ? 340 : 34;  // about 25 000 and 2 500 bytes
    for (int j = 0; j < lines; ++j) text += line;
  }
  return text;
}

BenchReader& Shared() {
  static BenchReader f(MakeNovel(), vm::keys::kMethodChapters);
  return f;
}

void ShowItem(benchmark::State& state, int item) {
  BenchReader& f = Shared();
  if (f.tree.Count() != kChapters + 1) {
    state.SkipWithError("the tree was not built");
    return;
  }
  f.window.selected = item;
  for (auto _ : state) {
    f.navigator.ShowSelectedPage();
    benchmark::DoNotOptimize(f.view.filled);
  }
}

void BM_ShowChapterInLastTenth(benchmark::State& state) { ShowItem(state, 18500); }
void BM_ShowChapterCutIntoSubPages(benchmark::State& state) { ShowItem(state, kLongChapter); }

BENCHMARK(BM_ShowChapterInLastTenth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowChapterCutIntoSubPages)->Unit(benchmark::kMillisecond);

}  // namespace
