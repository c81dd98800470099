/*
 * Maps a toolbar tooltip to a command and runs it: Click goes through CommandOfTooltip to Run. The
 * few changes of state (bold weight, panel sizes, the settings start page) are made here on the
 * referenced objects, and all else is handed to the hooks in ToolbarHooks, each run only when set.
 * The book-information command builds its address from the stored novel name, or else the
 * program's, percent-encoded.
 */
#include "view/toolbar_commands.h"

#include "core/product.h"
#include "core/text.h"

namespace vm {

namespace {

// Written into ProgramState::settingsStartPage before the settings dialog opens.
constexpr int kPaginationTab = 1;

template <typename F, typename... Args>
void Call(const F& hook, Args&&... args) {
  // A std::function that was never set is skipped, so calling it cannot throw bad_function_call.
  if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

// Exact byte comparison against the tooltips of kToolbarButtons; a linear search over twelve
// entries.
ToolbarCommand CommandOfTooltip(std::string_view tooltip) {
  static constexpr std::pair<const char*, ToolbarCommand> kCommands[] = {
      {"全屏显示", ToolbarCommand::FullScreen},
      {"加粗", ToolbarCommand::Bold},
      {"字体颜色", ToolbarCommand::FontColor},
      {"背景颜色", ToolbarCommand::BackgroundColor},
      {"分页配置", ToolbarCommand::PaginationSettings},
      {"上页(←)", ToolbarCommand::PreviousPage},
      {"向上翻页(PageUp)", ToolbarCommand::ScrollUp},
      {"向下翻页(PageDown)", ToolbarCommand::ScrollDown},
      {"下页(→)", ToolbarCommand::NextPage},
      {"小说信息", ToolbarCommand::NovelInfo},
      {"重置内容", ToolbarCommand::ResetContent},
      {"注音及发声", ToolbarCommand::Pinyin},
  };
  if (tooltip.empty()) return ToolbarCommand::None;
  for (const auto& [text, command] : kCommands)
    if (tooltip == text) return command;
  return ToolbarCommand::None;
}

// Each byte is judged on its own, so each byte of a GB18030 character is encoded: 0xB0 gives "%B0"
// and a space gives "%20"; c >> 4 and c & 15 pick the two hex digits.
std::string PercentEncode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                c == '.' || c == '~';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string NovelInfoAddress(std::string_view novelName) {
  // The name's bytes are encoded as they stand, without converting them to UTF-8.
  return std::string(kProductSite) + kNovelInfoPath + PercentEncode(novelName);
}

bool IsNovelInfoAddress(std::string_view address) {
  std::string prefix = std::string(kProductSite) + kNovelInfoPath;
  // A shorter address gives a shorter substring, which cannot equal the prefix.
  return address.substr(0, prefix.size()) == prefix;
}

bool ToggleBold(DisplaySettings& settings) {
  // Any nonzero weight becomes 0 and 0 becomes 1, so the result is true only when the weight was
  // 0.
  settings.fontWeight = settings.fontWeight != 0 ? 0 : 1;
  return settings.fontWeight == 1;
}

void ToggleFullScreen(PanelSizes& sizes, int treeWidth, int stripHeight) {
  // A tree width of 0 is taken to mean full screen is on.
  if (sizes.treeWidth == 0) {
    sizes.treeWidth = treeWidth;
    sizes.stripHeight = stripHeight;
  } else {
    sizes.treeWidth = 0;
    sizes.stripHeight = 0;
  }
}

ToolbarCommands::ToolbarCommands(ProgramState& program, DisplaySettings& display, PanelSizes& panels,
                                 PanelSizes restore, UserPrompt& prompt, ToolbarHooks hooks)
    : program_(program),
      display_(display),
      panels_(panels),
      restore_(restore),
      prompt_(prompt),
      hooks_(std::move(hooks)) {}

void ToolbarCommands::Click(std::string_view tooltip) { Run(CommandOfTooltip(tooltip)); }

void ToolbarCommands::Run(ToolbarCommand command) {
  switch (command) {
    case ToolbarCommand::None:
      break;
    case ToolbarCommand::Bold:
      // ToggleBold is an argument, so it runs and changes the weight even when showBoldPressed is
      // empty.
      Call(hooks_.showBoldPressed, ToggleBold(display_));
      Call(hooks_.applyDisplaySettings);
      break;
    case ToolbarCommand::FontColor:
      Call(hooks_.chooseFontColor);
      break;
    case ToolbarCommand::BackgroundColor:
      Call(hooks_.chooseBackgroundColor);
      break;
    case ToolbarCommand::FullScreen:
      // restore_ holds the sizes given at construction or through SetRestoreSizes.
      ToggleFullScreen(panels_, restore_.treeWidth, restore_.stripHeight);
      Call(hooks_.applyLayout);
      break;
    case ToolbarCommand::PreviousPage:
      Call(hooks_.showPreviousPage);
      break;
    case ToolbarCommand::NextPage:
      Call(hooks_.showNextPage);
      break;
    case ToolbarCommand::PaginationSettings:
      // Set before the hook runs, so that the dialog opens on this tab.
      program_.settingsStartPage = kPaginationTab;
      Call(hooks_.openSettingsDialog);
      break;
    case ToolbarCommand::ScrollUp:
      Call(hooks_.scrollOneScreen, false);
      break;
    case ToolbarCommand::ScrollDown:
      Call(hooks_.scrollOneScreen, true);
      break;
    case ToolbarCommand::NovelInfo:
      ShowNovelInfo();
      break;
    case ToolbarCommand::ResetContent:
      Call(hooks_.showSelectedPage);
      break;
    case ToolbarCommand::Pinyin:
      Call(hooks_.annotateSelection);
      break;
  }
}

void ToolbarCommands::ShowNovelInfo() {
  // The stored name wins; program_.novelName is used when the hook is missing or returns empty.
  std::string name = hooks_.storedNovelName ? hooks_.storedNovelName() : std::string();
  if (name.empty()) name = program_.novelName;
  Call(hooks_.navigate, NovelInfoAddress(name));
}

}  // namespace vm
