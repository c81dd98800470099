// velmoratxt-cli pinyin: the cells the pinyin window shows for TEXT, one line each: the
// pinyin (words read as words), a tab and the cell's character, in UTF-8 with backslash, CR,
// LF and TAB escaped as in toc; --tones gives the readings with their tone marks, as the
// window's "显示声调" does. The window's messages ("无内容", the 255 limit) go to stderr.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_support.h"
#include "core/encoding.h"
#include "core/program_state.h"
#include "pinyin/pinyin_window_model.h"

namespace vm::cli {
namespace {

constexpr const char* kUsage = "pinyin TEXT [--tones]";

int RunPinyin(const std::vector<std::string>& args) {
  std::vector<std::string> texts;
  PinyinStyle style = PinyinStyle::Plain;
  for (const std::string& a : args) {
    if (a == "--tones") {
      style = PinyinStyle::ToneMarks;
    } else {
      texts.push_back(a);
    }
  }
  if (texts.size() != 1) return BadUsage("pinyin", kUsage, "expected one TEXT");
  ProgramState program;
  program.pinyinText = Utf8ToGb(texts[0]);
  StderrPrompt prompt;
  PinyinAnnotation annotation = AnnotatePinyinText(program, false, prompt, style);
  std::string out;
  for (const PinyinCell& cell : annotation.cells) {
    AppendEscaped(out, GbToUtf8(cell.pinyin));
    out += '\t';
    AppendEscaped(out, GbToUtf8(cell.unit));
    out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

VELMORA_CLI_COMMAND(pinyin, "pinyin", kUsage, RunPinyin);

}  // namespace vm::cli
