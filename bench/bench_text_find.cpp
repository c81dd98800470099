// TextFind of a heading near the end of a 50 MB GBK text, beside memmem on the same data.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "core/text.h"

namespace {

const std::string& Novel() {
  static const std::string text = [] {
    // Chinese lines with an ASCII line break, like a real novel.
    const std::string line = "　　他抬头望去，只见远处山峦起伏，云雾缭绕，仿佛一幅水墨画卷徐徐展开。\r\n";
    std::string t;
    t.reserve(50u << 20);
    while (t.size() < (50u << 20) - 4096) t += line;
    t += "第九千九百九十九章　终局\r\n";
    t += line;
    return t;
  }();
  return text;
}

const std::string kHeading = "第九千九百九十九章";

void BM_TextFind(benchmark::State& state) {
  const std::string& t = Novel();
  for (auto _ : state) benchmark::DoNotOptimize(vm::TextFind(t, kHeading));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_TextFind)->Unit(benchmark::kMillisecond);

void BM_Memmem(benchmark::State& state) {
  const std::string& t = Novel();
  for (auto _ : state) benchmark::DoNotOptimize(memmem(t.data(), t.size(), kHeading.data(), kHeading.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
}
BENCHMARK(BM_Memmem)->Unit(benchmark::kMillisecond);

}  // namespace
