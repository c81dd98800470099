// The chapter tree of a benchmark's novel, split with the default settings as the reader
// opens a novel, in a scratch page store removed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "pagination/tree_builder.h"

namespace vm::bench {

inline void SplitIntoTree(const std::string& novel, ChapterTree& tree, const char* scratchName) {
  struct NoPrompt final : UserPrompt {
    PromptAnswer Ask(const std::string&, const std::string&, PromptIcon, PromptButtons) override {
      return PromptAnswer::No;
    }
  };
  const std::string dir = (std::filesystem::temp_directory_path() / scratchName).string();
  std::filesystem::create_directories(dir);
  PageStore store(dir + "/Temp.edb");
  NoPrompt prompt;
  NoEventPump pump;
  ProgramState program;
  SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  BuildChapterTree(novel, NovelSettings{}, ctx);
  store.ClosePageStore();
  std::filesystem::remove_all(dir);
}

}  // namespace vm::bench
