// How soon a search that rereads one long line is given up ("too complex"), and what the
// bound costs a plain scan: the default chapter expression and an expression without a
// literal start over the generated 50 MB novel, the first also as splitting reads it.
#include <benchmark/benchmark.h>

#include <string>

#include "generated_novel.h"
#include "pagination/expression_matcher.h"

namespace {

const char* const kPathological[] = {"(a+)\\1+b", "(a*)*b", "(a+)+b", "(.*a){20}b"};

// One line of 30 000 "a": every expression gives up on it.
void BM_PathologicalExpressionGivesUp(benchmark::State& state) {
  const std::string line(30000, 'a');
  const vm::CompiledExpression expression(kPathological[state.range(0)]);
  state.SetLabel(kPathological[state.range(0)]);
  for (auto _ : state) {
    auto scan = expression.ForEachMatch(line, [](const vm::TextMatch&) { return true; });
    if (scan != vm::MatchScan::TooCostly) state.SkipWithError("the search was not given up");
  }
}
BENCHMARK(BM_PathologicalExpressionGivesUp)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void ScanNovel(benchmark::State& state, const char* pattern, bool headingLines = false) {
  const std::string& novel = vm::bench::GeneratedNovel();
  const vm::CompiledExpression expression =
      headingLines ? vm::CompileHeadingExpression(pattern) : vm::CompiledExpression(pattern);
  for (auto _ : state) {
    size_t matches = 0;
    expression.ForEachMatch(novel, [&](const vm::TextMatch&) { return ++matches, true; });
    benchmark::DoNotOptimize(matches);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(novel.size()));
}
void BM_DefaultChapterExpression(benchmark::State& state) {
  ScanNovel(state, "第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)\\n");
}
// As splitting reads it: headings at line starts only.
void BM_DefaultChapterHeadingLines(benchmark::State& state) {
  ScanNovel(state, "第([0-9|零○一二三四五六七八九十百千两]{1,10})章[ |　](.*?)\\n", true);
}
void BM_ExpressionWithoutLiteralStart(benchmark::State& state) { ScanNovel(state, "[^\\n]*章节标题1234[^\\n]*"); }
BENCHMARK(BM_DefaultChapterExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DefaultChapterHeadingLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpressionWithoutLiteralStart)->Unit(benchmark::kMillisecond);

}  // namespace
