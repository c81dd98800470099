// velmoratxt-cli toc: prints the ChapterTree that opening a novel would build, one line per
// item: index, parent index (-1 for a root), with --positions the 1-based byte position where
// the item's page starts in the novel (0 for the roots "正文" and "序"), and the item text in
// UTF-8, separated by tabs, with backslash, CR, LF and TAB escaped as \\, \r, \n and \t.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/tree_builder.h"

namespace vm::cli {

namespace {

// UTF-8, for the terminal (plain literals are GB18030 in this program).
const char* const kUsage = reinterpret_cast<const char*>(
    u8"toc FILE [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] [--page-size N] "
    u8"[--skip-contents] [--suggested] [--positions] [--encoding auto|gbk|utf-8|utf-16|big5]");

// Lines are gathered in a buffer of this size and written as it fills, so the output is never
// held whole, however many items the tree has.
constexpr size_t kOutputBuffer = 256 * 1024;

void AppendNumber(std::string& out, int64_t n) {
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, static_cast<size_t>(r.ptr - digits));
}

// Escapes `utf8[from..]` in place at the end of `out` when it holds a byte to escape.
void EscapeTail(std::string& out, size_t from, std::string& scratch) {
  const std::string_view tail = std::string_view(out).substr(from);
  bool plain = true;
  for (char c : tail) plain &= c != '\\' && c != '\r' && c != '\n' && c != '\t';
  if (plain) return;
  scratch.assign(tail);
  out.resize(from);
  AppendEscaped(out, scratch);
}

bool WriteToc(const ChapterTree& tree, bool positions) {
  std::string out;
  out.reserve(kOutputBuffer + 4096);
  std::string scratch;
  bool ok = true;
  for (int i = 0; i < tree.Count(); ++i) {
    const ChapterTreeItem item = tree.Item(i);
    AppendNumber(out, i);
    out += '\t';
    AppendNumber(out, item.parent);
    out += '\t';
    if (positions) {
      AppendNumber(out, item.position);
      out += '\t';
    }
    const size_t textStart = out.size();
    AppendGbToUtf8(out, item.text);
    EscapeTail(out, textStart, scratch);
    out += '\n';
    if (out.size() >= kOutputBuffer) {
      ok = ok && std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
      out.clear();
    }
  }
  ok = ok && std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  return ok;
}

int TocUsage(const std::string& why) { return BadUsage("toc", kUsage, why); }

int RunToc(const std::vector<std::string>& args) {
  FileAndTreeOptions options;
  bool positions = false;
  if (auto error = ParseFileAndTreeOptions(args, options, {{"--positions", &positions}})) return TocUsage(*error);
  const PaginationChoice& pagination = options.pagination;

  CliNovelText novel;
  if (!novel.Load("toc", options.file, options.encoding)) return 1;
  std::string_view novelText = novel.Text();

  ScratchTree built("velmoratxt-toc");
  if (!built.Usable("toc")) return 1;
  built.Build(novelText, pagination.For(novelText));
  built.store.ClosePageStore();
  const ChapterTree& tree = built.tree;

  const bool written = WriteToc(tree, positions);
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(toc, "toc", kUsage, RunToc);

}  // namespace vm::cli
