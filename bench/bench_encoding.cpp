// GB18030 to UTF-8 at the edges: GbToUtf8 over the first 4 MB of the generated novel (Chinese
// prose with ASCII line breaks) and over 300 000 short headings one by one, as `toc` writes
// them, beside glibc's iconv over the same bytes.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/encoding.h"
#include "generated_novel.h"

namespace {

// The first 4 MB of the generated novel (4u << 20 = 4 194 304 bytes), as a view into its static
// string, so no copy is timed.
std::string_view Prose() { return std::string_view(vm::bench::GeneratedNovel()).substr(0, 4u << 20); }

const std::vector<std::string>& Headings() {
  // Built once, on the first call: 300 000 headings such as "第1章 章节标题1", with the number written
  // twice.
  static const std::vector<std::string> headings = [] {
    std::vector<std::string> h;
    for (int i = 1; i <= 300000; ++i) h.push_back("第" + std::to_string(i) + "章 章节标题" + std::to_string(i));
    return h;
  }();
  return headings;
}

// The buffer is twice the input plus 16 bytes, and out ends up holding only the bytes written (its
// size minus room). iconv's result is not checked, so output stops wherever conversion stopped.
// POSIX iconv takes a char**, hence the const_cast.
std::string Iconv(iconv_t cd, std::string_view in) {
  std::string out(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char* dst = out.data();
  size_t room = out.size();
  iconv(cd, &src, &left, &dst, &room);
  out.resize(out.size() - room);
  return out;
}

void BM_GbToUtf8Prose(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vm::GbToUtf8(Prose()));
  // Counts input bytes per iteration, so throughput compares directly with BM_IconvProse over the
  // same 4 MB.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Prose().size()));
}
BENCHMARK(BM_GbToUtf8Prose)->Unit(benchmark::kMillisecond);

void BM_IconvProse(benchmark::State& state) {
  // One converter is opened per benchmark and reused by every iteration, so opening it is not
  // timed.
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  for (auto _ : state) benchmark::DoNotOptimize(Iconv(cd, Prose()));
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Prose().size()));
}
BENCHMARK(BM_IconvProse)->Unit(benchmark::kMillisecond);

void BM_AppendGbToUtf8Headings(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    // clear keeps out's capacity, so after the first iteration the appends mostly measure the
    // per-heading call.
    out.clear();
    for (const std::string& h : Headings()) vm::AppendGbToUtf8(out, h);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_AppendGbToUtf8Headings)->Unit(benchmark::kMillisecond);

void BM_IconvHeadings(benchmark::State& state) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  std::string out;
  for (auto _ : state) {
    out.clear();
    // Each heading gets its own temporary string from Iconv before it is appended, so that
    // allocation is timed too.
    for (const std::string& h : Headings()) out += Iconv(cd, h);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
}
BENCHMARK(BM_IconvHeadings)->Unit(benchmark::kMillisecond);

}  // namespace
