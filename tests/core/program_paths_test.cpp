#include "core/program_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
