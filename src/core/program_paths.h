// Where the program keeps its files. All paths are GB18030 texts built with "/".
#pragma once

#include <string>
#include <string_view>

namespace vm {

struct ProgramPaths {
  std::string programDir;         // no trailing "/"
  std::string configFile;         // programDir + "/Config.ini"
  std::string junkPhraseFile;     // programDir + "/过滤.dll"
  std::string templateDirectory;  // programDir + "/模板"
  std::string defaultTemplate;    // programDir + "/模板/默认/list.htm"
  std::string pageStoreFile;      // programDir + "/模板/Temp.edb"
};

ProgramPaths PathsFor(std::string_view programDir);

// The directory of the running executable, or $VELMORA_HOME when it is set and not empty.
std::string ProgramDirectory();

// The NovelSettingsFile of a novel: every ".txt" (any letter case) in the file name becomes
// ".vmcfg", and every occurrence of the file name in the path is replaced by the result. A
// name without ".txt" would give the novel's own path; such a novel gets its path followed
// by ".vmcfg" instead, so its settings never overwrite it.
std::string SettingsFilePathFor(std::string_view novelPath);

// Where the settings of a novel are kept. Beside the novel as a rule; when the novel's folder
// cannot be written (a read-only medium, another user's folder) and no settings file lies
// beside it, in the program's own folder "小说设置", in a file named from the novel's whole
// path, so that its choices and reading position are kept all the same.
struct NovelSettingsLocation {
  std::string path;
  bool inProgramFolder = false;
};
NovelSettingsLocation NovelSettingsLocationFor(std::string_view novelPath, std::string_view programDir);

inline constexpr const char* kNovelSettingsFolder = "小说设置";

}  // namespace vm
