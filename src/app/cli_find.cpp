// velmoratxt-cli find: the reader's whole-book search from a reading place (--at BYTE, or the
// first byte of item INDEX's page with --from INDEX; without either, the start of the novel,
// or its end with --up) over the text as the pages show it. Prints "ITEM\tPOS": the item whose
// page shows the hit and the 1-based byte position of the hit; when nothing is found,
// "查找结束！" on stderr and exit status 3.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_novel_item.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/tree_builder.h"
#include "view/find_in_book.h"
#include "view/junk_filter.h"

namespace vm::cli {

namespace {

// UTF-8, for the terminal (plain literals are GB18030 in this program).
const char* const kUsage = reinterpret_cast<const char*>(
    u8"find FILE TEXT [--from INDEX | --at BYTE] [--up] [--case] [--method 直接分页|支持分卷|按字数分] "
    u8"[--page-expr EXPR] [--volume-expr EXPR] [--page-size N] [--skip-contents] [--suggested] "
    u8"[--convert 不变化|始终简体|始终繁体] [--junk JUNKFILE] [--encoding auto|gbk|utf-8|utf-16|big5]");
const char* const kFindEnded = reinterpret_cast<const char*>(u8"查找结束！");
constexpr int kNothingFound = 3;

int FindUsage(const std::string& why) { return BadUsage("find", kUsage, why); }

int RunFind(const std::vector<std::string>& args) {
  PaginationChoice pagination;
  DisplayOptions display;
  const std::map<std::string, OptionHandler> displayOptions = display.Handlers();
  std::vector<std::string> positional;
  bool optionsEnded = false;
  bool upward = false;
  EncodingChoice encoding = EncodingChoice::Auto;
  bool caseSensitive = false;
  std::optional<int> from;
  std::optional<int64_t> at;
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
    } else if (a == "--from" || a == "--at") {
      if (i + 1 >= args.size()) return FindUsage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--from" && !ParseInteger(value, from.emplace()))
        return FindUsage("INDEX must be a whole number, not '" + value + "'");
      if (a == "--at" && (!ParseInteger(value, at.emplace()) || *at < 1))
        return FindUsage("BYTE must be a position from 1 on, not '" + value + "'");
    } else if (auto own = displayOptions.find(a); own != displayOptions.end()) {
      if (i + 1 >= args.size()) return FindUsage(a + " needs a value");
      if (auto error = own->second(args[++i])) return FindUsage(*error);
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
  if (from && at) return FindUsage("--from and --at are not given together");
  const std::string sought = Utf8ToGb(positional[1]);
  if (sought.empty()) return FindUsage("TEXT must not be empty");
  if (!display.Usable("find")) return 1;

  CliNovelText novel;
  if (!novel.Load("find", positional[0], encoding)) return 1;
  std::string_view novelText = novel.Text();

  ScratchTree built("velmoratxt-find");
  if (!built.Usable("find")) return 1;
  const NovelSettings settings = pagination.For(novelText);
  built.Build(novelText, settings);
  const ChapterTree& tree = built.tree;
  display.JudgeScriptOf(novelText);
  FindScope scope{
      novelText,
      tree,
      settings.method,
      built.store,
      ConversionFor(display.render.conversion, display.render.script),
      display.render.junkFilterOn ? LoadJunkPhrases(display.render.junkPhraseFile) : std::vector<std::string>{}};
  int64_t place = upward ? static_cast<int64_t>(novelText.size()) + 1 : 1;
  if (from) {
    if (*from < 0 || *from >= tree.Count()) {
      std::fprintf(stderr, "velmoratxt-cli find: item %d does not exist; the tree holds items 0 to %d\n", *from,
                   tree.Count() - 1);
      return 2;
    }
    // An item without a page of its own (a root) stands for the page shown for it, its first
    // child's.
    for (int item = *from; item < tree.Count() && (place = PageStartOf(scope, item)) < 1; ++item) {
    }
    if (place < 1) place = upward ? static_cast<int64_t>(novelText.size()) + 1 : 1;
  } else if (at) {
    place = *at;
  }

  const BookHit hit = FindFromPlace(scope, sought, place, upward, caseSensitive);
  if (hit.position < 0) {
    std::fprintf(stderr, "%s\n", kFindEnded);
    return kNothingFound;
  }
  std::printf("%d\t%lld\n", hit.item, static_cast<long long>(hit.position));
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(find, "find", kUsage, RunFind);

}  // namespace vm::cli
