// velmoratxt-cli check: the chapter check of the tree that opening a novel would build, one
// finding a line: kind (missing, repeated, order, short), the index of its tree item (as toc
// numbers them) and what was found in UTF-8, separated by tabs, with backslash, CR, LF and
// TAB escaped as toc escapes them. A novel without findings prints nothing; both end with 0.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "pagination/chapter_check.h"

namespace vm::cli {

namespace {

// UTF-8, for the terminal (plain literals are GB18030 in this program).
const char* const kUsage = reinterpret_cast<const char*>(
    u8"check FILE [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] [--page-size N] "
    u8"[--skip-contents] [--suggested] [--encoding auto|gbk|utf-8|utf-16|big5]");

int CheckUsage(const std::string& why) { return BadUsage("check", kUsage, why); }

int RunCheck(const std::vector<std::string>& args) {
  FileAndTreeOptions options;
  if (auto error = ParseFileAndTreeOptions(args, options)) return CheckUsage(*error);
  const PaginationChoice& pagination = options.pagination;

  CliNovelText novel;
  if (!novel.Load("check", options.file, options.encoding)) return 1;
  const std::string_view novelText = novel.Text();

  ScratchTree built("velmoratxt-check");
  if (!built.Usable("check")) return 1;
  built.Build(novelText, pagination.For(novelText));
  built.store.ClosePageStore();

  std::string out;
  for (const ChapterFinding& finding : CheckChapterTree(built.tree, novelText.size())) {
    out += FindingKindName(finding.kind);
    out += '\t';
    out += std::to_string(finding.item);
    out += '\t';
    AppendEscaped(out, GbToUtf8(finding.detail));
    out += '\n';
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(check, "check", kUsage, RunCheck);

}  // namespace vm::cli
