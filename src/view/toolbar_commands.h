// The main window's toolbar "工具条1" without a toolkit: its 17 buttons (pictures and
// tooltips), the command a click runs, chosen by the clicked button's tooltip, and the
// commands that live nowhere else (bold, full-screen, book information, pinyin of the
// selection). All texts are GB18030.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "core/program_state.h"
#include "view/display_settings.h"

namespace vm {

struct ToolbarButton {
  int picture;          // index into the toolbar's pictures; -1 for a separator
  const char* tooltip;  // "" for a separator
  bool dropDown;        // has a drop-down arrow
};

inline constexpr int kToolbarButtonCount = 17;
inline constexpr int kToolbarPictureCount = 12;
inline constexpr std::array<ToolbarButton, kToolbarButtonCount> kToolbarButtons = {{
    {-1, "", false},
    {5, "全屏显示", false},
    {-1, "", false},
    {0, "加粗", false},
    {2, "字体颜色", false},
    {1, "背景颜色", false},
    {-1, "", false},
    {6, "分页配置", true},
    {-1, "", false},
    {3, "上页(←)", false},
    {7, "向上翻页(PageUp)", false},
    {8, "向下翻页(PageDown)", false},
    {4, "下页(→)", false},
    {-1, "", false},
    {9, "小说信息", false},
    {10, "重置内容", false},
    {11, "注音及发声", false},
}};

enum class ToolbarCommand {
  None,
  FullScreen,
  Bold,
  FontColor,
  BackgroundColor,
  PaginationSettings,
  PreviousPage,
  ScrollUp,
  ScrollDown,
  NextPage,
  NovelInfo,
  ResetContent,
  Pinyin,
};

// The command of a button by its tooltip, compared byte for byte; anything else (a
// separator's empty tooltip) is None.
ToolbarCommand CommandOfTooltip(std::string_view tooltip);

inline constexpr const char* kNovelInfoPath = "/View/vmtxt.asp?book=";

// The book-information address for a novel name: the site, the path and the name's bytes
// percent-encoded (an address cannot carry raw GBK bytes).
std::string NovelInfoAddress(std::string_view novelName);
// True when `address` (GB18030, as the view reports it) is a book-information address.
bool IsNovelInfoAddress(std::string_view address);
// Percent-encoding of bytes: letters, digits and "-_.~" stay, every other byte is %XX.
std::string PercentEncode(std::string_view bytes);

// "加粗": any weight but normal becomes normal, normal becomes bold. Returns whether the
// button shows pressed now.
bool ToggleBold(DisplaySettings& settings);

// The widths the full-screen switch changes.
struct PanelSizes {
  int treeWidth = 0;
  int stripHeight = 0;
};
// "全屏显示": with the tree hidden (width 0) the tree gets `treeWidth` and the strip
// `stripHeight` back; otherwise both become 0.
void ToggleFullScreen(PanelSizes& sizes, int treeWidth, int stripHeight);

// What the commands act on. Hooks left empty do nothing.
struct ToolbarHooks {
  std::function<void()> chooseFontColor;
  std::function<void()> chooseBackgroundColor;
  std::function<void()> applyDisplaySettings;  // after the weight changed
  std::function<void(bool pressed)> showBoldPressed;
  std::function<void()> applyLayout;  // after the panel sizes changed
  std::function<void()> showPreviousPage;
  std::function<void()> showNextPage;
  std::function<void(bool down)> scrollOneScreen;
  std::function<void()> showSelectedPage;
  std::function<void(const std::string& address)> navigate;
  // The settings dialog on its pagination tab (`ProgramState::settingsStartPage` is set
  // first).
  std::function<void()> openSettingsDialog;
  // The pinyin window for the page's selection (or the message that nothing is selected).
  std::function<void()> annotateSelection;
  // The novel's name as its settings file stores it ("设定"/"小说名称"); empty when missing.
  std::function<std::string()> storedNovelName;
};

class ToolbarCommands {
 public:
  // All references must outlive this object; `restore` holds the panel sizes the
  // full-screen switch gives back (the design's 200 and 40, scaled for the font).
  ToolbarCommands(ProgramState& program, DisplaySettings& display, PanelSizes& panels, PanelSizes restore,
                  UserPrompt& prompt, ToolbarHooks hooks);

  // A click on the button with that tooltip.
  void Click(std::string_view tooltip);
  void Run(ToolbarCommand command);

  void SetRestoreSizes(PanelSizes restore) { restore_ = restore; }

 private:
  void ShowNovelInfo();
  ProgramState& program_;
  DisplaySettings& display_;
  PanelSizes& panels_;
  PanelSizes restore_;
  UserPrompt& prompt_;
  ToolbarHooks hooks_;
};

}  // namespace vm
