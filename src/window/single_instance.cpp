#include "window/single_instance.h"

#include <cstdlib>

#include "core/product.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

namespace {

// The stored id is read as an unsigned number: X11 ids use up to 32 bits, and a text that
// is no number reads as 0, which names no window.
uint64_t ParseWindowId(const std::string& text) {
  std::string digits = TextTrim(text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  if (digits.size() > 19) return 0;
  return std::strtoull(digits.c_str(), nullptr, 10);
}

}  // namespace

std::string SecondInstanceMessage() {
  return "禁止重复运行本程序！\r\n如果你找不到程序窗口，看右下角是否存在一个书本图标，如存在请双击显示主窗口！";
}

bool RefuseSecondInstance(std::string_view configFile, uint64_t ownWindowId, WindowCaptions& captions,
                          UserPrompt& prompt, const std::string& novelPath, uint64_t* displacedReader) {
  uint64_t stored = ParseWindowId(ReadKey(configFile, keys::kWindowHandle));
  if (stored != 0 && stored != ownWindowId && captions.IsReaderWindow(stored)) {
    if (captions.WindowAnswers(stored)) {
      // The running reader takes the novel, or (without one) just comes forward, out of the
      // tray or from its minimised state.
      if (captions.HandOverNovel(stored, novelPath)) return true;
      prompt.Ask(SecondInstanceMessage(), kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
      return true;
    }
    if (prompt.Ask(kUnansweringInstanceQuestion, kQuestionTitle, PromptIcon::Question, PromptButtons::YesNo) !=
        PromptAnswer::Yes)
      return true;
    if (displacedReader) *displacedReader = stored;
  }
  WriteKey(configFile, keys::kWindowHandle, std::to_string(ownWindowId));
  return false;
}

void GiveBackInstanceEntry(std::string_view configFile, uint64_t ownWindowId, uint64_t displacedReader,
                           WindowCaptions& captions) {
  if (displacedReader == 0 || ownWindowId == 0) return;
  if (ParseWindowId(ReadKey(configFile, keys::kWindowHandle)) != ownWindowId) return;
  if (captions.IsReaderWindow(displacedReader))
    WriteKey(configFile, keys::kWindowHandle, std::to_string(displacedReader));
}

}  // namespace vm
