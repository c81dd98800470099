// Opening the generated 50 MB novel from its file as the reader does (read, detect the
// encoding, convert unless GBK, split by chapters), once stored in GBK and once in UTF-8.
// The UTF-8 opening should stay within 1.5 times the GBK one.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/encoding.h"
#include "core/encoding_conversion.h"
#include "core/file_system.h"
#include "core/novel_file.h"
#include "generated_novel.h"
#include "pagination/tree_builder.h"

namespace {

class NoPrompt final : public vm::UserPrompt {
 public:
  vm::PromptAnswer Ask(const std::string&, const std::string&, vm::PromptIcon, vm::PromptButtons) override {
    return vm::PromptAnswer::No;
  }
};

const std::string& Dir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "velmora-bench-open").string();
    std::filesystem::create_directories(d);
    vm::WriteFileAtomically(d + "/gbk.txt", vm::bench::GeneratedNovel());
    vm::WriteFileAtomically(d + "/utf8.txt", vm::GbToUtf8(vm::bench::GeneratedNovel()));
    return d;
  }();
  return dir;
}

void Open(benchmark::State& state, const char* file, bool split) {
  const std::string path = Dir() + "/" + file;
  vm::ChapterTree tree;
  vm::PageStore store(Dir() + "/Temp.edb");
  NoPrompt prompt;
  vm::NoEventPump pump;
  vm::ProgramState program;
  vm::SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  vm::NovelSettings settings;
  settings.method = "直接分页";
  size_t bytes = 0;
  for (auto _ : state) {
    vm::NovelReading reading = vm::ReadNovelFile(path, vm::EncodingChoice::Auto);
    bytes = reading.novel.text.size();
    if (split) vm::BuildChapterTree(reading.novel.text, settings, ctx);
    benchmark::DoNotOptimize(tree.Count());
  }
  store.ClosePageStore();
  state.counters["items"] = tree.Count();
  state.counters["textMB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_OpenGbk(benchmark::State& state) { Open(state, "gbk.txt", true); }
void BM_OpenUtf8(benchmark::State& state) { Open(state, "utf8.txt", true); }
void BM_ReadGbk(benchmark::State& state) { Open(state, "gbk.txt", false); }
void BM_ReadUtf8(benchmark::State& state) { Open(state, "utf8.txt", false); }

// Wall time, and the CPU time of the whole process: large UTF-8 novels are converted on two
// threads.
BENCHMARK(BM_OpenGbk)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_OpenUtf8)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ReadGbk)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ReadUtf8)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

namespace {
void BM_FileBytesUtf8(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vm::ReadFileBytes(Dir() + "/utf8.txt")->size());
}
void BM_ConvertUtf8(benchmark::State& state) {
  const std::string utf8 = vm::GbToUtf8(vm::bench::GeneratedNovel());
  for (auto _ : state) benchmark::DoNotOptimize(vm::ConvertToGb18030(utf8, vm::NovelEncoding::Utf8).text.size());
}
// The character-wise conversion the block-wise one is checked against, for comparison.
void BM_ConvertUtf8OneByOne(benchmark::State& state) {
  const std::string utf8 = vm::GbToUtf8(vm::bench::GeneratedNovel());
  for (auto _ : state) benchmark::DoNotOptimize(vm::ConvertUtf8OneByOne(utf8).text.size());
}
void BM_CountGbk(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vm::CountInvalidGbk(vm::bench::GeneratedNovel()).invalid);
}
BENCHMARK(BM_FileBytesUtf8)->Unit(benchmark::kMillisecond);
// Process CPU time: large texts are converted in two halves on two threads.
BENCHMARK(BM_ConvertUtf8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ConvertUtf8OneByOne)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_CountGbk)->Unit(benchmark::kMillisecond);
}  // namespace
