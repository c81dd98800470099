/*
 * Performs the main window's start-up and shutdown steps that need no toolkit. These install the
 * display template, build start-up messages and the start page address, set the initial menu marks
 * and status panes, read the command line and delete temporary files. Each function works only on
 * the state, model or paths passed to it.
 */
#include "window/main_window_lifecycle.h"

#include "core/default_template.h"
#include "core/file_system.h"
#include "core/product.h"
#include "core/settings_keys.h"
#include "core/text.h"

namespace vm {

namespace {

constexpr const char* kTempPrefix = "Temp.";
constexpr const char* kStartPage = "/View/Home.asp?Ver=";

}  // namespace

bool InstallTemplate(ProgramState& program, const ProgramPaths& paths) {
  // Paths on this platform are case-sensitive, so the configured path is kept as written;
  // only the comparison with the default ignores letter case.
  program.templateFile = TextTrim(ReadKey(paths.configFile, keys::kTemplateFile));
  const std::string& defaultFile = paths.defaultTemplate;
  // A configured path that does not exist falls back to the default, and the default template is
  // rewritten on every start that uses it.
  if (!FileExists(program.templateFile) || TextToLower(program.templateFile) == TextToLower(defaultFile)) {
    program.templateFile = defaultFile;
    CreateDirectory(paths.templateDirectory);
    CreateDirectory(DirectoryOf(defaultFile));
    const bool written = WriteFileAtomically(defaultFile, DefaultTemplateText());
    program.templateDir = DirectoryOf(program.templateFile);
    // A failed write still counts as installed when an earlier copy of the default exists; the
    // directory results are left unchecked.
    return written || FileExists(defaultFile);
  }
  program.templateDir = DirectoryOf(program.templateFile);
  return true;
}

std::string ConfigFileNotRegularMessage(std::string_view configFile) {
  return "设置文件不是普通文件（是管道、设备或文件夹），设置既不会被读取也不会被保存：\r\n" + std::string(configFile);
}

std::string TemplateNotWrittenMessage(const ProgramPaths& paths) {
  return "程序的文件夹不能写入（磁盘已满或没有写入权限），显示模板无法安装，小说的内容将无法显示：\r\n" +
         DirectoryOf(paths.defaultTemplate);
}

std::string StartPageAddress() { return std::string(kProductSite) + kStartPage + NumberToText(kProductVersion); }

void SetConversionMarks(MainWindowModel& model, std::string_view conversionValue) {
  model.marks.conversionSimplified = conversionValue == "始终简体";
  model.marks.conversionTraditional = conversionValue == "始终繁体";
  // Any other value, including an empty one, marks the unchanged option.
  model.marks.conversionUnchanged = !model.marks.conversionSimplified && !model.marks.conversionTraditional;
}

void SetInitialWindowState(MainWindowModel& model, std::string_view configFile, bool contextMenuEntryInstalled) {
  model.statusPanes = {"小说名：", "字数：0", "进度：0.00%", "", "Line:0", "Num:0"};
  SetConversionMarks(model, ReadKey(configFile, keys::kConversion));
  model.marks.contextMenuEntry = contextMenuEntryInstalled;
}

CommandLineAction ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineAction action;
  if (args.empty()) return action;
  if (args[0] == kDebugArgument) {
    action.debugMode = true;
    return action;
  }
  std::string joined;
  // A novel path split at spaces into several arguments is rejoined with single spaces: {"/a/My",
  // "Novel.txt"} gives "/a/My Novel.txt".
  for (const std::string& arg : args) joined += arg + " ";
  action.novelPath = TextTrim(joined);
  return action;
}

void DeleteTempFiles(std::string_view templateDirectory, EventPump& pump) {
  for (const std::string& name : ListFiles(templateDirectory)) {
    // rfind starting at position 0 is a starts-with test, so only names beginning with the prefix
    // are removed.
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    RemoveFile(std::string(templateDirectory) + "/" + name);
    // Events run after each deletion, so a long list does not hold up the window.
    pump.LetEventsRun();
  }
}

}  // namespace vm
