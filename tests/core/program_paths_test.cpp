/*
 * Tests how the program finds its files: the settings file named after a novel, the fixed paths
 * under a program folder, the choice of program and scratch folders, the data folder of an
 * installation, the seeding of a user folder from it, and where a novel's settings go when its
 * folder is read-only. The choice functions take a ProgramDirectoryInputs value, so their cases
 * touch neither environment nor disk. The other tests work on real temporary folders, and one sets
 * VELMORA_HOME and then puts it back.
 */
#include "core/program_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "test_support/read_only_dir.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// The extension is matched without regard to case ("TXT", "Txt"), and a name with ".txt" twice
// gets ".vmcfg" twice. A name without ".txt" gets ".vmcfg" appended.
TEST(SettingsFilePathFor, Derivation) {
  struct Case {
    const char *novel, *expected;
  };
  const Case cases[] = {
      {"/书/红楼梦.TXT", "/书/红楼梦.vmcfg"},
      {"/d/a.Txt", "/d/a.vmcfg"},
      {"/d/a.txt.txt", "/d/a.vmcfg.vmcfg"},
      // Every occurrence of the name in the path is replaced.
      {"/d/a.txt/a.txt", "/d/a.vmcfg/a.vmcfg"},
      {"a.txt", "a.vmcfg"},
      // No ".txt": never the novel's own path.
      {"/d/novel", "/d/novel.vmcfg"},
      {"/d/novel.text", "/d/novel.text.vmcfg"},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingsFilePathFor(c.novel), c.expected) << c.novel;
}

TEST(ProgramPaths, DerivedFromTheProgramDirectory) {
  // The trailing slash of "/opt/vm/" is dropped, so no "//" appears. With one argument the scratch
  // folder is the template folder, and the page store lies inside it.
  ProgramPaths p = PathsFor("/opt/vm/");
  EXPECT_EQ(p.configFile, "/opt/vm/Config.ini");
  EXPECT_EQ(p.junkPhraseFile, "/opt/vm/过滤.dll");
  EXPECT_EQ(p.templateDirectory, "/opt/vm/模板");
  EXPECT_EQ(p.defaultTemplate, "/opt/vm/模板/默认/list.htm");
  EXPECT_EQ(p.pageStoreFile, "/opt/vm/模板/Temp.edb");
  EXPECT_EQ(p.scratchDirectory, "/opt/vm/模板");

  // A second argument moves only the scratch folder and the page store, again without its trailing
  // slash; templates stay under the first folder.
  p = PathsFor("/home/u/.config/velmoratxt", "/home/u/.cache/velmoratxt/");
  EXPECT_EQ(p.templateDirectory, "/home/u/.config/velmoratxt/模板");
  EXPECT_EQ(p.scratchDirectory, "/home/u/.cache/velmoratxt");
  EXPECT_EQ(p.pageStoreFile, "/home/u/.cache/velmoratxt/Temp.edb");
}

// The scratch page store stays in a program's own folder and goes to the user's cache folder
// where the settings live in the user's settings folder.
TEST(ChooseScratchDirectory, TemplateFolderOfAProgramFolderElseTheUsersCache) {
  struct Case {
    const char* name;
    ProgramDirectoryInputs in;
    const char* expected;
  };
  // As the case names show, the fields run: VELMORA_HOME, executable folder, writable, installed,
  // XDG_CONFIG_HOME, HOME, XDG_CACHE_HOME. An empty expectation marks a folder of its own; "/c/"
  // gives "/c/velmoratxt", and a relative cache variable falls back to HOME/.cache.
  const Case cases[] = {
      {"VELMORA_HOME: its template folder", {"/tmp/书", "/usr/bin", false, true, "", "/home/u", "/c"}, ""},
      {"writable build folder", {"", "/src/build", true, false, "", "/home/u", "/c"}, ""},
      {"installed", {"", "/usr/bin", true, true, "", "/home/u", "/c/"}, "/c/velmoratxt"},
      {"installed, no XDG_CACHE_HOME", {"", "/usr/bin", false, true, "", "/home/u", ""}, "/home/u/.cache/velmoratxt"},
      {"read-only folder, relative XDG_CACHE_HOME ignored",
       {"", "/opt/vm", false, false, "", "/home/u", "cache"},
       "/home/u/.cache/velmoratxt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseScratchDirectory(c.in), c.expected) << c.name;
}

TEST(ProgramPaths, HomeVariableOverridesTheExecutableDirectory) {
  const char* saved = std::getenv("VELMORA_HOME");
  // The value is copied first, since the pointer from getenv may not survive a change of the
  // environment.
  std::string keep = saved ? saved : "";
  setenv("VELMORA_HOME", "/tmp/\xE4\xB9\xA6", 1);  // UTF-8 from the OS
  EXPECT_EQ(ProgramDirectory(), "/tmp/书");        // GB18030 inside
  // Without the variable the folder comes from the executable's location, so it is neither empty
  // nor the folder set above.
  unsetenv("VELMORA_HOME");
  EXPECT_FALSE(ProgramDirectory().empty());
  EXPECT_NE(ProgramDirectory(), "/tmp/书");
  // Restored only if it had been set, so an unset variable stays unset for later tests.
  if (saved) setenv("VELMORA_HOME", keep.c_str(), 1);
}

TEST(ChooseProgramDirectory, WritableProgramFolderElseTheUsersConfigFolder) {
  struct Case {
    const char* name;
    ProgramDirectoryInputs in;
    const char* expected;
  };
  // VELMORA_HOME wins over everything else. A non-installed folder is used only when writable,
  // while an installed one always gives way to the config folder. A relative XDG_CONFIG_HOME falls
  // back to HOME/.config.
  const Case cases[] = {
      {"VELMORA_HOME first", {"/tmp/书", "/usr/bin", false, true, "/cfg", "/home/u", ""}, "/tmp/书"},
      {"writable build folder", {"", "/src/build", true, false, "/cfg", "/home/u", ""}, "/src/build"},
      {"read-only folder", {"", "/opt/vm", false, false, "/cfg/", "/home/u", ""}, "/cfg/velmoratxt"},
      {"installed, even when writable (root)",
       {"", "/usr/bin", true, true, "", "/root", ""},
       "/root/.config/velmoratxt"},
      {"relative XDG_CONFIG_HOME ignored",
       {"", "/usr/bin", false, true, "cfg", "/home/u", ""},
       "/home/u/.config/velmoratxt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseProgramDirectory(c.in), c.expected) << c.name;
}

// The data folder is share/velmoratxt beside the bin folder's parent; until it exists the result
// is empty.
TEST(InstalledDataDirectory, OnlyBesideAnInstalledBinFolder) {
  test::TempDir root;
  ASSERT_TRUE(CreateDirectory(root.path() + "/bin"));
  EXPECT_EQ(InstalledDataDirectory(root.path() + "/bin"), "");
  ASSERT_TRUE(CreateDirectory(root.path() + "/share"));
  ASSERT_TRUE(CreateDirectory(root.path() + "/share/velmoratxt"));
  EXPECT_EQ(InstalledDataDirectory(root.path() + "/bin"), root.path() + "/share/velmoratxt");
}

TEST(SeedProgramDirectory, AddsWhatIsMissingAndKeepsTheUsersFiles) {
  test::TempDir root;
  const std::string data = root.path() + "/data";
  ASSERT_TRUE(CreateDirectory(data));
  ASSERT_TRUE(CreateDirectory(data + "/模板"));
  ASSERT_TRUE(CreateDirectory(data + "/模板/默认"));
  ASSERT_TRUE(WriteFileAtomically(data + "/模板/默认/list.htm", "template"));
  ASSERT_TRUE(WriteFileAtomically(data + "/过滤.dll", "junk"));
  ASSERT_TRUE(WriteFileAtomically(data + "/Config.ini", "seeded"));

  // SeedProgramDirectory must create the missing "config" and "config/velmoratxt" before copying
  // the template tree, the junk-phrase file and Config.ini.
  const std::string dir = root.path() + "/config/velmoratxt";  // parents missing too
  EXPECT_TRUE(SeedProgramDirectory(dir, data));
  EXPECT_EQ(ReadFileBytes(dir + "/模板/默认/list.htm").value_or(""), "template");
  EXPECT_EQ(ReadFileBytes(dir + "/过滤.dll").value_or(""), "junk");
  EXPECT_EQ(ReadFileBytes(dir + "/Config.ini").value_or(""), "seeded");

  // A second start keeps what the user changed and adds only what went missing.
  ASSERT_TRUE(WriteFileAtomically(dir + "/Config.ini", "mine"));
  ASSERT_TRUE(WriteFileAtomically(dir + "/模板/默认/list.htm", "my template"));
  ASSERT_TRUE(RemoveFile(dir + "/过滤.dll"));
  // Only the removed 过滤.dll is copied again. Afterwards a target beneath the regular file
  // Config.ini cannot be made, so seeding reports false.
  EXPECT_TRUE(SeedProgramDirectory(dir, data));
  EXPECT_EQ(ReadFileBytes(dir + "/Config.ini").value_or(""), "mine");
  EXPECT_EQ(ReadFileBytes(dir + "/模板/默认/list.htm").value_or(""), "my template");
  EXPECT_EQ(ReadFileBytes(dir + "/过滤.dll").value_or(""), "junk");

  // A folder that cannot be made.
  EXPECT_FALSE(SeedProgramDirectory(root.path() + "/data/Config.ini/x", data));
}

}  // namespace
}  // namespace vm

namespace vm {
namespace {

TEST(NovelSettingsLocation, BesideTheNovelUnlessItsFolderCannotBeWritten) {
  test::TempDir program;
  test::TempDir writable;
  std::string novel = writable.path() + "/书.txt";
  NovelSettingsLocation beside = NovelSettingsLocationFor(novel, program.path());
  EXPECT_EQ(beside.path, writable.path() + "/书.vmcfg");
  EXPECT_FALSE(beside.inProgramFolder);

  // Name and content pairs: the novel, a second novel, and a settings file already lying beside
  // that second novel.
  test::ReadOnlyDir readOnly({{"书.txt", "第1章\r\n"}, {"有设置.txt", "x"}, {"有设置.vmcfg", "[设定]\r\n"}});
  if (!readOnly.ok()) GTEST_SKIP() << "no read-only folder can be made here";
  std::string locked = readOnly.path() + "/书.txt";
  NovelSettingsLocation kept = NovelSettingsLocationFor(locked, program.path());
  EXPECT_TRUE(kept.inProgramFolder);
  // rfind at position 0 tests for a prefix: the program folder's 小说设置 folder, then the novel's
  // name and a dash.
  EXPECT_EQ(kept.path.rfind(program.path() + "/小说设置/书-", 0), 0u) << kept.path;
  // Writing creates the file, and the next lookup must return this same path rather than a new
  // one.
  EXPECT_TRUE(WriteSetting(kept.path, "设定", "阅读位置", "3"));
  EXPECT_EQ(NovelSettingsLocationFor(locked, program.path()).path, kept.path);  // found again
  // Two novels of one name in different folders keep apart.
  EXPECT_NE(NovelSettingsLocationFor(locked, program.path()).path,
            NovelSettingsLocationFor(readOnly.path() + "/sub/书.txt", program.path()).path);
  // Settings that lie beside a novel are read from there, even in a read-only folder.
  EXPECT_EQ(NovelSettingsLocationFor(readOnly.path() + "/有设置.txt", program.path()).path,
            readOnly.path() + "/有设置.vmcfg");
}

}  // namespace
}  // namespace vm
