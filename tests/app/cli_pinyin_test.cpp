// Runs velmoratxt-cli pinyin, voices and speak as a user's script would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/encoding.h"
#include "core/file_system.h"
#include "dialogs/voice_page.h"
#include "pinyin/speech_engine.h"
#include "test_support/cli_run.h"
#include "test_support/temp_dir.h"

namespace vm {
namespace {

// UTF-8 text, as a terminal hands it over (plain literals are GB18030 in this program).
std::string U(std::u8string_view text) { return std::string(text.begin(), text.end()); }

using test::CliRun;

class CliSpeechTest : public ::testing::Test {
 protected:
  test::TempDir dir_;

  CliRun Cli(const std::vector<std::string>& args) { return test::RunCli(args, dir_.path()); }
};

// The texts below are UTF-8, as on a terminal.
TEST_F(CliSpeechTest, PinyinPrintsOneCellALineWithEscapes) {
  CliRun run = Cli({"pinyin", U(u8"中a\r\n绿。")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, U(u8"zhong\t中\n\tａ\n\t\\r\\n\nlu\t绿\n\t。\n"));
  EXPECT_EQ(run.err, "");
}

TEST_F(CliSpeechTest, PinyinReadsWordsTraditionalCharactersAndTones) {
  CliRun run = Cli({"pinyin", U(u8"银行長")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, U(u8"yin\t银\nhang\t行\nzhang\t長\n"));
  run = Cli({"pinyin", "--tones", U(u8"重新")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, U(u8"chóng\t重\nxīn\t新\n"));
  run = Cli({"pinyin", U(u8"重新"), "--tone"});
  EXPECT_EQ(run.status, 2);
}

TEST_F(CliSpeechTest, PinyinReportsTheLimitAndEmptyTextOnStderr) {
  std::string text;
  for (int i = 0; i < 256; ++i) text += U(u8"字");
  CliRun run = Cli({"pinyin", text});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 255);
  EXPECT_EQ(run.err, U(u8"程序限制最多显示255全角字符！\n"));

  run = Cli({"pinyin", ""});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, U(u8"无内容\n"));
}

TEST_F(CliSpeechTest, VoicesAndSpeakIntoAWaveFile) {
  CliRun voices = Cli({"voices"});
  EXPECT_EQ(voices.status, 0) << voices.err;
  EXPECT_NE(voices.out.find("Chinese (Mandarin"), std::string::npos);
  // The list a script sees is the voice page's, in its order: the Mandarin voice first, then
  // the other Chinese voices (the synthesiser itself lists them by language code).
  SpeechEngine engine(SpeechOutput::Memory);
  ASSERT_TRUE(engine.IsAvailable());
  VoicePage page(engine, dir_.path() + "/Config.ini");
  std::string pageList;
  for (const std::string& item : page.Show().items) pageList += GbToUtf8(item) + "\n";
  EXPECT_EQ(voices.out, pageList);
  EXPECT_EQ(voices.out.rfind("Chinese (Mandarin", 0), 0u) << voices.out.substr(0, 200);

  const std::string wav = dir_.path() + "/out.wav";
  CliRun speak = Cli(
      {"speak", U(u8"中文"), "--wav", wav, "--voice", "Microsoft Simplified Chinese", "--rate", "2", "--volume", "80"});
  EXPECT_EQ(speak.status, 0) << speak.err;
  std::string bytes = ReadFileBytes(wav).value_or("");
  ASSERT_GT(bytes.size(), 44u + 10000u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");

  const std::vector<std::string> bad[] = {
      {"speak", U(u8"中文"), "--wav", wav, "--voice", "No such voice"},
      {"speak", U(u8"中文"), "--wav", wav, "--rate", "11"},
      {"speak", U(u8"中文")},
      {"speak", "--wav", wav},
  };
  for (const auto& args : bad) EXPECT_EQ(Cli(args).status, 2) << args.back();
}

// A chapter read aloud from the command line: its sentences in order, each as `speak TEXT`
// would say it, in one file (the heading line first).
TEST_F(CliSpeechTest, SpeakItemSaysTheChapterSentenceBySentence) {
  const std::string novel = dir_.path() + "/novel.txt";
  ASSERT_TRUE(WriteFileAtomically(novel, "第一章 风起\r\n青萍之末。\r\n第二章 云涌\r\n山雨欲来。风满楼！\r\n"));
  const std::string wav = dir_.path() + "/item.wav";
  CliRun run = Cli({"speak", novel, "--item", "2", "--wav", wav, "--rate", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string item = ReadFileBytes(wav).value_or("");
  ASSERT_GT(item.size(), 44u);

  std::string pieces;
  for (const std::string& sentence : {U(u8"第二章 云涌"), U(u8"山雨欲来。"), U(u8"风满楼！")}) {
    const std::string one = dir_.path() + "/one.wav";
    ASSERT_EQ(Cli({"speak", sentence, "--wav", one, "--rate", "3"}).status, 0);
    pieces += ReadFileBytes(one).value_or("").substr(44);
  }
  // The synthesiser carries a little state from one text to the next within a process, so
  // the samples are not byte for byte those of separate runs; their length is within 2%.
  EXPECT_NEAR(static_cast<double>(item.size() - 44), static_cast<double>(pieces.size()),
              static_cast<double>(pieces.size()) / 50);

  // toc's options split the novel as toc does: by size, item 1 is the whole novel.
  run = Cli({"speak", novel, "--item", "1", "--wav", wav, "--method", U(u8"按字数分")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GT(ReadFileBytes(wav).value_or("").size(), item.size());

  EXPECT_EQ(Cli({"speak", novel, "--item", "9", "--wav", wav}).status, 2);
  EXPECT_EQ(Cli({"speak", novel, "--item", "1"}).status, 2);
  EXPECT_EQ(Cli({"speak", novel, "--item", "1", "--wav", wav, "--rate", "12"}).status, 2);
  EXPECT_EQ(Cli({"speak", dir_.path() + "/missing.txt", "--item", "1", "--wav", wav}).status, 1);
}

}  // namespace
}  // namespace vm
