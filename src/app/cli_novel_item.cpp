#include "app/cli_novel_item.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ports.h"
#include "core/text.h"

namespace vm::cli {
namespace {

// Prompts of the splitting go to stderr and are answered "No": the tool opens no dialog.
class StderrPrompt final : public UserPrompt {
 public:
  PromptAnswer Ask(const std::string& text, const std::string&, PromptIcon, PromptButtons buttons) override {
    std::fprintf(stderr, "%s\n", GbToUtf8(text).c_str());
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
  }
};

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmoratxt-page-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }  // UTF-8; empty on failure

 private:
  std::string path_;
};

bool ParseInteger(const std::string& value, int& out) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

}  // namespace

int RunOnNovelItem(const char* command, const char* usage, const std::vector<std::string>& args,
                   const std::map<std::string, OptionHandler>& ownOptions,
                   const std::function<int(NovelItem&)>& body) {
  auto badUsage = [&](const std::string& why) {
    std::fprintf(stderr, "velmoratxt-cli %s: %s\nusage: velmoratxt-cli %s\n", command, why.c_str(), usage);
    return 2;
  };
  NovelSettings settings;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool tocOption = a == "--method" || a == "--page-expr" || a == "--volume-expr" || a == "--page-size";
    auto own = ownOptions.find(a);
    if (tocOption || own != ownOptions.end()) {
      if (i + 1 >= args.size()) return badUsage(a + " needs a value");
      const std::string& value = args[++i];
      if (own != ownOptions.end()) {
        if (auto error = own->second(value)) return badUsage(*error);
      } else if (a == "--method") {
        settings.method = Utf8ToGb(value);
        if (!IsKnownMethod(settings.method)) return badUsage("unknown method '" + value + "'");
      } else if (a == "--page-expr") {
        settings.pageExpression = Utf8ToGb(value);
      } else if (a == "--volume-expr") {
        settings.volumeExpression = Utf8ToGb(value);
      } else if (!ParseInteger(value, settings.pageSize)) {
        return badUsage("the page size must be a whole number, not '" + value + "'");
      }
    } else if (a.size() > 1 && a[0] == '-' && a != "--" && !(a.size() > 1 && a[1] >= '0' && a[1] <= '9')) {
      return badUsage("unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return badUsage("FILE and INDEX are needed");
  int index = 0;
  if (!ParseInteger(positional[1], index)) return badUsage("INDEX must be a whole number, not '" + positional[1] + "'");

  std::optional<std::string> bytes = ReadFileBytes(Utf8ToGb(positional[0]));
  if (!bytes) {
    std::fprintf(stderr, "velmoratxt-cli %s: cannot read '%s'\n", command, positional[0].c_str());
    return 1;
  }
  const std::string novelText = BytesToText(*bytes);
  bytes.reset();

  ScratchDirectory scratch;
  ChapterTree tree;
  PageStore store(scratch.Path().empty() ? std::string() : Utf8ToGb(scratch.Path()) + "/Temp.edb");
  StderrPrompt prompt;
  NoEventPump pump;
  ProgramState program;
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  BuildChapterTree(novelText, settings, ctx);

  int status;
  if (index < 1 || index >= tree.Count()) {
    std::fprintf(stderr, "velmoratxt-cli %s: item %d has no page; the tree holds items 1 to %d\n", command, index,
                 tree.Count() - 1);
    status = 2;
  } else {
    NovelItem item{novelText, tree, store, program, settings, index};
    status = body(item);
  }
  store.ClosePageStore();
  return status;
}

}  // namespace vm::cli
