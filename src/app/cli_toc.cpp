// velmoratxt-cli toc: prints the ChapterTree that opening a novel would build, one line per
// item: index, parent index (-1 for a root), with --positions the 1-based byte position where
// the item's page starts in the novel (0 for the roots "正文" and "序"), and the item text in
// UTF-8, separated by tabs, with backslash, CR, LF and TAB escaped as \\, \r, \n and \t.
#include <algorithm>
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
#include "core/whole_file.h"
#include "pagination/tree_builder.h"

namespace vm::cli {

namespace {

// UTF-8, for the terminal (plain literals are GB18030 in this program).
const char* const kUsage = reinterpret_cast<const char*>(
    u8"toc FILE [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] [--page-size N] "
    u8"[--positions] [--encoding auto|gbk|utf-8|utf-16|big5]");

// The item texts in UTF-8, converted in one call: texts hold no zero byte, and a zero byte
// never belongs to a GB18030 character, so zero bytes between them keep each conversion
// exactly what it would be on its own.
std::vector<std::string_view> ItemTextsInUtf8(const ChapterTree& tree, std::string& storage) {
  std::string joined;
  for (int i = 0; i < tree.Count(); ++i) {
    joined += tree.Text(i);
    joined += '\0';
  }
  storage = GbToUtf8(joined);
  std::vector<std::string_view> texts;
  texts.reserve(static_cast<size_t>(tree.Count()));
  std::string_view rest = storage;
  for (int i = 0; i < tree.Count(); ++i) {
    size_t end = std::min(rest.find('\0'), rest.size());
    texts.push_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return texts;
}

int TocUsage(const std::string& why) { return BadUsage("toc", kUsage, why); }

int RunToc(const std::vector<std::string>& args) {
  NovelSettings settings;
  std::string file;
  bool haveFile = false;
  bool optionsEnded = false;
  bool positions = false;
  EncodingChoice encoding = EncodingChoice::Auto;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (optionsEnded) {
      if (haveFile) return TocUsage("only one FILE can be given");
      file = a;
      haveFile = true;
    } else if (a == "--positions") {
      positions = true;
    } else if (std::string error; TakePaginationOption(args, i, settings, error) != OptionResult::NotMine ||
                                  TakeEncodingOption(args, i, encoding, error) != OptionResult::NotMine) {
      if (!error.empty()) return TocUsage(error);
    } else if (a.size() > 1 && a[0] == '-') {
      return TocUsage("unknown option '" + a + "'");
    } else if (haveFile) {
      return TocUsage("only one FILE can be given");
    } else {
      file = a;
      haveFile = true;
    }
  }
  if (!haveFile) return TocUsage("no FILE given");

  CliNovelText novel;
  if (!novel.Load("toc", file, encoding)) return 1;
  std::string_view novelText = novel.Text();

  ScratchTree built("velmoratxt-toc");
  if (built.scratch.Path().empty()) {
    std::fprintf(stderr, "velmoratxt-cli toc: cannot create a temporary directory for the page store\n");
    return 1;
  }
  built.Build(novelText, settings);
  built.store.ClosePageStore();
  const ChapterTree& tree = built.tree;

  std::string storage;
  const std::vector<std::string_view> texts = ItemTextsInUtf8(tree, storage);
  std::string out;
  out.reserve(storage.size() + static_cast<size_t>(tree.Count()) * 16);
  for (int i = 0; i < tree.Count(); ++i) {
    out += std::to_string(i);
    out += '\t';
    out += std::to_string(tree.Item(i).parent);
    out += '\t';
    if (positions) {
      out += std::to_string(tree.Item(i).position);
      out += '\t';
    }
    AppendEscaped(out, texts[static_cast<size_t>(i)]);
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(toc, "toc", kUsage, RunToc);

}  // namespace vm::cli
