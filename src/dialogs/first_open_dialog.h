// Logic of the FirstOpenDialog (caption "首次打开小说"), shown while a novel without a
// NovelSettingsFile is being opened: the novel's name, an author box that is never stored,
// and the pagination panel. Its OK creates the NovelSettingsFile and sets
// ProgramState::firstOpenConfirmed to 1; every other way out leaves it 0 (the filling
// resets it), so the load stops.
//
// The wx dialog mirrors FirstOpenState, writes the texts the user types into it before
// calling an operation, and closes itself when an operation returns true. Enter is OK;
// Escape and the close box are "取消". GB18030 texts.
#pragma once

#include <cstdint>
#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "dialogs/pagination_panel.h"
#include "window/window_ports.h"

namespace vm {

inline constexpr const char* kFirstOpenCaption = "首次打开小说";
inline constexpr int kNovelNameMaxLength = 50;  // characters the name box takes
inline constexpr int kAuthorMaxLength = 30;     // characters the author box takes
inline constexpr int kPageSizeMaxDigits = 9;    // digits the page size box lets the user type
inline constexpr const char* kFirstOpenPageSizeBox = "编辑框_字数";
inline constexpr int kSelectAllDelayMs = 50;           // the timer "时钟1"
inline constexpr uint32_t kBoxFocusColour = 0xFF0000;  // blue, Windows colour value
inline constexpr uint32_t kBoxIdleColour = 0x808080;   // grey

enum class FirstOpenBox { None = 0, Name = 1, Author = 2 };

struct FirstOpenState {
  std::string name;                 // "编辑框1"
  std::string author = "小说作者";  // "编辑框2"
  uint32_t nameColour = kBoxIdleColour;
  uint32_t authorColour = kBoxIdleColour;
  FirstOpenBox focus = FirstOpenBox::None;  // the box that got the focus last
  bool timerRunning = false;                // the 50 ms select-all timer
  PaginationPanelState panel;
  std::string summary;  // what the heading detection found, one line; empty when none ran
};

// Fills the dialog from the program-wide settings of `configFile` and the derived novel
// name; resets `program.firstOpenConfirmed` to 0.
FirstOpenState FillFirstOpenDialog(std::string_view configFile, std::string_view novelName, ProgramState& program);
// The same with the suggestion of `target` preselected and its summary shown.
FirstOpenState FillFirstOpenDialog(std::string_view configFile, const FirstOpenTarget& target, ProgramState& program);

// Focus changes of the name and author boxes.
void BoxGotFocus(FirstOpenState& state, FirstOpenBox box);
void BoxLostFocus(FirstOpenState& state, FirstOpenBox box);
// The timer fired: it stops, and the result is the box whose whole text the view selects.
FirstOpenBox SelectAllTimerFired(FirstOpenState& state);

// "确定": writes "小说名称", "分页方式", "卷表达式", "页表达式", "分页字数" and "跳过目录" to the
// section "设定" of `novelSettingsFile` and confirms; returns true (close the dialog). A page
// size that is no number or lies outside 500..100000000 is refused through `prompt`
// (nothing is written, the dialog stays open; false).
bool ConfirmFirstOpen(FirstOpenState& state, std::string_view novelSettingsFile, ProgramState& program,
                      UserPrompt& prompt);

// "取消", Escape or the close box: asks whether to cancel the opening; true (close the
// dialog) when the user answers Yes. On No the dialog stays with everything typed in it.
bool CancelFirstOpen(ProgramState& program, UserPrompt& prompt);

inline constexpr const char* kCancelOpenQuestion = "是否取消该小说的打开？";

}  // namespace vm
