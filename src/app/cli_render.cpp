// velmoratxt-cli render: the GBK HTML that showing tree item INDEX puts into the template's
// "BookContent" (SubPage 0), with "Line:<n> Num:<m>" on stderr.
#include <cstdio>

#include "app/cli_commands.h"
#include "app/cli_novel_item.h"
#include "core/ports.h"
#include "view/page_navigation.h"

namespace vm::cli {
namespace {

// The usage is printed to the terminal, so it stays UTF-8.
const char* const kUsage = reinterpret_cast<const char*>(
    u8"render FILE INDEX [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] [--page-size N] "
    u8"[--skip-contents] [--suggested] [--convert 不变化|始终简体|始终繁体] [--junk JUNKFILE] [--encoding "
    u8"auto|gbk|utf-8|utf-16|big5]");

int RunRender(const std::vector<std::string>& args) {
  DisplayOptions display;
  return RunOnNovelItem("render", kUsage, args, display.Handlers(), [&](NovelItem& item) {
    if (!display.Usable("render")) return 1;
    display.JudgeScriptOf(item.novelText);
    PageCut cut = CutPage(item.tree, item.index, item.novelText, item.settings.method, item.store);
    if (cut.status == PageCut::Status::StoreClosed) {
      std::fputs("velmoratxt-cli render: the page store could not be opened\n", stderr);
      return 1;
    }
    NoEventPump pump;
    BuiltPage page = BuildPage(cut.text, 0, item.index, item.tree.Item(item.index).text, display.render, item.store,
                               item.program, pump);
    std::string html = PageContentHtml(page.text);
    std::fwrite(html.data(), 1, html.size(), stdout);
    std::fprintf(stderr, "Line:%d Num:%d\n", page.lineCount, page.displayChars);
    return std::fflush(stdout) == 0 ? 0 : 1;
  });
}

}  // namespace

VELMORA_CLI_COMMAND(render, "render", kUsage, RunRender);

}  // namespace vm::cli
