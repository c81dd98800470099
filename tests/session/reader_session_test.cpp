#include "session/reader_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "core/default_template.h"
#include "core/encoding.h"
#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/settings_write_behind.h"
#include "dialogs/first_open_dialog.h"
#include "pagination/page_store.h"
#include "test_support/read_only_dir.h"
#include "test_support/temp_dir.h"
#include "test_support/window_fakes.h"
#include "window/main_window_lifecycle.h"

namespace vm {
namespace {

class FakeTreeBuilder final : public NovelTreeBuilder {
 public:
  TreeBuildOutcome BuildTree(std::string_view, const NovelSettings& settings, EventPump& pump) override {
    methods.push_back(settings.method);
    if (build) return build(settings, pump);
    return TreeBuildOutcome::Built;
  }
  std::function<TreeBuildOutcome(const NovelSettings&, EventPump&)> build;
  std::vector<std::string> methods;
};

class ReaderSessionTest : public ::testing::Test {
 protected:
  ReaderSessionTest() {
    state_.paths = PathsFor(dir_.path());
    CreateDirectory(state_.paths.templateDirectory);
  }

  ReaderSession& Session() {
    if (!session_)
      session_ = std::make_unique<ReaderSession>(
          state_, tree_, builder_, SessionPorts{view_, prompt_, dialogs_, loading_, exit_, pump_, page_, captions_},
          hooks_);
    return *session_;
  }
  // A novel; `known` gives it a NovelSettingsFile with that method.
  std::string Novel(const std::string& name, const std::string& bytes, const char* knownMethod = nullptr) {
    std::string path = dir_.path() + "/" + name;
    WriteFileAtomically(path, bytes);
    if (knownMethod) WriteSetting(SettingsFilePathFor(path), "设定", "分页方式", knownMethod);
    return path;
  }
  // The builder adds `count` chapters under "正文", letting events run after each.
  void BuildChapters(const std::string& prefix, int count) {
    builder_.build = [this, prefix, count](const NovelSettings&, EventPump& pump) {
      int root = tree_.AddRoot("正文");
      for (int i = 1; i <= count; ++i) {
        tree_.AddChild(root, prefix + std::to_string(i));
        if (!pump.LetEventsRun()) return TreeBuildOutcome::Cancelled;
      }
      return TreeBuildOutcome::Built;
    };
  }
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> v;
    for (int i = 0; i < tree_.Count(); ++i) v.emplace_back(tree_.Text(i));
    return v;
  }

  test::TempDir dir_;
  ReaderState state_;
  ChapterTree tree_;
  FakeTreeBuilder builder_;
  test::RecordingView view_;
  test::QueuedPrompt prompt_;
  test::FakeDialogs dialogs_;
  test::FakeLoadingWindow loading_;
  test::FakeExit exit_;
  test::HookPump pump_;
  test::RecordingPageView page_;
  test::FakeCaptions captions_;
  SessionHooks hooks_;
  std::unique_ptr<ReaderSession> session_;
};

TEST_F(ReaderSessionTest, AKnownNovelLoadsWithItsStoredMethod) {
  int refreshed = 0;
  hooks_.refreshBookmarkMenu = [&] { ++refreshed; };
  std::string path = Novel("《书名》-作者.txt", "abc", "按字数分");
  tree_.AddRoot("旧");
  BuildChapters("第", 2);
  Session().OpenNovel(path);

  EXPECT_EQ(dialogs_.firstOpenShown, 0);
  EXPECT_EQ(builder_.methods, std::vector<std::string>{"按字数分"});
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第1", "第2"}));
  EXPECT_EQ(state_.novelText, "abc");
  EXPECT_EQ(state_.program.novelName, "书名");
  EXPECT_EQ(state_.novelSettingsPath, dir_.path() + "/《书名》-作者.vmcfg");
  const MainWindowModel& m = view_.last;
  EXPECT_EQ(m.statusPanes[0], "小说名：书名");
  EXPECT_EQ(m.statusPanes[1], "字数：1  GBK");
  EXPECT_EQ(m.caption, "书名 - VelmoraTXT小说阅读器 v4.012");
  EXPECT_TRUE(m.menus.bookmarkMenuEnabled);
  EXPECT_TRUE(m.menus.bookmarkManageEnabled);
  EXPECT_TRUE(m.menus.findEnabled);
  EXPECT_EQ(m.recentSlots[0].caption, path);
  EXPECT_TRUE(m.recentSlots[0].visible);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史1"), path);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(loading_.shows, 0);
}

TEST_F(ReaderSessionTest, HeadingsAreViewsIntoTheOpenTextAndLeaveBeforeItDoes) {
  // The builder keeps each heading as the first line of the text (read with CR LF line ends).
  builder_.build = [this](const NovelSettings&, EventPump&) {
    std::string_view text = state_.novelText;
    tree_.AddChild(tree_.AddRoot("正文"), text.substr(0, text.find('\r')));
    return TreeBuildOutcome::Built;
  };
  // When the next novel's text takes the place of the open one, no item may still point into it.
  std::string_view oldText;
  bool pointsIntoOldText = false;
  hooks_.novelReplaced = [&] {
    for (int i = 0; i < tree_.Count(); ++i) {
      const char* at = tree_.Text(i).data();
      pointsIntoOldText |= at >= oldText.data() && at < oldText.data() + oldText.size();
    }
  };
  const std::string body(200, 'x');  // texts on the heap, not in the string itself
  Session().OpenNovel(Novel("甲.txt", "第1章 甲\n" + body, "直接分页"));
  ASSERT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第1章 甲"}));
  EXPECT_EQ(tree_.Text(1).data(), state_.novelText.data());  // not a copy

  oldText = state_.novelText;
  Session().OpenNovel(Novel("乙.txt", "第1章 乙\n" + body, "直接分页"));
  EXPECT_FALSE(pointsIntoOldText);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第1章 乙"}));
}

TEST_F(ReaderSessionTest, CancellingTheFirstOpenDialogStopsTheLoad) {
  std::string known = Novel("known.txt", "x", "直接分页");
  BuildChapters("旧", 1);
  Session().OpenNovel(known);
  ASSERT_TRUE(view_.last.menus.bookmarkMenuEnabled);

  // A confirmed earlier dialog must not make this one count as confirmed.
  state_.program.firstOpenConfirmed = 1;
  std::string fresh = Novel("new.txt", "abcd");
  builder_.methods.clear();
  Session().OpenNovel(fresh);

  EXPECT_EQ(dialogs_.firstOpenShown, 1);
  EXPECT_EQ(dialogs_.target.novelName, "new");
  EXPECT_EQ(dialogs_.target.settingsPath, dir_.path() + "/new.vmcfg");
  EXPECT_TRUE(builder_.methods.empty());
  // The open novel stays exactly as it was: tree, menus, texts, caption and settings path.
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "旧1"}));
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_TRUE(view_.last.menus.bookmarkManageEnabled);
  EXPECT_EQ(view_.last.statusPanes[0], "小说名：known");
  EXPECT_EQ(view_.last.statusPanes[1], "字数：0  GBK");
  EXPECT_EQ(view_.last.caption, "known - VelmoraTXT小说阅读器 v4.012");
  EXPECT_EQ(state_.novelText, "x");
  EXPECT_EQ(state_.program.novelName, "known");
  EXPECT_EQ(state_.novelSettingsPath, SettingsFilePathFor(known));
  EXPECT_EQ(view_.last.recentSlots[0].caption, known);  // not pushed
  EXPECT_FALSE(FileExists(dir_.path() + "/new.vmcfg"));
}

TEST_F(ReaderSessionTest, AConfirmedFirstOpenDialogLetsTheLoadGoOn) {
  dialogs_.onFirstOpen = [this] {
    WriteSetting(dialogs_.target.settingsPath, "设定", "分页方式", "支持分卷");
    state_.program.firstOpenConfirmed = 1;
  };
  Session().OpenNovel(Novel("new.txt", "abcd"));
  EXPECT_EQ(dialogs_.firstOpenShown, 1);
  EXPECT_EQ(builder_.methods, std::vector<std::string>{"支持分卷"});
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
}

// Without volume headings the novel opens with its chapters, and the stored method says so.
TEST_F(ReaderSessionTest, NoVolumeHeadingOpensTheChaptersAndStoresTheirMethod) {
  builder_.build = [this](const NovelSettings&, EventPump&) {
    loading_.CloseLoadingWindow();  // the failure prompt closes it
    tree_.AddChild(tree_.AddRoot("正文"), "第1章 甲", 1);
    return TreeBuildOutcome::SplitWithoutVolumes;
  };
  Session().OpenNovel(Novel("v.txt", std::string(1048577, 'a'), "支持分卷"));
  EXPECT_EQ(loading_.shows, 1);
  EXPECT_FALSE(loading_.shown);
  EXPECT_EQ(tree_.Count(), 2);
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_TRUE(view_.last.menus.findEnabled);
  EXPECT_EQ(ReadSetting(state_.novelSettingsPath, "设定", "分页方式"), "直接分页");
  EXPECT_EQ(view_.last.recentSlots[0].caption, dir_.path() + "/v.txt");
}

TEST_F(ReaderSessionTest, NoChapterHeadingStillCompletesTheLoad) {
  builder_.build = [this](const NovelSettings&, EventPump&) {
    tree_.AddRoot("正文");
    return TreeBuildOutcome::Built;
  };
  Session().OpenNovel(Novel("c.txt", "x", "直接分页"));
  EXPECT_EQ(TreeTexts(), std::vector<std::string>{"正文"});
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_EQ(view_.last.statusPanes[1], "字数：0  GBK");
}

// The reaction ends the program, but takes out only the bad value: the ConfigFile with the
// recent list, fonts and colours stays, and the novel opens with the default next time.
TEST_F(ReaderSessionTest, ATamperedMethodIsRemovedWhereItStandsAndEndsTheProgram) {
  WriteSetting(state_.paths.configFile, "程序", "简繁", "不变化");
  std::string path = Novel("t.txt", "abc", "分页乱写");
  WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "书");
  Session().OpenNovel(path);

  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "程序配置文件被非法修改，程序将自动关闭并调用默认选项！");
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "简繁"), "不变化");
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(path), "设定", "分页方式", "<gone>"), "<gone>");
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(path), "设定", "小说名称"), "书");
  EXPECT_EQ(exit_.calls, 1);
  EXPECT_EQ(exit_.code, 0);
  EXPECT_TRUE(builder_.methods.empty());
  EXPECT_FALSE(view_.last.menus.bookmarkMenuEnabled);

  // Nothing runs after the end was asked for.
  Session().OpenNovel(Novel("other.txt", "x", "直接分页"));
  EXPECT_TRUE(builder_.methods.empty());
}

TEST_F(ReaderSessionTest, TheLoadingWindowShowsAboveOneMebibyte) {
  struct Case {
    size_t size;
    bool debug;
    int shows;
  };
  for (const Case& c : {Case{1048576, false, 0}, Case{1048577, false, 1}, Case{1048577, true, 1}}) {
    loading_ = {};
    bool shownWhileBuilding = false;
    builder_.build = [&](const NovelSettings&, EventPump&) {
      shownWhileBuilding = loading_.shown;
      return TreeBuildOutcome::Built;
    };
    session_.reset();
    Session();
    if (c.debug) {
      ASSERT_TRUE(Session().Start(1, {"Debug"}));
    }
    Session().OpenNovel(Novel("big.txt", std::string(c.size, 'a'), "直接分页"));
    EXPECT_EQ(loading_.shows, c.shows) << c.size;
    EXPECT_EQ(shownWhileBuilding, c.shows == 1);
    EXPECT_EQ(loading_.titleBarButtons, c.debug);
    EXPECT_FALSE(loading_.shown);
  }
}

// A UTF-8 novel is read as its GB18030 text; "编码" reads it again in the chosen encoding,
// which its settings file keeps, and "自动" forgets the choice.
TEST_F(ReaderSessionTest, NovelsInOtherEncodingsAreConvertedAndTheChoiceIsKept) {
  int landings = 0;
  hooks_.novelOpened = [&] { ++landings; };
  const std::string gb = "第一章 开始\r\n正文";
  std::string path = Novel("u.txt", GbToUtf8(gb), "直接分页");
  Session().OpenNovel(path);
  EXPECT_EQ(state_.novelText, gb);
  EXPECT_EQ(view_.last.statusPanes[1], "字数：8  UTF-8");
  EXPECT_EQ(view_.last.encodingChoice, EncodingChoice::Auto);
  EXPECT_EQ(landings, 1);

  Session().ReopenWithEncoding(EncodingChoice::Gbk);
  EXPECT_EQ(state_.novelText, GbToUtf8(gb));
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(path), "设定", "文本编码"), "gbk");
  EXPECT_EQ(view_.last.encodingChoice, EncodingChoice::Gbk);
  EXPECT_NE(view_.last.statusPanes[1].find("GBK("), std::string::npos) << "many invalid characters are reported";
  EXPECT_EQ(landings, 2);

  // The choice holds for the next opening too.
  Session().OpenNovel(path);
  EXPECT_EQ(state_.novelText, GbToUtf8(gb));
  Session().ReopenWithEncoding(EncodingChoice::Auto);
  EXPECT_EQ(state_.novelText, gb);
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(path), "设定", "文本编码"), "");
  EXPECT_EQ(view_.last.encodingChoice, EncodingChoice::Auto);
}

// A novel met for the first time is analysed, in its own encoding, before the dialog shows.
TEST_F(ReaderSessionTest, TheFirstOpenDialogGetsTheHeadingSuggestion) {
  Session().OpenNovel(
      Novel("s.txt", GbToUtf8("卷一 上\r\n第一回 甲\r\n文\r\n第二回 乙\r\n文\r\n卷二 下\r\n第三回 丙\r\n文\r\n")));
  ASSERT_EQ(dialogs_.firstOpenShown, 1);
  EXPECT_EQ(dialogs_.target.suggestedMethod, "支持分卷");
  EXPECT_NE(dialogs_.target.suggestedPageExpression.find("回"), std::string::npos);
  EXPECT_EQ(dialogs_.target.suggestionSummary, "找到 3 个章节标题，2 个分卷");
}

// A zero byte stands for nothing: the text goes on after it.
TEST_F(ReaderSessionTest, AZeroByteHidesNothingAfterIt) {
  std::string bytes(100, 'a');
  bytes += '\0';
  bytes += "tail";
  Session().OpenNovel(Novel("z.txt", bytes, "直接分页"));
  EXPECT_EQ(state_.novelText, std::string(100, 'a') + "tail");
  EXPECT_EQ(view_.last.statusPanes[1], "字数：52  GBK");
}

TEST_F(ReaderSessionTest, AProgramWideTamperedMethodIsSetBackToChapters) {
  WriteSetting(state_.paths.configFile, "程序", "分页方式", "坏");
  WriteSetting(state_.paths.configFile, "历史", "历史2", "/some/novel.txt");
  std::string path = Novel("t.txt", "abc");
  WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "书");  // known, without a method of its own
  Session().OpenNovel(path);
  EXPECT_EQ(exit_.calls, 1);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "分页方式"), "直接分页");
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史2"), "/some/novel.txt");
}

// Files that are no novel are named as such, and nothing of the open novel changes.
TEST_F(ReaderSessionTest, UnreadableEmptyAndBinaryFilesAreRefusedWithTheirReason) {
  std::string known = Novel("known.txt", "x", "直接分页");
  BuildChapters("旧", 1);
  Session().OpenNovel(known);
  builder_.methods.clear();
  std::string program(4096, '\0');
  for (size_t i = 0; i < program.size(); i += 3) program[i] = static_cast<char>(i % 251);
  const std::pair<std::string, const char*> cases[] = {
      {dir_.path() + "/missing.txt", "无法读取文件"},
      {Novel("empty.txt", ""), "文件是空的"},
      {Novel("program.txt",
             "\x7f"
             "ELF\x02\x01\x01" +
                 program),
       "这不是文本文件"},
  };
  for (const auto& [path, reason] : cases) {
    prompt_.shown.clear();
    Session().OpenNovel(path);
    ASSERT_EQ(prompt_.shown.size(), 1u) << path;
    EXPECT_EQ(prompt_.shown[0].text.rfind(reason, 0), 0u) << prompt_.shown[0].text;
    EXPECT_NE(prompt_.shown[0].text.find(path), std::string::npos);
    EXPECT_EQ(prompt_.shown[0].title, "错误");
    EXPECT_EQ(dialogs_.firstOpenShown, 0);
    EXPECT_FALSE(FileExists(SettingsFilePathFor(path)));
    EXPECT_EQ(state_.novelText, "x");
    EXPECT_EQ(view_.last.caption, "known - VelmoraTXT小说阅读器 v4.012");
    EXPECT_EQ(view_.last.recentSlots[0].caption, known);
  }
  EXPECT_TRUE(builder_.methods.empty());
}

TEST_F(ReaderSessionTest, ANovelOfTwoGibibytesOrMoreIsRefusedBeforeItIsRead) {
  std::string known = Novel("known.txt", "x", "直接分页");
  BuildChapters("旧", 1);
  Session().OpenNovel(known);
  builder_.methods.clear();
  std::string huge = Novel("huge.txt", "第1章 甲\r\n", "直接分页");
  ASSERT_EQ(truncate(huge.c_str(), int64_t{1} << 31), 0);  // sparse: 2 GiB, no disk space
  prompt_.shown.clear();
  Session().OpenNovel(huge);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "文件太大（2GB以上），无法作为小说打开：\r\n" + huge);
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(state_.novelText, "x");
  EXPECT_EQ(view_.last.recentSlots[0].caption, known);
  EXPECT_TRUE(builder_.methods.empty());
}

// A path with a line break opens, but cannot go into the ConfigFile: the recent list stays
// as it was (also on file) and the reader is told why.
TEST_F(ReaderSessionTest, ANovelWhosePathCannotBeStoredIsNotListedAndTheReaderIsTold) {
  std::string known = Novel("known.txt", "x", "直接分页");
  BuildChapters("第", 1);
  Session().OpenNovel(known);
  const std::string before = ReadFileBytes(state_.paths.configFile).value_or("");
  std::string odd = Novel("a\n[历史]\n历史2=forged.txt", "y", "直接分页");
  prompt_.shown.clear();
  Session().OpenNovel(odd);
  EXPECT_EQ(state_.novelText, "y");
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text.rfind("文件路径中含有换行符", 0), 0u) << prompt_.shown[0].text;
  EXPECT_EQ(view_.last.recentSlots[0].caption, known);
  EXPECT_FALSE(view_.last.recentSlots[1].visible);
  EXPECT_EQ(ReadFileBytes(state_.paths.configFile).value_or(""), before);
}

// A novel on a read-only medium keeps its first-open choices in the program's folder, finds
// them there next time, and the status bar says once where they are.
TEST_F(ReaderSessionTest, ANovelInAFolderThatCannotBeWrittenKeepsItsSettingsInTheProgramFolder) {
  test::ReadOnlyDir folder(std::map<std::string, std::string>{{"书.txt", "第1章 起\r\n正文。\r\n"}});
  if (!folder.ok()) GTEST_SKIP() << "no read-only folder can be made here";
  std::string novel = folder.path() + "/书.txt";
  dialogs_.onFirstOpen = [this] {
    EXPECT_TRUE(WriteSetting(dialogs_.target.settingsPath, "设定", "分页方式", "按字数分"));
    state_.program.firstOpenConfirmed = 1;
  };
  Session().OpenNovel(novel);
  ASSERT_EQ(dialogs_.firstOpenShown, 1);
  std::string kept = dialogs_.target.settingsPath;
  EXPECT_EQ(kept.rfind(state_.paths.programDir + "/小说设置/", 0), 0u) << kept;
  EXPECT_EQ(state_.novelSettingsPath, kept);
  EXPECT_EQ(view_.last.statusPanes[0], SettingsKeptElsewhereText(kept));
  EXPECT_EQ(builder_.methods, std::vector<std::string>{"按字数分"});

  Session().OpenNovel(novel);
  EXPECT_EQ(dialogs_.firstOpenShown, 1);  // known now
  EXPECT_EQ(builder_.methods, (std::vector<std::string>{"按字数分", "按字数分"}));
}

TEST_F(ReaderSessionTest, AnEmptyPathIsNeverOpened) {
  state_.novelText = "kept";
  tree_.AddRoot("kept");
  Session().OpenNovel("");
  Session().OpenChosenFile("");
  EXPECT_EQ(view_.shows, 0);
  EXPECT_EQ(state_.novelText, "kept");
  EXPECT_EQ(tree_.Count(), 1);
  EXPECT_EQ(dialogs_.firstOpenShown, 0);
}

TEST_F(ReaderSessionTest, ASecondOpeningSupersedesOneThatIsStillSplitting) {
  std::string first = Novel("first.txt", std::string(1048577, 'F'), "直接分页");
  // Long enough to live in a buffer of its own, so that replacing the text frees the old one.
  const std::string secondText(100, 'S');
  std::string second = Novel("second.txt", secondText, "直接分页");
  int firstAddedAfterSwitch = 0;
  bool firstSawFalse = false;
  char firstTextByte = 0;
  builder_.build = [&](const NovelSettings&, EventPump& pump) {
    std::string_view text = state_.novelText;
    int root = tree_.AddRoot("正文");
    if (text == secondText) {
      for (int i = 1; i <= 3; ++i) {
        tree_.AddChild(root, "S" + std::to_string(i));
        if (!pump.LetEventsRun()) return TreeBuildOutcome::Cancelled;
      }
      return TreeBuildOutcome::Built;
    }
    tree_.AddChild(root, "F1");
    // The user opens the second novel while the first one lets events run.
    pump_.onCall = [&] { Session().OpenNovel(second); };
    for (int i = 2; i <= 5; ++i) {
      if (!pump.LetEventsRun()) {
        firstSawFalse = true;
        firstTextByte = text[text.size() - 1];  // still alive while this loop unwinds
        return TreeBuildOutcome::Cancelled;
      }
      tree_.AddChild(root, "F" + std::to_string(i));
      ++firstAddedAfterSwitch;
    }
    return TreeBuildOutcome::Built;
  };
  Session().OpenNovel(first);

  EXPECT_TRUE(firstSawFalse);
  EXPECT_EQ(firstAddedAfterSwitch, 0);
  EXPECT_EQ(firstTextByte, 'F');
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "S1", "S2", "S3"}));
  EXPECT_EQ(state_.novelText, secondText);
  EXPECT_EQ(state_.program.novelName, "second");
  EXPECT_EQ(view_.last.caption, "second - VelmoraTXT小说阅读器 v4.012");
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_FALSE(loading_.shown);  // the first one's window went with it
  EXPECT_EQ(view_.last.recentSlots[0].caption, second);
  EXPECT_EQ(view_.last.recentSlots[1].caption, first);
  EXPECT_FALSE(Session().LoadInProgress());
}

TEST_F(ReaderSessionTest, ASupersedingOpeningThatIsCancelledLeavesNoLoadingWindow) {
  std::string first = Novel("first.txt", std::string(1048577, 'F'), "直接分页");
  std::string fresh = Novel("fresh.txt", "x");
  builder_.build = [&](const NovelSettings&, EventPump& pump) {
    pump_.onCall = [&] { Session().OpenNovel(fresh); };
    tree_.AddRoot("正文");
    return pump.LetEventsRun() ? TreeBuildOutcome::Built : TreeBuildOutcome::Cancelled;
  };
  Session().OpenNovel(first);
  EXPECT_EQ(dialogs_.firstOpenShown, 1);
  EXPECT_FALSE(loading_.shown);
  EXPECT_FALSE(view_.last.menus.bookmarkMenuEnabled);
}

// The LoadingWindow shows how far into the text the tree has come, and its cancel stops the
// build at the next event point and leaves the window without a novel.
TEST_F(ReaderSessionTest, TheLoadingWindowShowsProgressAndCancelsTheOpening) {
  const size_t size = 4 * 262144;
  std::string old = Novel("old.txt", "第一章 旧\r\n旧文", "直接分页");
  std::string big = Novel("big.txt", std::string(size + 1, 'a'), "直接分页");
  int chaptersAdded = 0;
  int landings = 0;
  hooks_.novelOpened = [&] { ++landings; };
  builder_.build = [&](const NovelSettings&, EventPump& pump) {
    int root = tree_.AddRoot("正文");
    for (int i = 0; i < 4; ++i) {
      tree_.AddChild(root, "第" + std::to_string(i + 1), static_cast<int64_t>(i) * 262144 + 1);
      ++chaptersAdded;
      if (!pump.LetEventsRun()) return TreeBuildOutcome::Cancelled;
    }
    return TreeBuildOutcome::Built;
  };
  Session().OpenNovel(big);
  EXPECT_EQ(loading_.progress, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_EQ(tree_.Count(), 5);
  EXPECT_EQ(landings, 1);

  // Cancelled after the second chapter: nothing more is added, and nothing of either novel stays.
  Session().OpenNovel(old);
  loading_.progress.clear();
  chaptersAdded = 0;
  pump_.onCallNumber = pump_.calls + 2;
  pump_.onCall = [&] { loading_.cancelRequested = true; };
  Session().OpenNovel(big);
  EXPECT_EQ(chaptersAdded, 2);
  EXPECT_EQ(landings, 2);  // the big one and the old one, not the cancelled one
  EXPECT_EQ(tree_.Count(), 0);
  EXPECT_FALSE(loading_.shown);
  EXPECT_TRUE(state_.novelText.empty());
  EXPECT_TRUE(state_.novelSettingsPath.empty());
  EXPECT_EQ(view_.last.caption, "VelmoraTXT小说阅读器");
  EXPECT_EQ(view_.last.statusPanes[0], "小说名：");
  EXPECT_EQ(view_.last.statusPanes[1], "字数：0");
  EXPECT_FALSE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_FALSE(view_.last.menus.findEnabled);
  ASSERT_FALSE(page_.navigations.empty());
  EXPECT_EQ(page_.navigations.back(), StartPageAddress());
  EXPECT_FALSE(Session().LoadInProgress());

  // The next opening starts afresh.
  Session().OpenNovel(big);
  EXPECT_EQ(tree_.Count(), 5);
  EXPECT_EQ(landings, 3);
}

TEST_F(ReaderSessionTest, RecentItemsOpenOrReportTheMissingFile) {
  std::string a = Novel("a.txt", "a", "直接分页"), b = Novel("b.txt", "b", "直接分页");
  Session().OpenNovel(a);
  Session().OpenNovel(b);
  Session().OpenRecent(2);
  EXPECT_EQ(state_.novelText, "a");
  EXPECT_EQ(view_.last.recentSlots[0].caption, a);
  EXPECT_EQ(view_.last.recentSlots[1].caption, b);

  RemoveFile(b);
  Session().OpenRecent(2);
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "找不到 " + b + " 请确定文件是否存在！");
  EXPECT_EQ(prompt_.shown[0].title, "错误");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Error);
  EXPECT_FALSE(view_.last.recentSlots[1].visible);
  EXPECT_EQ(view_.last.recentSlots[1].caption, "");
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史2"), b);  // until the next push
  EXPECT_EQ(state_.novelText, "a");

  Session().ClearRecent();
  for (const MenuSlot& s : view_.last.recentSlots) EXPECT_FALSE(s.visible);
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "历史", "历史1", "<none>"), "<none>");
}

TEST_F(ReaderSessionTest, TheOpenCommandTakesOnlyTextFiles) {
  std::string txt = Novel("UPPER.TXT", "u", "直接分页");
  std::string other = Novel("notes.md", "m", "直接分页");
  Session().OpenChosenFile(other);
  EXPECT_TRUE(builder_.methods.empty());
  EXPECT_EQ(Session().LastChosenFile(), other);
  Session().OpenChosenFile(txt);
  EXPECT_EQ(state_.novelText, "u");
  EXPECT_EQ(Session().LastChosenFile(), txt);
}

TEST_F(ReaderSessionTest, AFreshStartCreatesTheConfigFileAndTheDefaultTemplate) {
  int applied = 0;
  hooks_.applyDisplaySettings = [&] { ++applied; };
  hooks_.contextMenuEntryInstalled = [] { return true; };
  tree_.AddRoot("x");
  ASSERT_TRUE(Session().Start(777, {}));
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "句柄"), "777");
  EXPECT_EQ(ReadFileBytes(state_.paths.defaultTemplate).value_or(""), DefaultTemplateText());
  EXPECT_EQ(state_.program.templateFile, state_.paths.defaultTemplate);
  EXPECT_EQ(tree_.Count(), 0);
  EXPECT_EQ(page_.navigations, std::vector<std::string>{StartPageAddress()});
  EXPECT_EQ(view_.last.statusPanes[0], "小说名：");
  EXPECT_TRUE(view_.last.marks.conversionUnchanged);
  EXPECT_TRUE(view_.last.marks.contextMenuEntry);
  EXPECT_FALSE(view_.last.debugMode);
  EXPECT_EQ(applied, 1);
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_EQ(exit_.calls, 0);
}

// A novel's settings file that cannot be written (read-only): the reading position is not
// kept, and the status bar says so once, naming the file; another program's failed files are
// none of this window's business.
TEST_F(ReaderSessionTest, AnUnwritableSettingsFileIsSaidOnceInTheStatusBar) {
  std::string path = Novel("n.txt", "第1章 a\r\n", "直接分页");
  Session().OpenNovel(path);
  const std::string settings = state_.novelSettingsPath;
  ASSERT_EQ(settings, SettingsFilePathFor(path));
  ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
  WriteSettingLater(settings, "设定", "阅读位置", "1");
  EXPECT_FALSE(FlushSettingWrites());
  Session().ReportUnwritableSettings();
  EXPECT_EQ(view_.last.statusPanes[0], "设置无法保存（阅读位置等），文件不能写入：" + settings);
  view_.last.statusPanes[0] = "shown once";
  Session().ReportUnwritableSettings();
  EXPECT_EQ(view_.last.statusPanes[0], "shown once");
  ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
  EXPECT_TRUE(FlushSettingWrites());
  const std::vector<std::string> failed = UnwritableSettingFiles();
  EXPECT_EQ(std::count(failed.begin(), failed.end(), settings), 0);

  // Config.ini is said too, once, as the program's settings.
  const std::string& config = state_.paths.configFile;
  ASSERT_TRUE(WriteSetting(config, "程序", "测试", "1"));
  ASSERT_EQ(::chmod(config.c_str(), 0444), 0);
  EXPECT_FALSE(WriteSetting(config, "程序", "测试", "2"));
  Session().ReportUnwritableSettings();
  EXPECT_EQ(view_.last.statusPanes[0], "程序设置无法保存（窗口位置、最近打开的小说等），文件不能写入：" + config);
  view_.last.statusPanes[0] = "shown once";
  Session().ReportUnwritableSettings();
  EXPECT_EQ(view_.last.statusPanes[0], "shown once");
  ASSERT_EQ(::chmod(config.c_str(), 0644), 0);
  EXPECT_TRUE(WriteSetting(config, "程序", "测试", "3"));
}

// A named pipe as Config.ini (or a device) neither blocks the start in open() nor is read
// without end: the user is told, and the reader starts with its defaults.
TEST_F(ReaderSessionTest, AConfigFileThatIsNoRegularFileIsSaid) {
  ASSERT_EQ(::mkfifo(state_.paths.configFile.c_str(), 0600), 0);
  EXPECT_TRUE(Session().Start(777, {}));
  ASSERT_GE(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, ConfigFileNotRegularMessage(state_.paths.configFile));
  EXPECT_EQ(exit_.calls, 0);
}

TEST_F(ReaderSessionTest, ASecondInstanceIsRefusedBeforeAnythingElse) {
  WriteSetting(state_.paths.configFile, "程序", "句柄", "555");
  captions_.windows[555] = "VelmoraTXT小说阅读器";
  captions_.readers.insert(555);
  std::string path = Novel("n.txt", "n", "直接分页");
  // The running instance does not take the novel: the refusal message.
  captions_.takesNovels = false;
  EXPECT_FALSE(Session().Start(777, {path}));
  EXPECT_EQ(exit_.calls, 1);
  EXPECT_EQ(exit_.code, 0);
  EXPECT_EQ(prompt_.shown.size(), 1u);
  ASSERT_EQ(captions_.handedOver.size(), 1u);
  EXPECT_EQ(captions_.handedOver[0].second, path);
  EXPECT_TRUE(builder_.methods.empty());
  EXPECT_FALSE(FileExists(state_.paths.defaultTemplate));
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "句柄"), "555");
}

TEST_F(ReaderSessionTest, ASecondStartHandsItsNovelOverAndEndsQuietly) {
  WriteSetting(state_.paths.configFile, "程序", "句柄", "555");
  captions_.windows[555] = "VelmoraTXT小说阅读器";
  captions_.readers.insert(555);
  std::string path = Novel("n.txt", "n", "直接分页");
  // The path is rebuilt from its pieces before it is handed over; "Debug" hands no novel,
  // only the request to come forward, which the running reader takes quietly.
  EXPECT_FALSE(Session().Start(777, {"Debug", path}));
  EXPECT_EQ(captions_.handedOver, (std::vector<std::pair<uint64_t, std::string>>{{555, ""}}));
  EXPECT_TRUE(prompt_.shown.empty());
  captions_.handedOver.clear();
  EXPECT_FALSE(Session().Start(778, {path}));
  EXPECT_TRUE(prompt_.shown.empty());
  ASSERT_EQ(captions_.handedOver.size(), 1u);
  EXPECT_EQ(captions_.handedOver[0], (std::pair<uint64_t, std::string>{555, path}));
  EXPECT_TRUE(builder_.methods.empty());
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "句柄"), "555");
}

TEST_F(ReaderSessionTest, ReopenQuestionThenCommandLine) {
  std::string last = Novel("last.txt", "L", "直接分页");
  std::string arg = Novel("my novel.txt", "A", "直接分页");
  WriteSetting(state_.paths.configFile, "历史", "历史1", last);
  int returned = 0;
  std::string textWhenReturning;
  hooks_.returnToLastPosition = [&] {
    ++returned;
    textWhenReturning = state_.novelText;
  };
  // A novel on the command line is opened without the question.
  ASSERT_TRUE(Session().Start(1, {dir_.path() + "/my", "novel.txt"}));
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_EQ(returned, 0);
  EXPECT_EQ(state_.novelText, "A");
  EXPECT_EQ(view_.last.recentSlots[0].caption, arg);

  // Without one, the last novel is offered.
  session_.reset();
  WriteSetting(state_.paths.configFile, "历史", "历史1", last);
  prompt_.answers = {PromptAnswer::Yes};
  ASSERT_TRUE(Session().Start(1, {}));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text, "是否恢复上次阅读小说内容？");
  EXPECT_EQ(prompt_.shown[0].title, "询问");
  EXPECT_EQ(prompt_.shown[0].icon, PromptIcon::Question);
  EXPECT_EQ(prompt_.shown[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(textWhenReturning, "L");
}

TEST_F(ReaderSessionTest, NoReopensNothingAndDebugOpensNothing) {
  std::string last = Novel("last.txt", "L", "直接分页");
  WriteSetting(state_.paths.configFile, "历史", "历史1", last);
  prompt_.answers = {PromptAnswer::No};
  ASSERT_TRUE(Session().Start(1, {"Debug", last}));
  EXPECT_EQ(prompt_.shown.size(), 1u);
  EXPECT_TRUE(builder_.methods.empty());
  EXPECT_TRUE(view_.last.debugMode);
}

TEST_F(ReaderSessionTest, ATamperedNovelReopenedAtStartEndsTheStart) {
  std::string last = Novel("last.txt", "L", "坏值");
  WriteSetting(state_.paths.configFile, "历史", "历史1", last);
  prompt_.answers = {PromptAnswer::Yes};
  EXPECT_FALSE(Session().Start(1, {"Debug"}));
  EXPECT_EQ(exit_.calls, 1);
  EXPECT_TRUE(builder_.methods.empty());
  EXPECT_FALSE(view_.last.debugMode);  // nothing runs after the end was asked for
}

TEST_F(ReaderSessionTest, NoReopenQuestionWhenTheLastNovelIsGone) {
  WriteSetting(state_.paths.configFile, "历史", "历史1", dir_.path() + "/gone.txt");
  ASSERT_TRUE(Session().Start(1, {}));
  EXPECT_TRUE(prompt_.shown.empty());
  EXPECT_FALSE(view_.last.recentSlots[0].visible);
}

TEST_F(ReaderSessionTest, ClosingTheWindowDuringALoadStopsIt) {
  int closed = 0;
  hooks_.closePageStore = [&] { ++closed; };
  BuildChapters("C", 5);
  pump_.onCall = [&] { Session().Shutdown(); };
  Session().OpenNovel(Novel("n.txt", "n", "直接分页"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "C1"}));
  EXPECT_FALSE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_FALSE(Session().LoadInProgress());
  Session().OpenNovel(Novel("m.txt", "m", "直接分页"));
  EXPECT_EQ(builder_.methods.size(), 1u);
}

TEST_F(ReaderSessionTest, ShutdownClosesTheStoreThenDeletesTempFilesAndWritesNothing) {
  ASSERT_TRUE(Session().Start(1, {}));
  std::string t = state_.paths.templateDirectory;
  WriteFileAtomically(t + "/Temp.edb", "db");
  WriteFileAtomically(t + "/Temp.edb-journal", "j");
  std::string config = ReadFileBytes(state_.paths.configFile).value_or("");
  bool storeFileThereWhenClosed = false;
  hooks_.closePageStore = [&] { storeFileThereWhenClosed = FileExists(t + "/Temp.edb"); };
  session_.reset();
  Session().Shutdown();
  EXPECT_TRUE(storeFileThereWhenClosed);
  EXPECT_FALSE(FileExists(t + "/Temp.edb"));
  EXPECT_FALSE(FileExists(t + "/Temp.edb-journal"));
  EXPECT_TRUE(FileExists(state_.paths.defaultTemplate));
  EXPECT_EQ(ReadFileBytes(state_.paths.configFile).value_or(""), config);
}

// A reading position still waiting to be written reaches the file before another novel (or
// the same one again) is opened, and when the window goes. The delay is made long, so only
// these flushes can have written it.
TEST_F(ReaderSessionTest, WaitingSettingsAreWrittenBeforeAnOpeningAndAtShutdown) {
  struct LongDelay {
    LongDelay() { DeferredSettingWrites().SetDelay(std::chrono::hours(1)); }
    ~LongDelay() { DeferredSettingWrites().SetDelay(kDeferredSettingDelay); }
  } longDelay;
  BuildChapters("C", 3);
  const std::string first = Novel("一.txt", "一", "直接分页");
  const std::string second = Novel("二.txt", "二", "直接分页");
  auto onDisk = [](const std::string& novel) { return ReadFileBytes(SettingsFilePathFor(novel)).value_or(""); };
  struct Step {
    const char* what;
    std::function<void()> action;
    std::string novel;
  };
  const Step steps[] = {
      {"another novel opens", [&] { Session().OpenNovel(second); }, first},
      {"the same novel opens again", [&] { Session().OpenNovel(second); }, second},
      {"shutdown", [&] { Session().Shutdown(); }, second},
  };
  Session().OpenNovel(first);
  for (const Step& step : steps) {
    ASSERT_TRUE(WriteSettingLater(SettingsFilePathFor(step.novel), "设定", "阅读位置", "2"));
    ASSERT_EQ(onDisk(step.novel).find("阅读位置"), std::string::npos) << step.what;
    step.action();
    EXPECT_NE(onDisk(step.novel).find("阅读位置=2\r\n"), std::string::npos) << step.what;
    ASSERT_TRUE(DeleteSetting(SettingsFilePathFor(step.novel), "设定", "阅读位置"));
  }
}

// The opening with the real splitting, page store and first-open dialog logic.
class RealOpeningTest : public ReaderSessionTest {
 protected:
  RealOpeningTest() {
    dialogs_.onFirstOpen = [this] {
      FirstOpenState s = FillFirstOpenDialog(state_.paths.configFile, dialogs_.target.novelName, state_.program);
      if (onFilled) onFilled(s);
      ConfirmFirstOpen(s, dialogs_.target.settingsPath, state_.program, prompt_);
    };
  }
  ReaderSession& RealSession() {
    session_ = std::make_unique<ReaderSession>(
        state_, tree_, splitter_, SessionPorts{view_, prompt_, dialogs_, loading_, exit_, pump_, page_, captions_},
        hooks_);
    return *session_;
  }
  // A novel paginated by size, with its settings file.
  std::string SizeNovel(const std::string& name, const std::string& bytes, const char* pageSize) {
    std::string path = Novel(name + ".txt", bytes, "按字数分");
    WriteSetting(SettingsFilePathFor(path), "设定", "分页字数", pageSize);
    return path;
  }
  std::function<void(FirstOpenState&)> onFilled;
  PageStore store_{dir_.path() + "/模板/Temp.edb"};
  SplittingTreeBuilder splitter_{tree_, store_, prompt_, state_.program, loading_};
};

TEST_F(RealOpeningTest, TheFirstOpenDialogsSettingsSplitTheNovel) {
  std::string path = Novel("新书.txt", "简介\r\n第一章 开始\r\n正文一\r\n第二章 继续\r\n正文二\r\n");
  RealSession().OpenNovel(path);
  EXPECT_EQ(dialogs_.firstOpenShown, 1);
  EXPECT_EQ(ReadSetting(dir_.path() + "/新书.vmcfg", "设定", "分页方式"), "直接分页");
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 开始", "第二章 继续"}));
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);

  // Opened again, the stored settings are used without asking.
  RealSession().OpenNovel(path);
  EXPECT_EQ(dialogs_.firstOpenShown, 1);
  EXPECT_EQ(tree_.Count(), 3);
}

// The question is asked once; the chapters (here none) stand without volumes, never an empty
// tree, and the stored method is the one the tree was made by.
TEST_F(RealOpeningTest, NoVolumeHeadingPromptsAndOpensWithoutVolumes) {
  onFilled = [](FirstOpenState& s) {
    s.panel.volumes = true;
    ClickVolumes(s.panel);
  };
  RealSession().OpenNovel(Novel("无卷.txt", "没有卷的文字\r\n第1章 甲\r\n正文\r\n"));
  ASSERT_EQ(prompt_.shown.size(), 1u);
  EXPECT_EQ(prompt_.shown[0].text.rfind("分卷失败", 0), 0u);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第1章 甲"}));
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
  EXPECT_EQ(ReadSetting(state_.novelSettingsPath, "设定", "分页方式"), "直接分页");
}

TEST_F(RealOpeningTest, OpeningDuringASizePaginationLeavesOnlyTheNewTree) {
  std::string line = "一行文字一行文字\r\n";
  std::string big;
  while (big.size() <= 1048576) big += line;
  std::string first = SizeNovel("大", big, "50000");
  std::string second = Novel("小.txt", "第一章 甲\r\n内容\r\n", "直接分页");
  ReaderSession& session = RealSession();
  pump_.onCallNumber = 3;
  pump_.onCall = [&] { session.OpenNovel(second); };
  session.OpenNovel(first);

  EXPECT_EQ(pump_.onCall, nullptr);
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{"正文", "第一章 甲"}));
  EXPECT_EQ(state_.novelText, "第一章 甲\r\n内容\r\n");
  EXPECT_FALSE(loading_.shown);
  EXPECT_TRUE(view_.last.menus.bookmarkMenuEnabled);
}

TEST_F(RealOpeningTest, TwoSizePaginationsNeverMixTheirPages) {
  std::string big;
  while (big.size() <= 200000) big += "旧的一行\r\n";
  std::string first = SizeNovel("旧", big, "1000");
  std::string small;
  for (int i = 0; i < 300; ++i) small += "新的一行\r\n";
  std::string second = SizeNovel("新", small, "500");

  ReaderSession& session = RealSession();
  pump_.onCallNumber = 5;
  pump_.onCall = [&] { session.OpenNovel(second); };
  session.OpenNovel(first);

  ASSERT_EQ(pump_.onCall, nullptr);
  // Item n and record n hold the same page of the second novel, and nothing else is left.
  ASSERT_GT(tree_.Count(), 2);
  EXPECT_EQ(store_.RecordCount(), tree_.Count() - 1);
  std::string joined;
  for (int n = 1; n < tree_.Count(); ++n) {
    EXPECT_EQ(tree_.Item(n).text, "第" + std::to_string(n) + "节");
    store_.GoToRecord(n);
    EXPECT_EQ(store_.ReadTitle(), tree_.Item(n).text);
    joined += store_.ReadContent();
  }
  EXPECT_EQ(joined, small);
}
}  // namespace
}  // namespace vm
