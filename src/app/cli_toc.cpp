// velmoratxt-cli toc: prints the ChapterTree that opening a novel would build, one line per
// item: index, parent index (-1 for a root) and the item text in UTF-8, separated by tabs,
// with backslash, CR, LF and TAB escaped as \\, \r, \n and \t.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "core/encoding.h"
#include "core/whole_file.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "core/text.h"
#include "pagination/tree_builder.h"

namespace vm::cli {

namespace {

// UTF-8, for the terminal (plain literals are GB18030 in this program).
const char* const kUsage = reinterpret_cast<const char*>(
    u8"toc FILE [--method 直接分页|支持分卷|按字数分] [--page-expr EXPR] [--volume-expr EXPR] [--page-size N]");

// Failure prompts go to stderr and are answered "No": the tool never opens a dialog.
class StderrPrompt final : public UserPrompt {
 public:
  PromptAnswer Ask(const std::string& text, const std::string& /*title*/, PromptIcon /*icon*/,
                   PromptButtons buttons) override {
    std::fprintf(stderr, "%s\n", GbToUtf8(text).c_str());
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
  }
};

// A scratch directory for the page store, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmoratxt-toc-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }  // UTF-8 from the OS; empty on failure

 private:
  std::string path_;
};

void AppendEscaped(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    const size_t plain = std::min(utf8.find_first_of("\\\r\n\t"), utf8.size());
    out.append(utf8.substr(0, plain));
    if (plain == utf8.size()) break;
    switch (utf8[plain]) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += "\\t"; break;
    }
    utf8.remove_prefix(plain + 1);
  }
}

// The item texts in UTF-8, converted in one call: texts hold no zero byte, and a zero byte
// never belongs to a GB18030 character, so zero bytes between them keep each conversion
// exactly what it would be on its own.
std::vector<std::string_view> ItemTextsInUtf8(const ChapterTree& tree, std::string& storage) {
  std::string joined;
  for (const ChapterTreeItem& item : tree.Items()) {
    joined += item.text;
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

int BadUsage(const std::string& why) {
  std::fprintf(stderr, "velmoratxt-cli toc: %s\nusage: velmoratxt-cli %s\n", why.c_str(), kUsage);
  return 2;
}

bool ParsePageSize(const std::string& value, int& size) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  size = static_cast<int>(n);
  return true;
}

int RunToc(const std::vector<std::string>& args) {
  NovelSettings settings;
  std::string file;
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--method" || a == "--page-expr" || a == "--volume-expr" || a == "--page-size") {
      if (i + 1 >= args.size()) return BadUsage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--method") {
        settings.method = Utf8ToGb(value);
        if (!IsKnownMethod(settings.method)) return BadUsage("unknown method '" + value + "'");
      } else if (a == "--page-expr") {
        settings.pageExpression = Utf8ToGb(value);
      } else if (a == "--volume-expr") {
        settings.volumeExpression = Utf8ToGb(value);
      } else if (!ParsePageSize(value, settings.pageSize)) {
        return BadUsage("the page size must be a whole number, not '" + value + "'");
      }
    } else if (a.size() > 1 && a[0] == '-' && a != "--") {
      return BadUsage("unknown option '" + a + "'");
    } else if (haveFile) {
      return BadUsage("only one FILE can be given");
    } else {
      file = a;
      haveFile = true;
    }
  }
  if (!haveFile) return BadUsage("no FILE given");

  std::optional<WholeFile> novelFile = WholeFile::Read(Utf8ToGb(file));
  if (!novelFile) {
    std::fprintf(stderr, "velmoratxt-cli toc: cannot read '%s'\n", file.c_str());
    return 1;
  }
  // The novel ends at its first zero byte.
  std::string_view novelText = novelFile->Bytes();
  novelText = novelText.substr(0, std::min(novelText.size(), novelText.find('\0')));

  ScratchDirectory scratch;
  ChapterTree tree;
  PageStore store(scratch.Path().empty() ? std::string() : Utf8ToGb(scratch.Path()) + "/Temp.edb");
  StderrPrompt prompt;
  NoEventPump pump;
  ProgramState program;
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  BuildChapterTree(novelText, settings, ctx);
  store.ClosePageStore();

  std::string storage;
  const std::vector<std::string_view> texts = ItemTextsInUtf8(tree, storage);
  std::string out;
  out.reserve(storage.size() + static_cast<size_t>(tree.Count()) * 16);
  for (int i = 0; i < tree.Count(); ++i) {
    out += std::to_string(i);
    out += '\t';
    out += std::to_string(tree.Item(i).parent);
    out += '\t';
    AppendEscaped(out, texts[static_cast<size_t>(i)]);
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(toc, "toc", kUsage, RunToc);

}  // namespace vm::cli
