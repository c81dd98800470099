// What `page` and `render` share: reading FILE, taking toc's pagination options, building
// the ChapterTree exactly as `toc` (and the opening of a novel) does, and picking item INDEX.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "pagination/tree_builder.h"
#include "view/page_renderer.h"

namespace vm::cli {

// The novel with its tree, ready for one item (all texts GB18030).
struct NovelItem {
  std::string_view novelText;  // the novel as read, without a copy
  const ChapterTree& tree;
  PageStore& store;
  ProgramState& program;
  const NovelSettings& settings;
  int index;  // 1 .. tree.Count() - 1
};

// A command's own options: each takes one value (UTF-8) and returns an error text, or
// nothing when the value is accepted.
using OptionHandler = std::function<std::optional<std::string>(const std::string& value)>;

// --convert 不变化|始终简体|始终繁体 and --junk JUNKFILE, as `render` and `find` take them: the
// page shown converted, and with the junk filter on, reading its phrases from JUNKFILE.
struct DisplayOptions {
  RenderOptions render{false, {}, ConversionMode::Unchanged};
  std::string junkArgument;  // --junk's value as given (UTF-8)
  // The two options, to go among a command's own.
  std::map<std::string, OptionHandler> Handlers();
  // False, with the reason on stderr naming `command`, when the conversion asked for cannot
  // run or JUNKFILE cannot be read.
  bool Usable(const char* command) const;
  // Judges the novel's script once, so that no conversion goes toward the script it is in.
  void JudgeScriptOf(std::string_view novelText);
};

// Parses `FILE INDEX [toc's options] [own options]`, builds the tree in a scratch page store
// that is removed afterwards, and runs `body`. Exit status: body's; 1 when FILE cannot be
// read; 2 for bad usage or an INDEX that is 0, negative or beyond the tree.
int RunOnNovelItem(const char* command, const char* usage, const std::vector<std::string>& args,
                   const std::map<std::string, OptionHandler>& ownOptions, const std::function<int(NovelItem&)>& body);

}  // namespace vm::cli
