// The chapter tree: whatever the novel and the expressions, every parent is an earlier item,
// the positions never go back and lie in the text, and no item text holds a line break.
#include <cstdlib>

#include "core/ports.h"
#include "core/program_state.h"
#include "core/settings_keys.h"
#include "fuzz/fuzz_target.h"
#include "pagination/chapter_splitting.h"
#include "pagination/tree_builder.h"

namespace {

class NoAnswer final : public vm::UserPrompt {
 public:
  vm::PromptAnswer Ask(const std::string&, const std::string&, vm::PromptIcon, vm::PromptButtons) override {
    return vm::PromptAnswer::No;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  vm::NovelSettings settings;
  const char* methods[] = {vm::keys::kMethodChapters, vm::keys::kMethodVolumes, vm::keys::kMethodBySize};
  settings.method = methods[mode % 3];
  settings.pageSize = 16 * in.Byte();
  std::string pageExpression = in.Text(24);
  std::string volumeExpression = in.Text(24);
  if (mode & 4) settings.pageExpression = pageExpression;
  if (mode & 8) settings.volumeExpression = volumeExpression;
  const std::string text = in.Rest();

  static vm::PageStore store(vm::fuzz::ScratchDirectory() + "/Temp.edb");
  static vm::ChapterTree tree;  // made once: every build clears it
  NoAnswer prompt;
  vm::NoEventPump pump;
  vm::ProgramState program;
  vm::SplitContext ctx{tree, store, prompt, pump, program, {}, {}};
  vm::BuildChapterTree(text, settings, ctx);

  int64_t last = 0;
  for (int i = 0; i < tree.Count(); ++i) {
    const vm::ChapterTreeItem& item = tree.Item(i);
    FUZZ_CHECK(item.parent >= vm::kNoParent && item.parent < i);
    FUZZ_CHECK(item.text.find_first_of("\r\n") == std::string::npos);
    if (item.position == vm::kNoPosition) continue;
    FUZZ_CHECK(item.position >= 1 && item.position <= static_cast<int64_t>(text.size()));
    FUZZ_CHECK(item.position >= last);
    last = item.position;
  }
  return 0;
}
