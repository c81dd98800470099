// Pieces the velmoratxt-cli commands share: the failure prompts on stderr, a scratch
// directory for the page store, and toc's pagination options.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/novel_encoding.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "pagination/tree_builder.h"

namespace vm::cli {

// Prompts of the splitting go to stderr (UTF-8) and are answered "No": the tool opens no
// dialog.
class StderrPrompt final : public UserPrompt {
 public:
  PromptAnswer Ask(const std::string& text, const std::string& title, PromptIcon icon, PromptButtons buttons) override;
};

// A fresh temporary directory, removed with everything in it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* prefix);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }  // UTF-8 from the OS; empty on failure

 private:
  std::string path_;
};

// The chapter tree the reader would build, with its page store in a scratch directory of its
// own that is removed afterwards; without a scratch directory the store stays closed.
struct ScratchTree {
  explicit ScratchTree(const char* prefix);
  ~ScratchTree() { store.ClosePageStore(); }
  // Builds the tree as the reader does (failure prompts on stderr, answered "No"). The items'
  // texts may be views into `novelText`, which is kept unchanged while the tree is read.
  void Build(std::string_view novelText, const NovelSettings& settings);
  // False, with the message on stderr naming `command`, when no scratch directory could be
  // made for the page store.
  bool Usable(const char* command) const;

  ScratchDirectory scratch;
  ChapterTree tree;
  PageStore store;
  ProgramState program;
};

// Appends UTF-8 text with backslash, CR, LF and TAB escaped as \\, \r, \n and \t.
void AppendEscaped(std::string& out, std::string_view utf8);

// A whole decimal number in the 32-bit range (the 64-bit range for a position), and nothing
// else.
bool ParseInteger(const std::string& value, int& out);
bool ParseInteger(const std::string& value, int64_t& out);

// Prints why and the usage line to stderr; returns the bad-usage exit status 2.
int BadUsage(const char* command, const char* usage, const std::string& why);

enum class OptionResult { NotMine, Taken, Error };

// toc's pagination options as given: settings of their own, or --suggested.
struct PaginationChoice {
  NovelSettings settings;
  bool suggested = false;     // what the first-open dialog would preselect for the novel
  bool ownSplitting = false;  // --method, --page-expr, --volume-expr or --skip-contents given
  // The settings to split `novelText` with.
  NovelSettings For(std::string_view novelText) const;
};

// Takes one of toc's options (--method, --page-expr, --volume-expr, --page-size with a
// value; --skip-contents, --suggested alone) at args[i], advancing i past its value. Values
// arrive in UTF-8. --suggested stands for the method, the expressions and the table box, so
// it is not combined with the options that set them; --page-size stands for the program-wide
// page size the dialog shows.
OptionResult TakePaginationOption(const std::vector<std::string>& args, size_t& i, PaginationChoice& choice,
                                  std::string& error);

// Takes --encoding auto|gbk|utf-8|utf-16|big5 at args[i] together with its value.
OptionResult TakeEncodingOption(const std::vector<std::string>& args, size_t& i, EncodingChoice& choice,
                                std::string& error);

// FILE with toc's options, as `toc` and `check` take them.
struct FileAndTreeOptions {
  std::string file;
  PaginationChoice pagination;
  EncodingChoice encoding = EncodingChoice::Auto;
};

// Parses `FILE [toc's options] [FLAG ...]`, where "--" ends the options and each of `flags`
// (options without a value) is set when given. The bad-usage reason, or nothing.
std::optional<std::string> ParseFileAndTreeOptions(const std::vector<std::string>& args, FileAndTreeOptions& out,
                                                   const std::map<std::string, bool*>& flags = {});

// A novel's text as the reader opens it: read in `choice` (detected for Auto), converted to
// GB18030 unless it is GBK, up to its first zero byte, with CR LF line ends.
class CliNovelText {
 public:
  CliNovelText() = default;
  CliNovelText(const CliNovelText&) = delete;
  CliNovelText& operator=(const CliNovelText&) = delete;
  // False, with the message on stderr, when `fileUtf8` cannot be read.
  bool Load(const char* command, const std::string& fileUtf8, EncodingChoice choice);
  std::string_view Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace vm::cli
