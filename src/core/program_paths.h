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
  std::string scratchDirectory;   // where the page store's "Temp.*" files live: the template
                                  // folder, or the per-user cache folder of an installed program
  std::string pageStoreFile;      // scratchDirectory + "/Temp.edb"
};

// The paths under `programDir`, the page store in its template folder, or in `scratchDir`
// when one is given.
ProgramPaths PathsFor(std::string_view programDir, std::string_view scratchDir = {});

// The running executable's full path with links resolved; empty when it cannot be found.
std::string ExecutablePath();

// What decides where the program keeps its files (GB18030 texts; empty when unset).
struct ProgramDirectoryInputs {
  std::string velmoraHome;    // $VELMORA_HOME
  std::string executableDir;  // the directory of the executable
  bool executableDirWritable = false;
  bool installed = false;     // an installed program: its data folder lies beside its bin folder
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME
  std::string home;           // $HOME
  std::string xdgCacheHome;   // $XDG_CACHE_HOME
};

// The directory for Config.ini, the template folder and the junk-phrase file: $VELMORA_HOME
// when set; else the executable's directory when it can be written and is not an installed
// program's (a build folder, a portable copy); else "velmoratxt" in $XDG_CONFIG_HOME (used only
// when absolute), by default $HOME/.config/velmoratxt.
std::string ChooseProgramDirectory(const ProgramDirectoryInputs& in);

// The folder for the scratch page store (tens of megabytes for a large novel, rebuilt at every
// opening, so no settings folder should hold it): empty, meaning the template folder, for a
// program that keeps its files in a folder of its own ($VELMORA_HOME, a build folder, a
// portable copy); else "velmoratxt" in $XDG_CACHE_HOME (used only when absolute), by default
// $HOME/.cache/velmoratxt.
std::string ChooseScratchDirectory(const ProgramDirectoryInputs& in);

// ChooseScratchDirectory for the running process, created; empty (the template folder) when
// it cannot be created.
std::string ScratchDirectory();

// The directory where the program keeps its files, chosen by ChooseProgramDirectory for the
// running process. A per-user settings folder is created and seeded from the installed data
// (SeedProgramDirectory) when the program starts from an installation.
std::string ProgramDirectory();

// The installed data folder of a program whose executable lies in `executableDir`
// (executableDir/../share/velmoratxt), or empty when there is none.
std::string InstalledDataDirectory(std::string_view executableDir);

// Copies what the installation provides ("Config.ini", the template folder "模板",
// "过滤.dll") from `dataDir` into `programDir`, creating it; files already there are kept.
// Returns false when `programDir` cannot be created.
bool SeedProgramDirectory(std::string_view programDir, std::string_view dataDir);

// The folder of the program's resources (icons, help text): the installed data folder, else
// "resources" beside the executable (a portable copy), else the source tree's folder the
// program was built from; empty when none exists.
std::string ResourceDirectory();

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
