/*
 * Checks the startup pieces of the main window. It checks the built-in default template byte by
 * byte, and how InstallTemplate picks, writes or leaves alone the display template named in the
 * config file. It also checks how the conversion setting sets the first menu marks and status
 * texts, the start page address, command-line parsing, and which temporary files are deleted from
 * the template directory. Each TemplateInstallTest case gets a fresh temporary directory, the
 * program paths inside it, and an empty ProgramState that InstallTemplate fills in.
 */
#include "window/main_window_lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/default_template.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"

namespace vm {
namespace {

TEST(DefaultTemplate, IsFiftySixGbkLinesEndingInCrLf) {
  const std::string& t = DefaultTemplateText();
  EXPECT_EQ(t.size(), 1285u);
  std::vector<std::string> lines = TextSplit(t, "\r\n");
  ASSERT_EQ(lines.size(), 56u);
  EXPECT_EQ(t.substr(t.size() - 9), "</html>\r\n");
  // The first line feed comes right after a carriage return, so the text does not use bare LF line
  // ends.
  EXPECT_EQ(t.find('\n'), t.find("\r\n") + 1);
  // After splitting on CRLF no piece keeps a stray CR or LF, so every line break in the text is a
  // full CRLF pair.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  // The GBK text is written as byte escapes, so the comparison does not depend on the encoding of
  // this source file.
  EXPECT_EQ(lines[2], "<!-Velmora\xC8\xED\xBC\xFE\xC4\xAC\xC8\xCF\xCF\xD4\xCA\xBE\xD1\xF9\xCA\xBD>");
  EXPECT_EQ(lines[3], "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />");
  EXPECT_EQ(lines[8], "\tcolor: #000000;");
  EXPECT_EQ(lines[51],
            "<div align=\"center\"><div align=\"left\" id=\"BookName\">"
            "\xB1\xEA\xCC\xE2\xD4\xD8\xC8\xEB\xD6\xD0...</div>");
  EXPECT_EQ(lines[52], "<div align=\"left\" id=\"BookContent\">\xC4\xDA\xC8\xDD\xD4\xD8\xC8\xEB\xD6\xD0...</div>");
  // The test searches with find instead of comparing the whole line, so the line may hold more
  // text around the two links and the ten &nbsp; between them.
  EXPECT_NE(lines[53].find("<a href=\"?GotoPrio\">\xC9\xCF\xD2\xBB\xD2\xB3</a>" + TextRepeat(10, "&nbsp;") +
                           "<a href=\"?GotoNext\">\xCF\xC2\xD2\xBB\xD2\xB3</a>"),
            std::string::npos);
  int tabbed = 0;
  for (const std::string& line : lines) tabbed += !line.empty() && line[0] == '\t';
  EXPECT_EQ(tabbed, 25);
}

class TemplateInstallTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // This works only because dir_ is declared before paths_, and members are set up in declaration
  // order.
  ProgramPaths paths_ = PathsFor(dir_.path());
  ProgramState program_;
  // A missing file reads as "<missing>", so it can never compare equal to the template text.
  std::string DefaultContent() { return ReadFileBytes(paths_.defaultTemplate).value_or("<missing>"); }
};

TEST_F(TemplateInstallTest, AFreshStartWritesTheDefault) {
  InstallTemplate(program_, paths_);
  EXPECT_EQ(program_.templateFile, paths_.defaultTemplate);
  EXPECT_EQ(program_.templateDir, paths_.templateDirectory + "/默认");
  EXPECT_EQ(DefaultContent(), DefaultTemplateText());
}

TEST_F(TemplateInstallTest, TheDefaultIsRewrittenAtEveryStart) {
  InstallTemplate(program_, paths_);
  WriteFileAtomically(paths_.defaultTemplate, "edited");
  // Named with other letter case and blanks around it, it is still the default.
  WriteSetting(paths_.configFile, "程序", "显示模板", "\"  " + TextToUpper(paths_.defaultTemplate) + " \"");
  // The edited file and the odd spelling of the default path in the setting both come back to the
  // pristine default.
  InstallTemplate(program_, paths_);
  EXPECT_EQ(DefaultContent(), DefaultTemplateText());
  EXPECT_EQ(program_.templateFile, paths_.defaultTemplate);
}

TEST_F(TemplateInstallTest, AnotherTemplateIsUsedAndNeverTouched) {
  std::string other = paths_.templateDirectory + "/Dark/List.htm";
  CreateDirectory(paths_.templateDirectory);
  CreateDirectory(paths_.templateDirectory + "/Dark");
  WriteFileAtomically(other, "mine");
  WriteSetting(paths_.configFile, "程序", "显示模板", other);
  InstallTemplate(program_, paths_);
  EXPECT_EQ(program_.templateFile, other);  // letter case kept: the path must still work
  EXPECT_EQ(program_.templateDir, paths_.templateDirectory + "/Dark");
  EXPECT_EQ(ReadFileBytes(other).value_or(""), "mine");
  // Choosing another template means the default file is not written at all.
  EXPECT_FALSE(FileExists(paths_.defaultTemplate));
}

// A program folder that cannot be written: the install says so (the session names the
// folder), instead of leaving the engine's "Error opening file" as the page.
TEST_F(TemplateInstallTest, AnUnwritableProgramFolderIsSaid) {
  // A file where the template's folder belongs makes every write there fail, as a full
  // disk does (a mode would not stop a test run as root).
  ASSERT_TRUE(CreateDirectory(paths_.templateDirectory));
  ASSERT_TRUE(WriteFileAtomically(paths_.templateDirectory + "/默认", "x"));
  // The install reports failure through its return value, and the message names the blocked
  // folder.
  EXPECT_FALSE(InstallTemplate(program_, paths_));
  EXPECT_NE(TemplateNotWrittenMessage(paths_).find(paths_.templateDirectory + "/默认"), std::string::npos);
  // Once it can be written again, the template is in place.
  ASSERT_TRUE(RemoveFile(paths_.templateDirectory + "/默认"));
  EXPECT_TRUE(InstallTemplate(program_, paths_));
}

// The setting names a file that does not exist, so the install falls back to the default and
// writes it.
TEST_F(TemplateInstallTest, AMissingTemplateFallsBackToTheDefault) {
  WriteSetting(paths_.configFile, "程序", "显示模板", dir_.path() + "/模板/gone/list.htm");
  InstallTemplate(program_, paths_);
  EXPECT_EQ(program_.templateFile, paths_.defaultTemplate);
  EXPECT_EQ(DefaultContent(), DefaultTemplateText());
}

TEST(InitialWindowState, StatusTextsAndConversionMarks) {
  test::TempDir dir;
  std::string config = dir.path() + "/Config.ini";
  struct Case {
    const char* stored;  // nullptr: key missing
    bool unchanged, simplified, traditional;
  };
  // The case with the key missing must stay first, because later cases write the key and nothing
  // removes it. The unrecognised last value falls back like a missing key.
  const Case cases[] = {{nullptr, true, false, false},
                        {"不变化", true, false, false},
                        {"始终简体", false, true, false},
                        {"始终繁体", false, false, true},
                        {"乱写", true, false, false}};
  for (const Case& c : cases) {
    if (c.stored) WriteSetting(config, "程序", "简繁", c.stored);
    MainWindowModel m;
    // Both marks start set, so the checks prove that SetInitialWindowState clears them instead of
    // leaving default values.
    m.marks.conversionSimplified = m.marks.conversionTraditional = true;
    SetInitialWindowState(m, config, c.simplified);
    EXPECT_EQ(m.marks.conversionUnchanged, c.unchanged) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(m.marks.conversionSimplified, c.simplified);
    EXPECT_EQ(m.marks.conversionTraditional, c.traditional);
    EXPECT_EQ(m.marks.contextMenuEntry, c.simplified);
    // The six status panes are reset to the same texts whatever the setting holds.
    EXPECT_EQ(m.statusPanes, (std::array<std::string, 6>{"小说名：", "字数：0", "进度：0.00%", "", "Line:0", "Num:0"}));
  }
}

TEST(StartPage, IsTheSiteHomeWithTheVersion) {
  std::string a = StartPageAddress();
  EXPECT_EQ(a.substr(a.size() - 23), "/View/Home.asp?Ver=4012");
  // rfind with start position 0 is a starts-with test: the address begins with kProductSite.
  EXPECT_EQ(a.rfind(kProductSite, 0), 0u);
}

TEST(CommandLine, JoinsTrimsAndRecognisesDebug) {
  struct Case {
    std::vector<std::string> args;
    bool debug;
    const char* path;
  };
  // The cases show that only an exact "Debug" as the first argument turns on debug mode and drops
  // the rest. Other arguments are joined with single blanks, empty ones are dropped, and a leading
  // ideographic space is trimmed.
  const Case cases[] = {
      {{}, false, ""},
      {{"Debug"}, true, ""},
      {{"Debug", "/a.txt"}, true, ""},
      {{"debug"}, false, "debug"},
      {{"/home/u/my", "novel.txt"}, false, "/home/u/my novel.txt"},  // two blanks arrive as two pieces
      {{"/a b.txt"}, false, "/a b.txt"},
      {{"", "/x.txt", ""}, false, "/x.txt"},
      {{"　/书.txt"}, false, "/书.txt"},
  };
  for (const Case& c : cases) {
    CommandLineAction a = ParseCommandLine(c.args);
    EXPECT_EQ(a.debugMode, c.debug) << c.path;
    EXPECT_EQ(a.novelPath, c.path);
  }
}

// Only Temp.edb, Temp.edb-journal and Temp.x go. The cases show that "Temp" with no dot, the
// lower-case "temp.edb", and files inside subfolders (even one named Temp.dir) are kept.
TEST(TempFiles, OnlyTempFilesDirectlyInTheTemplateDirectoryGo) {
  test::TempDir dir;
  std::string t = dir.path() + "/模板";
  CreateDirectory(t);
  CreateDirectory(t + "/默认");
  CreateDirectory(t + "/Temp.dir");
  for (const char* name : {"Temp.edb", "Temp.edb-journal", "Temp.x", "css.css", "Temp", "temp.edb"})
    WriteFileAtomically(t + "/" + name, "x");
  WriteFileAtomically(t + "/默认/Temp.edb", "x");
  WriteFileAtomically(t + "/Temp.dir/Temp.edb", "x");
  test::HookPump pump;
  DeleteTempFiles(t, pump);
  // The pump is expected once per deleted file: three here.
  EXPECT_EQ(pump.calls, 3);
  for (const char* gone : {"Temp.edb", "Temp.edb-journal", "Temp.x"}) EXPECT_FALSE(FileExists(t + "/" + gone));
  for (const char* kept : {"css.css", "Temp", "temp.edb", "默认/Temp.edb", "Temp.dir/Temp.edb"})
    EXPECT_TRUE(FileExists(t + "/" + kept)) << kept;
}

}  // namespace
}  // namespace vm
