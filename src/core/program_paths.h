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

}  // namespace vm
