// velmoratxt-cli suggest: the pagination settings the first-open dialog preselects for a
// novel, as one line "method<TAB>page expression<TAB>volume expression<TAB>skip-contents" in
// UTF-8, the last field empty when the dialog leaves its box "开头的目录不分章" unchecked. An
// expression the suggestion leaves open is the built-in default, as in the dialog.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/settings_keys.h"
#include "pagination/heading_suggestion.h"

namespace vm::cli {
namespace {

const char* const kUsage = "suggest FILE [--encoding auto|gbk|utf-8|utf-16|big5] [--summary]";

int RunSuggest(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  EncodingChoice encoding = EncodingChoice::Auto;
  bool summary = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded) {
      positional.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--summary") {
      summary = true;
    } else if (std::string error; TakeEncodingOption(args, i, encoding, error) != OptionResult::NotMine) {
      if (!error.empty()) return BadUsage("suggest", kUsage, error);
    } else if (a.size() > 1 && a[0] == '-') {
      return BadUsage("suggest", kUsage, "unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 1) return BadUsage("suggest", kUsage, "one FILE is needed");
  CliNovelText novel;
  if (!novel.Load("suggest", positional[0], encoding)) return 1;
  const HeadingSuggestion s = SuggestHeadings(novel.Text());
  std::string line = s.method + "\t" + (s.pageExpression.empty() ? keys::kDefaultPageExpression : s.pageExpression) +
                     "\t" + (s.volumeExpression.empty() ? keys::kDefaultVolumeExpression : s.volumeExpression) + "\t" +
                     (s.skipContents ? "skip-contents" : "") + "\n";
  if (summary) line += SuggestionSummary(s) + "\n";
  std::fputs(GbToUtf8(line).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(suggest, "suggest", kUsage, RunSuggest);

}  // namespace vm::cli
