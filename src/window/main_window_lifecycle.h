// The toolkit-free steps of the main window's creation and destruction: the template
// install, the initial state of the window, the command line and the removal of the page
// store's files. GB18030 texts and paths. File errors are not reported: a template that
// cannot be written leaves the view with whatever is at `templateFile`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"
#include "core/program_paths.h"
#include "core/program_state.h"
#include "window/main_window_model.h"

namespace vm {

// Sets `templateFile` and `templateDir` from "程序"/"显示模板". When that names no existing
// file, or names the default template, the default template is (re)written from the
// built-in text and used. False when the template cannot be written there and is missing
// (a full or read-only program folder): no page can be shown.
bool InstallTemplate(ProgramState& program, const ProgramPaths& paths);
// The message when the ConfigFile's path names a pipe, a device or a folder.
std::string ConfigFileNotRegularMessage(std::string_view configFile);
// The message for that case, naming the folder.
std::string TemplateNotWrittenMessage(const ProgramPaths& paths);

// The start page of the view: the product site's home page with the version.
std::string StartPageAddress();

// The model at creation: status texts, the conversion check marks from "程序"/"简繁", the
// context-menu check mark. The recent slots are left to LoadRecentList.
void SetInitialWindowState(MainWindowModel& model, std::string_view configFile, bool contextMenuEntryInstalled);

// Checks exactly one of the three conversion items for a stored "简繁" value.
void SetConversionMarks(MainWindowModel& model, std::string_view conversionValue);

struct CommandLineAction {
  bool debugMode = false;
  std::string novelPath;  // empty: nothing to open
};

// `args` are the arguments after the program name, as the platform split them, in GB18030.
// "Debug" as the first argument only enters debug mode; otherwise the arguments joined by
// single spaces and trimmed name a novel (a path that arrived unquoted in pieces).
CommandLineAction ParseCommandLine(const std::vector<std::string>& args);

// Deletes the files named "Temp.*" directly in `templateDirectory` (the page store and its
// journals), never anything in its sub-folders; lets events run after each deletion.
void DeleteTempFiles(std::string_view templateDirectory, EventPump& pump);

// Texts of the start-up.
inline constexpr const char* kReopenQuestion = "是否恢复上次阅读小说内容？";
inline constexpr const char* kDebugArgument = "Debug";

}  // namespace vm
