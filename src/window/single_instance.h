// The guard against a second running instance. The ConfigFile key "程序"/"句柄" holds the
// X11 window id of the last main window, in decimal. GB18030 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "window/window_ports.h"

namespace vm {

// The message of a refused start.
std::string SecondInstanceMessage();
// The question when the window of the other instance exists but its program does not answer.
inline constexpr const char* kUnansweringInstanceQuestion =
    "另一个VelmoraTXT小说阅读器的窗口还在，但它的程序已经没有响应。\r\n"
    "是否仍然启动本程序？（请先结束那个没有响应的程序）";

// True when the window named in the ConfigFile is another running instance: it carries the
// reader's own mark (WindowCaptions::IsReaderWindow; a caption can be anyone's). A missing or
// stale id, a window of another program and our own window never refuse. An instance whose window no longer answers
// does not lock the user out: the user is told and may start anyway. When the start may go on, `ownWindowId` is written
// to the ConfigFile; when it is refused, nothing is written, so the running instance keeps its entry. A refused start
// with a novel (`novelPath` not empty) hands the novel to the running instance and ends quietly; without a novel, or
// when the running instance does not take it, the refusal message is shown (OK only). When the user starts anyway
// beside a reader that does not answer, `displacedReader` (if given) receives that reader's window id.
bool RefuseSecondInstance(std::string_view configFile, uint64_t ownWindowId, WindowCaptions& captions,
                          UserPrompt& prompt, const std::string& novelPath = {}, uint64_t* displacedReader = nullptr);

// A reader that closes while it holds the ConfigFile's entry gives it back to the reader it
// displaced, when that one still runs, so that the next start hands its novel to it instead
// of opening another window.
void GiveBackInstanceEntry(std::string_view configFile, uint64_t ownWindowId, uint64_t displacedReader,
                           WindowCaptions& captions);

}  // namespace vm
