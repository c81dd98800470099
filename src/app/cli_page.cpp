// velmoratxt-cli page: the raw GBK bytes of the page that showing tree item INDEX hands to
// the renderer (from the page store for size pages and the preface's pages, cut out of the
// novel text otherwise).
#include <cstdio>

#include "app/cli_commands.h"
#include "app/cli_novel_item.h"
#include "view/page_navigation.h"

namespace vm::cli {
namespace {

// The usage is printed to the terminal, so it stays UTF-8.
const char* const kUsage = reinterpret_cast<const char*>(
    u8"page FILE INDEX [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] [--page-size N] "
    u8"[--skip-contents] [--suggested] [--encoding auto|gbk|utf-8|utf-16|big5]");

int RunPage(const std::vector<std::string>& args) {
  return RunOnNovelItem("page", kUsage, args, {}, [](NovelItem& item) {
    PageCut cut = CutPage(item.tree, item.index, item.novelText, item.settings.method, item.store);
    if (cut.status == PageCut::Status::StoreClosed) {
      std::fputs("velmoratxt-cli page: the page store could not be opened\n", stderr);
      return 1;
    }
    std::fwrite(cut.text.data(), 1, cut.text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  });
}

}  // namespace

VELMORA_CLI_COMMAND(page, "page", kUsage, RunPage);

}  // namespace vm::cli
