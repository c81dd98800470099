// The pinyin windows and the voice page, in the real main window under Xvfb. The voices are
// fakes that record what they are asked to say (the synthesiser has tests of its own).
#include "ui/pinyin_window.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "core/ini_store.h"
#include "core/settings_keys.h"
#include "gui/main_window_fixture.h"
#include "session/novel_opening.h"
#include "test_support/fake_voice.h"
#include "ui/main_status_bar.h"
#include "ui/pinyin_commands.h"
#include "ui/voice_page.h"
#include "ui/web_page_view.h"

namespace vm::ui {
namespace {

// Fixture that opens the real main window and, before each test, puts two fake voices into the
// shared state: one for the pinyin grid and one for the settings page. Both fakes share the
// voices_ list. Raw pointers to them are kept so tests can read what each was asked to say.
class PinyinWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    auto pinyin = std::make_unique<test::FakeVoice>(voices_, "Chinese (Mandarin)");
    auto settings = std::make_unique<test::FakeVoice>(voices_, "Chinese (Mandarin)");
    // The pointers are taken before ownership moves into state_, and they stay valid only while
    // state_ holds the fakes.
    pinyinVoice_ = pinyin.get();
    settingsVoice_ = settings.get();
    state_.speech.pinyinVoice = std::move(pinyin);
    state_.speech.settingsVoice = std::move(settings);
  }
  void TearDown() override {
    // A grid still open would be returned by Current() in the next test, so it is destroyed here.
    // PumpPending lets wx carry out that deferred destruction before the base fixture closes the
    // main window.
    if (PinyinWindow* open = PinyinWindow::Current()) open->Destroy();
    test::PumpPending();
    MainWindowTest::TearDown();
  }

  // The main window showing a chapter whose text is `content`, all of it selected.
  MainWindow& ShowSelected(const std::string& content) {
    // The novel's one chapter is loaded first, and its text "青萍" is awaited before Select replaces
    // the page content, so the chapter load cannot overwrite the test's text afterwards.
    std::string path = WriteNovel("注音.txt", "第一章 风起\r\n青萍之末。\r\n");
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "注音"));
    MainWindow& window = Open({path});
    window.Tree().SelectItem(1);
    EXPECT_TRUE(
        test::PumpUntil([&] { return window.View().ElementHtml("BookContent").find("青萍") != std::string::npos; }));
    Select(window, content);
    return window;
  }
  void Select(MainWindow& window, const std::string& content) {
    // The web view applies the new HTML asynchronously, so the read-back is polled until it
    // matches. Only then does the script select every node of BookContent. An empty content leaves
    // nothing selected.
    window.View().SetElementHtml("BookContent", content);
    EXPECT_TRUE(test::PumpUntil([&] { return window.View().ElementHtml("BookContent") == content; }));
    wxString ignored;
    EXPECT_TRUE(window.View().Engine()->RunScript(
        "(function(){var r=document.createRange();r.selectNodeContents(document.getElementById('BookContent'));"
        "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return 1;})()",
        &ignored));
  }
  // Each caption is the pinyin line, then CRLF, then the character, in cell order.
  std::vector<std::string> Captions(const PinyinWindow& window) {
    std::vector<std::string> captions;
    for (const PinyinCell& cell : window.Cells()) captions.push_back(cell.caption);
    return captions;
  }

  // English comes first here, yet the voice page is expected to list it last. That shows the page
  // reorders the voices rather than keeping the order it was given.
  const std::vector<std::string> voices_{"English", "Chinese (Mandarin)", "Hakka Chinese"};
  test::FakeVoice* pinyinVoice_ = nullptr;
  test::FakeVoice* settingsVoice_ = nullptr;
};

TEST_F(PinyinWindowTest, SelectionOpensTheGridAndARightClickSpeaks) {
  // The surrounding spaces are dropped, ASCII "a" becomes full-width "ａ", and the comma gets an
  // empty pinyin line, giving four cells and the text "中国，ａ".
  MainWindow& window = ShowSelected(" 中国，a ");
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  PinyinWindow* grid = PinyinWindow::Current();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->IsShown());
  EXPECT_FALSE(grid->IsModal());
  EXPECT_EQ(Gb(grid->GetTitle()), "汉字拼音标注及发音");
  EXPECT_EQ(Captions(*grid), (std::vector<std::string>{"zhong\r\n中", "guo\r\n国", "\r\n，", "\r\nａ"}));
  EXPECT_EQ(state_.program.pinyinText, "中国，ａ");
  EXPECT_EQ(pinyinVoice_->current, "Chinese (Mandarin)");  // the default setting
  EXPECT_EQ(pinyinVoice_->volume, 100);
  EXPECT_EQ(pinyinVoice_->rate, 2);

  // The grid: cells side by side, 42 × 32 units from (8, 8); the client area holds 4 cells.
  const double s = grid->Scale();
  EXPECT_GE(s, 1.0);
  wxRect first = grid->CellWindow(0)->GetRect(), second = grid->CellWindow(1)->GetRect();
  EXPECT_NEAR(first.x, 8 * s, 1);
  EXPECT_NEAR(first.y, 8 * s, 1);
  EXPECT_NEAR(first.width, 42 * s, 1);
  EXPECT_NEAR(first.height, 32 * s, 1);
  // GetRight() is x + width − 1, so the second cell starts right after the first, with no gap. The
  // client width for 4 cells is (4 × 42 + 16) × s = 184s, and the height is (32 + 16) × s = 48s,
  // with an 8-unit margin on each side.
  EXPECT_EQ(second.x, first.GetRight() + 1);
  EXPECT_EQ(second.y, first.y);
  EXPECT_NEAR(grid->Grid()->GetClientSize().x, (4 * 42 + 16) * s, 1);
  EXPECT_NEAR(grid->Grid()->GetClientSize().y, (32 + 16) * s, 1);

  // A right click on the character without pinyin still speaks it, waiting at most 100 ms.
  wxMouseEvent click(wxEVT_RIGHT_DOWN);
  // A synthetic right-button event sent straight to cell 2, the comma, which has no pinyin.
  click.SetEventObject(grid->CellWindow(2));
  grid->CellWindow(2)->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(pinyinVoice_->spoken, std::vector<std::string>{"，"});
  EXPECT_EQ(pinyinVoice_->waits, std::vector<int>{100});

  // A second selection refills the open window and brings it forward.
  Select(window, "好");
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  EXPECT_EQ(PinyinWindow::Current(), grid);
  EXPECT_EQ(Captions(*grid), std::vector<std::string>{"hao\r\n好"});
  // With only one cell the grid's client area is narrower than the four-cell width, so the refill
  // also resizes the window.
  EXPECT_LT(grid->Grid()->GetClientSize().x, (4 * 42 + 16) * s);
}

TEST_F(PinyinWindowTest, RightClickWithoutSoundDeviceSaysSoOnce) {
  MainWindow& window = ShowSelected("中国");
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  PinyinWindow* grid = PinyinWindow::Current();
  ASSERT_NE(grid, nullptr);
  // With the fake reporting no sound output, the click still passes the text to the voice, and the
  // status bar gets a warning.
  pinyinVoice_->soundOutput = false;
  grid->RightClickCell(0);
  EXPECT_EQ(pinyinVoice_->spoken, std::vector<std::string>{"中"});
  EXPECT_EQ(Gb(window.Status().GetStatusText(0)), "没有声音设备应答，听不到发音。");
  // Said once: a later click leaves the status bar as it is.
  window.SetStatusText(0, "小说名:注音");
  grid->RightClickCell(1);
  EXPECT_EQ(pinyinVoice_->spoken.size(), 2u);
  EXPECT_EQ(Gb(window.Status().GetStatusText(0)), "小说名:注音");
}

TEST_F(PinyinWindowTest, ToneMarksBoxRereadsTheCellsAndIsKept) {
  MainWindow& window = ShowSelected("银行重新");
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  PinyinWindow* grid = PinyinWindow::Current();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Gb(grid->ToneMarksBox()->GetLabel()), "显示声调");
  EXPECT_FALSE(grid->ToneMarksBox()->GetValue());
  // The readings follow the word: 行 is "hang" after 银, and 重 is "chong" before 新.
  EXPECT_EQ(Captions(*grid), (std::vector<std::string>{"yin\r\n银", "hang\r\n行", "chong\r\n重", "xin\r\n新"}));
  // The box sits below the grid, inside the window.
  EXPECT_GE(grid->ToneMarksBox()->GetPosition().y, grid->Grid()->GetRect().GetBottom());
  EXPECT_LE(grid->ToneMarksBox()->GetRect().GetBottom(), grid->GetClientSize().y);

  grid->ToneMarksBox()->SetValue(true);
  // wxCheckBox::SetValue sends no event, so the handler is called directly. It rebuilds the
  // captions with tone marks and writes "1" to the config file.
  grid->ToneMarksChanged();
  EXPECT_EQ(Captions(*grid), (std::vector<std::string>{"yín\r\n银", "háng\r\n行", "chóng\r\n重", "xīn\r\n新"}));
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "显示声调", ""), "1");
  // The window is destroyed and the destruction pumped, so the next AnnotateSelection creates a
  // fresh window that must read the stored choice.
  grid->Destroy();
  test::PumpPending();

  // The next window starts with the stored choice.
  Select(window, "中");
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  grid = PinyinWindow::Current();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->ToneMarksBox()->GetValue());
  EXPECT_EQ(Captions(*grid), std::vector<std::string>{"zhōng\r\n中"});
}

TEST_F(PinyinWindowTest, RowsAlternateColoursAndNothingSelectedGivesTheHint) {
  MainWindow& window = ShowSelected("");
  // The hint box for an empty selection is answered from the queue. No grid is created.
  prompt_.AnswerNext(PromptAnswer::Ok);
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  EXPECT_EQ(PinyinWindow::Current(), nullptr);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "未选中任何文本内容！");
  EXPECT_EQ(prompt_.Asked()[0].title, "提示");

  // A row holds 15 cells, so cell 15 starts a second row at cell 0's x. The size works out to (15
  // × 42 + 16) × s = 646s wide and (2 × 32 + 16) × s = 80s high. The first row is white, and the
  // second is red with white text.
  Select(window, "一二三四五六七八九十一二三四五六七");  // 17: two rows
  AnnotateSelection(&window, window.View(), state_, prompt_, false);
  PinyinWindow* grid = PinyinWindow::Current();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->Cells().size(), 17u);
  EXPECT_EQ(grid->CellWindow(15)->GetPosition().x, grid->CellWindow(0)->GetPosition().x);
  EXPECT_GT(grid->CellWindow(15)->GetPosition().y, grid->CellWindow(14)->GetPosition().y);
  EXPECT_EQ(grid->Cells()[0].background, 0xFFFFFFu);
  EXPECT_EQ(grid->Cells()[15].background, 0xFF0000u);
  EXPECT_EQ(grid->Cells()[15].foreground, 0xFFFFFFu);
  const double s = grid->Scale();
  EXPECT_NEAR(grid->Grid()->GetClientSize().x, (15 * 42 + 16) * s, 1);
  EXPECT_NEAR(grid->Grid()->GetClientSize().y, (2 * 32 + 16) * s, 1);
}

TEST_F(PinyinWindowTest, InputWindowTakesTheClipboardAndOpensTheGrid) {
  MainWindow& window = Open();
  {
    // The locker's scope ends before the menu event, so the clipboard is released when the input
    // window reads it.
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    wxTheClipboard->SetData(new wxTextDataObject(Wx("剪贴板")));
  }
  std::string clipboard;
  // This runs when the dialog is shown modally. It reads the text box prefilled from the
  // clipboard, clears it, types "拼音" and confirms, which opens the grid on that text.
  test::WhenDialogShown input("PinyinInputWindow", [&](wxDialog& dialog) {
    auto* text = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框1")));
    ASSERT_NE(text, nullptr);
    clipboard = Gb(text->GetValue());
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("清空")));
    EXPECT_EQ(text->GetValue(), "");
    text->SetValue(Wx("拼音"));
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("确定")));
  });
  wxCommandEvent item(wxEVT_MENU, menu_id::kPinyin);
  window.ProcessWindowEvent(item);
  EXPECT_TRUE(input.Fired());
  EXPECT_EQ(clipboard, "剪贴板");
  PinyinWindow* grid = PinyinWindow::Current();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Captions(*grid), (std::vector<std::string>{"pin\r\n拼", "yin\r\n音"}));
}

TEST_F(PinyinWindowTest, VoicePageTestsReadingAndStoresTheChoiceOnOk) {
  MainWindow& window = Open();
  std::string stored = "(unset)";
  test::WhenDialogShown dialog("SettingsDialog", [&](wxDialog& d) {
    auto* list = dynamic_cast<wxListBox*>(test::FindChild(&d, Wx("列表框_语音库")));
    auto* button = test::FindChild(&d, Wx("按钮_语音库_阅读测试"));
    auto* link = test::FindChild(&d, Wx("超级链接框_语音库"));
    ASSERT_TRUE(list && button && link);
    ASSERT_EQ(list->GetCount(), 3u);
    // The Chinese voices first; the default setting stands for the Mandarin voice, which is
    // selected and used by the reading test.
    EXPECT_EQ(Gb(list->GetString(0)), "Chinese (Mandarin)");
    EXPECT_EQ(Gb(list->GetString(1)), "Hakka Chinese");
    EXPECT_EQ(Gb(list->GetString(2)), "English");
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(settingsVoice_->current, "Chinese (Mandarin)");
    auto* note = dynamic_cast<wxStaticText*>(test::FindChild(&d, "defaultVoiceNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Gb(note->GetLabel()), "本机的默认语音库：Chinese (Mandarin)");
    EXPECT_FALSE(link->IsShown());  // the Mandarin voice is installed
    EXPECT_EQ(Gb(button->GetLabel()), "阅读测试");
    // The button toggles: the first click starts one reading and relabels the button, and the
    // second click stops the voice and restores the label.
    EXPECT_TRUE(test::ClickButton(&d, Wx("按钮_语音库_阅读测试")));
    EXPECT_EQ(Gb(button->GetLabel()), "开始阅读");
    EXPECT_EQ(settingsVoice_->spoken.size(), 1u);
    EXPECT_TRUE(test::ClickButton(&d, Wx("按钮_语音库_阅读测试")));
    EXPECT_EQ(Gb(button->GetLabel()), "阅读测试");
    EXPECT_EQ(settingsVoice_->stops, 1);

    list->SetSelection(1);
    // SetSelection sends no event, so a wxEVT_LISTBOX is built by hand to make the page switch the
    // settings voice.
    wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(1);
    list->ProcessWindowEvent(chosen);
    EXPECT_EQ(settingsVoice_->current, "Hakka Chinese");
    EXPECT_TRUE(test::ClickButton(&d, Wx("按钮_确认")));
  });
  wxCommandEvent item(wxEVT_MENU, menu_id::kSettingsVoice);
  window.ProcessWindowEvent(item);
  EXPECT_TRUE(dialog.Fired());
  // The voice menu item records page 4 as the start page, and OK writes the chosen voice under the
  // voice-name key.
  EXPECT_EQ(state_.program.settingsStartPage, 4);
  stored = ReadSetting(state_.paths.configFile, keys::kVoiceName.section, keys::kVoiceName.key, "(unset)");
  EXPECT_EQ(stored, "Hakka Chinese");
}

}  // namespace
}  // namespace vm::ui
