#include "core/program_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/ini_store.h"
#include "test_support/read_only_dir.h"

namespace vm {
namespace {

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
  ProgramPaths p = PathsFor("/opt/vm/");
  EXPECT_EQ(p.configFile, "/opt/vm/Config.ini");
  EXPECT_EQ(p.junkPhraseFile, "/opt/vm/过滤.dll");
  EXPECT_EQ(p.templateDirectory, "/opt/vm/模板");
  EXPECT_EQ(p.defaultTemplate, "/opt/vm/模板/默认/list.htm");
  EXPECT_EQ(p.pageStoreFile, "/opt/vm/模板/Temp.edb");
}

TEST(ProgramPaths, HomeVariableOverridesTheExecutableDirectory) {
  const char* saved = std::getenv("VELMORA_HOME");
  std::string keep = saved ? saved : "";
  setenv("VELMORA_HOME", "/tmp/\xE4\xB9\xA6", 1);  // UTF-8 from the OS
  EXPECT_EQ(ProgramDirectory(), "/tmp/书");          // GB18030 inside
  unsetenv("VELMORA_HOME");
  EXPECT_FALSE(ProgramDirectory().empty());
  EXPECT_NE(ProgramDirectory(), "/tmp/书");
  if (saved) setenv("VELMORA_HOME", keep.c_str(), 1);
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

  test::ReadOnlyDir readOnly({{"书.txt", "第1章\r\n"}, {"有设置.txt", "x"}, {"有设置.vmcfg", "[设定]\r\n"}});
  if (!readOnly.ok()) GTEST_SKIP() << "no read-only folder can be made here";
  std::string locked = readOnly.path() + "/书.txt";
  NovelSettingsLocation kept = NovelSettingsLocationFor(locked, program.path());
  EXPECT_TRUE(kept.inProgramFolder);
  EXPECT_EQ(kept.path.rfind(program.path() + "/小说设置/书-", 0), 0u) << kept.path;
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
