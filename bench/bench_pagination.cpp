// Building the chapter tree of a 50 MB novel with 20 000 chapters: by chapters, by volumes
// and by size, and the two scanners underneath (matching, heading positions).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "generated_novel.h"
#include "pagination/expression_matcher.h"
#include "pagination/tree_builder.h"

namespace {

// Answers No to every question, so splitting never waits on a user.
class NoPrompt final : public vm::UserPrompt {
 public:
  vm::PromptAnswer Ask(const std::string&, const std::string&, vm::PromptIcon, vm::PromptButtons) override {
    return vm::PromptAnswer::No;
  }
};

// The tree and page store are created once and rebuilt on every iteration in a scratch folder
// under the system's temporary directory. The items counter reads the tree left by the last
// iteration.
void BuildTree(benchmark::State& state, const char* method) {
  const std::string& novel = vm::bench::GeneratedNovel();
  const std::string dir = (std::filesystem::temp_directory_path() / "velmora-bench-pagination").string();
  std::filesystem::create_directories(dir);
  vm::ChapterTree tree;
  vm::PageStore store(dir + "/Temp.edb");
  NoPrompt prompt;
  vm::NoEventPump pump;
  vm::ProgramState program;
  vm::SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  vm::NovelSettings settings;
  settings.method = method;
  for (auto _ : state) {
    vm::BuildChapterTree(novel, settings, ctx);
    benchmark::DoNotOptimize(tree.Count());
  }
  // Closes the store before its folder is removed.
  store.ClosePageStore();
  std::filesystem::remove_all(dir);
  state.counters["items"] = tree.Count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(novel.size()));
}

// The three runs differ only in the method stored in the settings.
void BM_SplitIntoChapters(benchmark::State& state) { BuildTree(state, vm::keys::kMethodChapters); }
void BM_SplitIntoVolumes(benchmark::State& state) { BuildTree(state, vm::keys::kMethodVolumes); }
void BM_PaginateBySize(benchmark::State& state) { BuildTree(state, vm::keys::kMethodBySize); }
BENCHMARK(BM_SplitIntoChapters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoVolumes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginateBySize)->Unit(benchmark::kMillisecond);

void BM_FindAllMatches(benchmark::State& state) {
  const std::string& novel = vm::bench::GeneratedNovel();
  vm::CompiledExpression expression(vm::keys::kDefaultPageExpression);
  // FindAll gathers every match of the default page expression over the whole novel; taking the
  // size keeps the result from being optimised away.
  for (auto _ : state) benchmark::DoNotOptimize(expression.FindAll(novel).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(novel.size()));
}
BENCHMARK(BM_FindAllMatches)->Unit(benchmark::kMillisecond);

}  // namespace
