#include "core/program_paths.h"

#include <unistd.h>

#include <cstdio>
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

NovelSettingsLocation NovelSettingsLocationFor(std::string_view novelPath, std::string_view programDir) {
  std::string beside = SettingsFilePathFor(novelPath);
  // The file name keeps the novel's name for the reader and a hash of the whole path, so two
  // novels of the same name in different folders never share their settings.
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : novelPath) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  std::string folder = std::string(programDir) + "/" + kNovelSettingsFolder;
  std::string name = FileNameOf(beside);
  name.resize(name.size() - std::string_view(".vmcfg").size());
  std::string kept = folder + "/" + name + "-" + hex + ".vmcfg";
  if (FileExists(beside) || (!FileExists(kept) && CanWriteInDirectory(DirectoryOf(beside)))) return {beside, false};
  CreateDirectory(folder);
  return {kept, true};
}

}  // namespace vm
