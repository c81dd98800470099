#include "core/program_paths.h"

#include <unistd.h>

#include <cstdlib>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"

namespace vm {

ProgramPaths PathsFor(std::string_view programDir) {
  ProgramPaths p;
  p.programDir = std::string(programDir);
  while (p.programDir.size() > 1 && p.programDir.back() == '/') p.programDir.pop_back();
  p.configFile = p.programDir + "/Config.ini";
  p.junkPhraseFile = p.programDir + "/过滤.dll";
  p.templateDirectory = p.programDir + "/模板";
  p.defaultTemplate = p.templateDirectory + "/默认/list.htm";
  p.pageStoreFile = p.templateDirectory + "/Temp.edb";
  return p;
}

std::string ProgramDirectory() {
  const char* home = std::getenv("VELMORA_HOME");
  if (home && *home) return Utf8ToGb(home);
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  return DirectoryOf(Utf8ToGb(buf));
}

std::string SettingsFilePathFor(std::string_view novelPath) {
  std::vector<std::string> pieces = TextSplit(novelPath, "/");
  std::string name = pieces.empty() ? std::string(novelPath) : pieces.back();
  std::string renamed = TextReplace(name, ".txt", ".vmcfg", 1, -1, false);
  if (renamed == name) return std::string(novelPath) + ".vmcfg";
  return TextReplace(novelPath, name, renamed, 1, -1, false);
}

}  // namespace vm
