/*
 * Implements the option handling and tree building shared by commands that act on one tree item,
 * and the --convert and --junk options that `render` and `find` use. The map from Handlers holds
 * lambdas that capture `this`, so the DisplayOptions must outlive the map and the parse that uses
 * it. Usable only means anything after parsing, and JudgeScriptOf needs the loaded text.
 * RunOnNovelItem parses the arguments, loads the novel, builds the tree in a scratch store and
 * passes `body` a NovelItem that refers to its own locals.
 */
#include "app/cli_novel_item.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ports.h"
#include "core/text.h"

namespace vm::cli {

std::map<std::string, OptionHandler> DisplayOptions::Handlers() {
  return {
      {"--convert",
       [this](const std::string& value) -> std::optional<std::string> {
         std::string word = Utf8ToGb(value);
         render.conversion = ConversionModeFromStored(word);
         // A word is accepted only when turning the mode back into its stored word gives the same
         // word, so any text the stored form does not recognise is rejected.
         if (ConversionStoredWord(render.conversion) != word) return "unknown conversion '" + value + "'";
         return std::nullopt;
       }},
      {"--junk",
       [this](const std::string& value) -> std::optional<std::string> {
         // The UTF-8 spelling is kept for the error message, while the GB18030 form is the one
         // used to reach the file.
         junkArgument = value;
         render.junkFilterOn = true;
         render.junkPhraseFile = Utf8ToGb(value);
         return std::nullopt;
       }},
  };
}

bool DisplayOptions::Usable(const char* command) const {
  if (render.conversion != ConversionMode::Unchanged) {
    if (const std::string why = ConversionLibraryError(); !why.empty()) {
      std::fprintf(stderr, "velmoratxt-cli %s: conversion is not available: %s\n", command, why.c_str());
      return false;
    }
  }
  if (render.junkFilterOn && !FileExists(render.junkPhraseFile)) {
    std::fprintf(stderr, "velmoratxt-cli %s: cannot read '%s'\n", command, junkArgument.c_str());
    return false;
  }
  return true;
}

void DisplayOptions::JudgeScriptOf(std::string_view novelText) {
  // The script is judged only when a conversion is asked for, so with Unchanged render.script
  // keeps its initial value.
  if (render.conversion != ConversionMode::Unchanged) render.script = JudgeScript(novelText);
}

int RunOnNovelItem(const char* command, const char* usage, const std::vector<std::string>& args,
                   const std::map<std::string, OptionHandler>& ownOptions, const std::function<int(NovelItem&)>& body) {
  auto badUsage = [&](const std::string& why) { return BadUsage(command, usage, why); };
  PaginationChoice pagination;
  EncodingChoice encoding = EncodingChoice::Auto;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string error;
    OptionResult taken = TakePaginationOption(args, i, pagination, error);
    // Pagination options are tried first, then encoding; an Error from either ends parsing with
    // exit status 2.
    if (taken == OptionResult::NotMine) taken = TakeEncodingOption(args, i, encoding, error);
    if (taken == OptionResult::Error) return badUsage(error);
    auto own = ownOptions.find(a);
    if (taken == OptionResult::Taken) {
      continue;
    } else if (own != ownOptions.end()) {
      if (i + 1 >= args.size()) return badUsage(a + " needs a value");
      if (auto ownError = own->second(args[++i])) return badUsage(*ownError);
    } else if (a.size() > 1 && a[0] == '-' && a != "--" && !(a.size() > 1 && a[1] >= '0' && a[1] <= '9')) {
      return badUsage("unknown option '" + a + "'");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return badUsage("FILE and INDEX are needed");
  int index = 0;
  if (!ParseInteger(positional[1], index)) return badUsage("INDEX must be a whole number, not '" + positional[1] + "'");

  CliNovelText novel;
  if (!novel.Load(command, positional[0], encoding)) return 1;
  const std::string_view novelText = novel.Text();

  const NovelSettings settings = pagination.For(novelText);
  ScratchTree built("velmoratxt-page");
  built.Build(novelText, settings);
  // Item 0 has no page and is rejected along with indexes beyond the tree: a tree of 5 items
  // accepts 1 to 4.
  if (index < 1 || index >= built.tree.Count()) {
    std::fprintf(stderr, "velmoratxt-cli %s: item %d has no page; the tree holds items 1 to %d\n", command, index,
                 built.tree.Count() - 1);
    return 2;
  }
  // The references point into novel, built and settings, which live only in this call, so body
  // must not keep the item after it returns.
  NovelItem item{novelText, built.tree, built.store, built.program, settings, index};
  return body(item);
}

}  // namespace vm::cli
