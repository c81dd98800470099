// velmoratxt-cli find: the whole-book search of the reader with item INDEX selected. Prints
// "ITEM\tPOS": the item selected afterwards and the 1-based byte position of the hit; when
// nothing is found, "查找结束！" on stderr and exit status 3.
#include <algorithm>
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
#include "view/find_in_book.h"

namespace vm::cli {

namespace {

// UTF-8, for the terminal (plain literals are GB18030 in this program).
const char* const kUsage = reinterpret_cast<const char*>(
    u8"find FILE TEXT [--from INDEX] [--up] [--case] [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] "
    u8"[--volume-expr EXPR] [--page-size N] [--skip-contents] [--suggested] [--encoding auto|gbk|utf-8|utf-16|big5]");
const char* const kFindEnded = reinterpret_cast<const char*>(u8"查找结束！");
constexpr int kNothingFound = 3;

int FindUsage(const std::string& why) { return BadUsage("find", kUsage, why); }

int RunFind(const std::vector<std::string>& args) {
  PaginationChoice pagination;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  bool upward = false;
  EncodingChoice encoding = EncodingChoice::Auto;
  bool caseSensitive = false;
  int from = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded) {
      positional.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--up") {
      upward = true;
    } else if (a == "--case") {
      caseSensitive = true;
    } else if (a == "--from") {
      if (i + 1 >= args.size()) return FindUsage("--from needs a value");
      if (!ParseInteger(args[++i], from)) return FindUsage("INDEX must be a whole number, not '" + args[i] + "'");
    } else if (std::string error; TakePaginationOption(args, i, pagination, error) != OptionResult::NotMine ||
                                  TakeEncodingOption(args, i, encoding, error) != OptionResult::NotMine) {
      if (!error.empty()) return FindUsage(error);
    } else if (a.size() > 1 && a[0] == '-') {
      return FindUsage("unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return FindUsage("FILE and TEXT are needed");
  const std::string sought = Utf8ToGb(positional[1]);
  if (sought.empty()) return FindUsage("TEXT must not be empty");

  CliNovelText novel;
  if (!novel.Load("find", positional[0], encoding)) return 1;
  std::string_view novelText = novel.Text();

  ScratchTree built("velmoratxt-find");
  if (!built.Usable("find")) return 1;
  built.Build(novelText, pagination.For(novelText));
  built.store.ClosePageStore();
  const ChapterTree& tree = built.tree;
  if (from < 0 || from >= tree.Count()) {
    std::fprintf(stderr, "velmoratxt-cli find: item %d does not exist; the tree holds items 0 to %d\n", from,
                 tree.Count() - 1);
    return 2;
  }

  const BookHit hit = FindInNovel(novelText, tree, from, sought, upward, caseSensitive);
  if (hit.position < 0) {
    std::fprintf(stderr, "%s\n", kFindEnded);
    return kNothingFound;
  }
  std::printf("%d\t%lld\n", hit.item >= 0 ? hit.item : from, static_cast<long long>(hit.position));
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(find, "find", kUsage, RunFind);

}  // namespace vm::cli
