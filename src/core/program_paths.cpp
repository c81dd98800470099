/*
 * Decides where the program keeps its settings, templates and scratch files, and where each
 * novel's settings file goes. The Choose functions only compute strings from facts passed in
 * ProgramDirectoryInputs. ProgramDirectory, ScratchDirectory and ResourceDirectory gather those
 * facts from the running process, create folders and copy installed defaults. PathsFor then
 * derives every fixed file from the two chosen folders.
 */
#include "core/program_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/encoding.h"
#include "core/file_system.h"
#include "core/text.h"

namespace vm {

ProgramPaths PathsFor(std::string_view programDir, std::string_view scratchDir) {
  ProgramPaths p;
  p.programDir = std::string(programDir);
  while (p.programDir.size() > 1 && p.programDir.back() == '/') p.programDir.pop_back();
  p.configFile = p.programDir + "/Config.ini";
  p.junkPhraseFile = p.programDir + "/过滤.dll";
  p.templateDirectory = p.programDir + "/模板";
  p.defaultTemplate = p.templateDirectory + "/默认/list.htm";
  // An empty scratch folder puts scratch files into the template folder.
  p.scratchDirectory = scratchDir.empty() ? p.templateDirectory : std::string(scratchDir);
  while (p.scratchDirectory.size() > 1 && p.scratchDirectory.back() == '/') p.scratchDirectory.pop_back();
  p.pageStoreFile = p.scratchDirectory + "/Temp.edb";
  return p;
}

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? Utf8ToGb(value) : std::string();
}

std::string HomeDirectory() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // Without HOME, the password entry of the real user supplies the home folder; with neither, the
  // result is empty.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return Utf8ToGb(pw->pw_dir);
  return std::string();
}

std::filesystem::path Os(std::string_view path) { return std::filesystem::path(GbToUtf8(path)); }

}  // namespace

std::string ExecutablePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminator, so one byte is held back in the size and the terminator is
  // written here.
  buf[n] = '\0';
  return Utf8ToGb(buf);
}

std::string ChooseProgramDirectory(const ProgramDirectoryInputs& in) {
  // velmoraHome wins outright. Next comes a writable executable folder that is not an
  // installation, which keeps everything beside the program.
  if (!in.velmoraHome.empty()) return in.velmoraHome;
  if (in.executableDirWritable && !in.installed) return in.executableDir;
  std::string config = in.xdgConfigHome;
  // An empty or relative configuration home falls back to home plus "/.config". With home
  // "/home/u", the result is "/home/u/.config" followed by the program's own folder.
  if (config.empty() || config.front() != '/') config = in.home + "/.config";
  while (config.size() > 1 && config.back() == '/') config.pop_back();
  return config + "/velmoratxt";
}

std::string InstalledDataDirectory(std::string_view executableDir) {
  // For an executable in "/usr/bin", this resolves to a folder under "/usr/share". canonical sets
  // an error when the folder does not exist, which gives an empty result.
  std::string dir = std::string(executableDir) + "/../share/velmoratxt";
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(Os(dir), ec);
  if (ec || !std::filesystem::is_directory(canonical, ec)) return std::string();
  return Utf8ToGb(canonical.string());
}

bool SeedProgramDirectory(std::string_view programDir, std::string_view dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(Os(programDir), ec);
  if (!std::filesystem::is_directory(Os(programDir), ec)) return false;
  if (dataDir.empty()) return true;
  for (const char* name : {"Config.ini", "过滤.dll", "模板"}) {
    std::filesystem::path from = Os(std::string(dataDir) + "/" + name);
    std::filesystem::path to = Os(std::string(programDir) + "/" + name);
    if (!std::filesystem::exists(from, ec)) continue;
    // Files the user already has stay as they are; only what is missing is added.
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing, ec);
  }
  return true;
}

namespace {

ProgramDirectoryInputs InputsOfThisProcess() {
  ProgramDirectoryInputs in;
  in.velmoraHome = Env("VELMORA_HOME");
  std::string exe = ExecutablePath();
  if (!exe.empty()) {
    in.executableDir = DirectoryOf(exe);
    in.executableDirWritable = ::access(GbToUtf8(in.executableDir).c_str(), W_OK) == 0;
    in.installed = !InstalledDataDirectory(in.executableDir).empty();
  }
  in.xdgConfigHome = Env("XDG_CONFIG_HOME");
  in.xdgCacheHome = Env("XDG_CACHE_HOME");
  in.home = HomeDirectory();
  return in;
}

}  // namespace

std::string ChooseScratchDirectory(const ProgramDirectoryInputs& in) {
  // Both cases return empty exactly where ChooseProgramDirectory keeps the program folder, so
  // PathsFor puts scratch files into that folder's templates.
  if (!in.velmoraHome.empty()) return std::string();
  if (in.executableDirWritable && !in.installed) return std::string();
  std::string cache = in.xdgCacheHome;
  if (cache.empty() || cache.front() != '/') cache = in.home + "/.cache";
  while (cache.size() > 1 && cache.back() == '/') cache.pop_back();
  return cache + "/velmoratxt";
}

std::string ScratchDirectory() {
  ProgramDirectoryInputs in = InputsOfThisProcess();
  if (in.velmoraHome.empty() && in.executableDir.empty()) return std::string();
  std::string dir = ChooseScratchDirectory(in);
  if (dir.empty()) return dir;
  std::error_code ec;
  std::filesystem::create_directories(Os(dir), ec);
  // A folder that cannot be created gives an empty result, with the same fallback.
  return std::filesystem::is_directory(Os(dir), ec) ? dir : std::string();
}

std::string ProgramDirectory() {
  ProgramDirectoryInputs in;
  in.velmoraHome = Env("VELMORA_HOME");
  if (!in.velmoraHome.empty()) return in.velmoraHome;
  std::string exe = ExecutablePath();
  // Without the executable's path, the working directory is used and nothing is seeded.
  if (exe.empty()) return ".";
  in.executableDir = DirectoryOf(exe);
  in.executableDirWritable = ::access(GbToUtf8(in.executableDir).c_str(), W_OK) == 0;
  std::string dataDir = InstalledDataDirectory(in.executableDir);
  in.installed = !dataDir.empty();
  in.xdgConfigHome = Env("XDG_CONFIG_HOME");
  in.home = HomeDirectory();
  std::string dir = ChooseProgramDirectory(in);
  // Defaults are copied only when the program folder differs from the executable's folder.
  if (dir != in.executableDir) SeedProgramDirectory(dir, dataDir);
  return dir;
}

std::string ResourceDirectory() {
  std::string exe = ExecutablePath();
  std::string exeDir = exe.empty() ? std::string() : DirectoryOf(exe);
  // The search order is: the installed share folder, a "resources" folder beside the executable,
  // then the folder fixed at build time. The result is empty when none of them exists.
  if (!exeDir.empty()) {
    if (std::string installed = InstalledDataDirectory(exeDir); !installed.empty()) return installed;
    if (DirectoryExists(exeDir + "/resources")) return exeDir + "/resources";
  }
#ifdef VELMORA_RESOURCE_DIR
  // The literal is compiled as GB18030 like every other one.
  if (DirectoryExists(VELMORA_RESOURCE_DIR)) return VELMORA_RESOURCE_DIR;
#endif
  return std::string();
}

std::string SettingsFilePathFor(std::string_view novelPath) {
  std::vector<std::string> pieces = TextSplit(novelPath, "/");
  std::string name = pieces.empty() ? std::string(novelPath) : pieces.back();
  std::string renamed = TextReplace(name, ".txt", ".vmcfg", 1, -1, false);
  // When the name has nothing to replace, ".vmcfg" is appended to the whole path, so
  // "/a/book.epub" gives "/a/book.epub.vmcfg".
  if (renamed == name) return std::string(novelPath) + ".vmcfg";
  return TextReplace(novelPath, name, renamed, 1, -1, false);
}

NovelSettingsLocation NovelSettingsLocationFor(std::string_view novelPath, std::string_view programDir) {
  std::string beside = SettingsFilePathFor(novelPath);
  // The file name keeps the novel's name for the reader and a hash of the whole path, so two
  // novels of the same name in different folders never share their settings.
  uint64_t hash = 14695981039346656037ull;
  // 64-bit FNV-1a over the bytes of the whole path.
  for (unsigned char c : novelPath) hash = (hash ^ c) * 1099511628211ull;
  // Sixteen hex digits plus the terminator fill the 17 bytes.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  std::string folder = std::string(programDir) + "/" + kNovelSettingsFolder;
  std::string name = FileNameOf(beside);
  // The last six bytes, the length of ".vmcfg", are cut so that the hash comes before the ending.
  name.resize(name.size() - std::string_view(".vmcfg").size());
  std::string kept = folder + "/" + name + "-" + hex + ".vmcfg";
  // The file beside the novel is used when it exists, or when the program folder has no file yet
  // and the novel's folder is writable. Otherwise the file in the program folder is used, and the
  // flag is set.
  if (FileExists(beside) || (!FileExists(kept) && CanWriteInDirectory(DirectoryOf(beside)))) return {beside, false};
  CreateDirectory(folder);
  return {kept, true};
}

}  // namespace vm
