/*
 * Supports the command-line tool's commands: parsing their arguments, reporting bad usage, reading
 * a novel and building its chapter tree in a throwaway directory. ParseFileAndTreeOptions walks
 * the arguments with one shared index, offering each to the caller's flags, then to
 * TakePaginationOption and TakeEncodingOption, which step the index past any value they take. A
 * command then loads the text with CliNovelText::Load, checks ScratchTree::Usable and only then
 * calls Build, since a failed scratch directory leaves the page store without a path. Questions
 * raised while splitting are printed to stderr instead of opening a dialog.
 */
#include "app/cli_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/encoding.h"
#include "core/novel_file.h"
#include "core/setting_ranges.h"
#include "dialogs/general_page.h"
#include "pagination/heading_suggestion.h"
#include "session/novel_opening.h"

namespace vm::cli {

// A yes/no question is answered No, so nothing goes on as if confirmed; any other button set gets
// Ok. The text is GB18030 and is converted for the terminal; title and icon are dropped.
PromptAnswer StderrPrompt::Ask(const std::string& text, const std::string& /*title*/, PromptIcon /*icon*/,
                               PromptButtons buttons) {
  std::fprintf(stderr, "%s\n", GbToUtf8(text).c_str());
  return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
}

// mkdtemp replaces the six X's in place, e.g. "/tmp/velmoratxt-toc-XXXXXX" becomes a fresh unique
// name; on any failure path_ stays empty, which callers test.
ScratchDirectory::ScratchDirectory(const char* prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string tmpl = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(tmpl.data())) path_ = tmpl;
}

// Errors go into ec, so removal never throws out of the destructor.
ScratchDirectory::~ScratchDirectory() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void AppendEscaped(std::string& out, std::string_view utf8) {
  while (!utf8.empty()) {
    // find_first_of gives npos when no byte needs escaping, which min clamps to the size. For
    // "a\tb": plain is 1, "a" is appended, then "\t" escaped, two bytes removed, and "b" ends the
    // loop.
    const size_t plain = std::min(utf8.find_first_of("\\\r\n\t"), utf8.size());
    out.append(utf8.substr(0, plain));
    if (plain == utf8.size()) break;
    switch (utf8[plain]) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      // Only a tab can reach here, since the search stops at just these four bytes.
      default:
        out += "\\t";
        break;
    }
    utf8.remove_prefix(plain + 1);
  }
}

// errno is cleared first because strtol only sets it on overflow. An empty string leaves end at
// its '\0', so it needs its own test; "12x" fails on *end. The explicit bounds matter where long
// is 64-bit. out is left untouched on failure.
bool ParseInteger(const std::string& value, int& out) {
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int>(n);
  return true;
}

bool ParseInteger(const std::string& value, int64_t& out) {
  char* end = nullptr;
  errno = 0;
  long long n = std::strtoll(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno == ERANGE) return false;
  out = static_cast<int64_t>(n);
  return true;
}

int BadUsage(const char* command, const char* usage, const std::string& why) {
  std::fprintf(stderr, "velmoratxt-cli %s: %s\nusage: velmoratxt-cli %s\n", command, why.c_str(), usage);
  return 2;
}

NovelSettings PaginationChoice::For(std::string_view novelText) const {
  return suggested ? SuggestedSettings(SuggestHeadings(novelText), settings) : settings;
}

OptionResult TakePaginationOption(const std::vector<std::string>& args, size_t& i, PaginationChoice& choice,
                                  std::string& error) {
  const std::string& a = args[i];
  // The conflict is caught in either order: --suggested after a splitting option through
  // ownSplitting, a splitting option after --suggested through suggested. --page-size is neither,
  // so it goes with both.
  const bool splitting = a == "--method" || a == "--page-expr" || a == "--volume-expr" || a == "--skip-contents";
  if (!splitting && a != "--page-size" && a != "--suggested") return OptionResult::NotMine;
  if ((a == "--suggested" && choice.ownSplitting) || (splitting && choice.suggested)) {
    error = "--suggested cannot be combined with --method, --page-expr, --volume-expr or --skip-contents";
    return OptionResult::Error;
  }
  choice.ownSplitting = choice.ownSplitting || splitting;
  NovelSettings& settings = choice.settings;
  if (a == "--suggested") {
    choice.suggested = true;
    return OptionResult::Taken;
  }
  if (a == "--skip-contents") {
    settings.skipContents = true;
    return OptionResult::Taken;
  }
  // i advances only when a value exists, so the caller's ++i then lands past the value.
  if (i + 1 >= args.size()) {
    error = a + " needs a value";
    return OptionResult::Error;
  }
  const std::string& value = args[++i];
  if (a == "--method") {
    settings.method = Utf8ToGb(value);
    if (!IsKnownMethod(settings.method)) {
      error = "unknown method '" + value + "'";
      return OptionResult::Error;
    }
  } else if (a == "--page-expr") {
    settings.pageExpression = Utf8ToGb(value);
  } else if (a == "--volume-expr") {
    settings.volumeExpression = Utf8ToGb(value);
  } else if (!ParseInteger(value, settings.pageSize)) {
    error = "the page size must be a whole number, not '" + value + "'";
    return OptionResult::Error;
  } else if (!PageSizeInRange(settings.pageSize)) {
    // The window refuses these too: a page a line long (or none) is no page to read.
    error = GbToUtf8(PageSizeRangeRefusal() + "。");
    return OptionResult::Error;
  }
  return OptionResult::Taken;
}

OptionResult TakeEncodingOption(const std::vector<std::string>& args, size_t& i, EncodingChoice& choice,
                                std::string& error) {
  if (args[i] != "--encoding") return OptionResult::NotMine;
  if (i + 1 >= args.size()) {
    error = "--encoding needs a value";
    return OptionResult::Error;
  }
  const std::string& value = args[++i];
  std::optional<EncodingChoice> parsed = ParseEncodingChoice(value);
  if (!parsed) {
    error = "unknown encoding '" + value + "' (auto, gbk, utf-8, utf-16 or big5)";
    return OptionResult::Error;
  }
  choice = *parsed;
  return OptionResult::Taken;
}

// With no scratch directory the store gets an empty path; Usable reports that before Build runs.
ScratchTree::ScratchTree(const char* prefix)
    : scratch(prefix), store(scratch.Path().empty() ? std::string() : Utf8ToGb(scratch.Path()) + "/Temp.edb") {}

std::optional<std::string> ParseFileAndTreeOptions(const std::vector<std::string>& args, FileAndTreeOptions& out,
                                                   const std::map<std::string, bool*>& flags) {
  bool haveFile = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto flag = flags.find(a);
    // Only the first "--" ends the options; after it every argument, even another "--", is a file
    // name.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (optionsEnded) {
      if (haveFile) return "only one FILE can be given";
      out.file = a;
      haveFile = true;
    } else if (flag != flags.end()) {
      *flag->second = true;
    } else if (std::string error; TakePaginationOption(args, i, out.pagination, error) != OptionResult::NotMine ||
                                  TakeEncodingOption(args, i, out.encoding, error) != OptionResult::NotMine) {
      // A Taken option leaves error empty and the loop goes on from the index it left.
      if (!error.empty()) return error;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option '" + a + "'";
    } else if (haveFile) {
      return "only one FILE can be given";
    } else {
      out.file = a;
      haveFile = true;
    }
  }
  if (!haveFile) return "no FILE given";
  return std::nullopt;
}

bool ScratchTree::Usable(const char* command) const {
  if (!scratch.Path().empty()) return true;
  std::fprintf(stderr, "velmoratxt-cli %s: cannot create a temporary directory for the page store\n", command);
  return false;
}

void ScratchTree::Build(std::string_view novelText, const NovelSettings& settings) {
  StderrPrompt prompt;
  NoEventPump pump;
  // The prompt and pump are locals, so they only serve this one build.
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  // Every command holds the novel's text until after its tree: headings stay views into it.
  tree.KeepTextsIn(novelText);
  BuildChapterTree(novelText, settings, ctx);
}

bool CliNovelText::Load(const char* command, const std::string& fileUtf8, EncodingChoice choice) {
  NovelReading reading = ReadNovelFile(Utf8ToGb(fileUtf8), choice);
  const char* why = nullptr;
  switch (reading.problem) {
    case NovelFileProblem::None:
    // Both outcomes keep the text, an empty novel giving an empty one; every other problem prints
    // one message and returns false.
    case NovelFileProblem::Empty:  // an empty novel has no chapters, which is no error here
      text_ = std::move(reading.novel.text);
      return true;
    case NovelFileProblem::TooLarge:
      why = "is too large: novels of 2 GiB and more are not supported";
      break;
    case NovelFileProblem::NotText:
      why = "is no text file";
      break;
    case NovelFileProblem::NotRegularFile:
      why = "is no regular file (a pipe, a device or a folder)";
      break;
    case NovelFileProblem::Unreadable:
      std::fprintf(stderr, "velmoratxt-cli %s: cannot read '%s'\n", command, fileUtf8.c_str());
      return false;
  }
  std::fprintf(stderr, "velmoratxt-cli %s: '%s' %s\n", command, fileUtf8.c_str(), why);
  return false;
}

}  // namespace vm::cli
