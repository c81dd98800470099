// Bookmarks and the SettingsDialog in the real main window: Ctrl+N and following a bookmark,
// the page each entry point opens, and OK on "常规" reaching the shown page.
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/textctrl.h>

#include "core/ini_store.h"
#include "gui/main_window_fixture.h"
#include "ui/bookmark_menu.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"
#include "ui/settings_dialog_launcher.h"
#include "ui/web_page_view.h"
#include "view/bookmarks.h"

namespace vm::ui {
namespace {

// Runs the real main window from MainWindowTest and adds a way to write a novel that already
// carries settings.
class SettingsWindowTest : public MainWindowTest {
 protected:
  // EXPECT rather than ASSERT is used here because gtest's ASSERT macros return void and cannot be
  // used in a function that returns a value.
  std::string KnownNovel(const std::string& text = kThreeChapters) {
    std::string path = WriteNovel("书签.txt", text);
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "书签"));
    return path;
  }
};

TEST_F(SettingsWindowTest, CtrlNAddsABookmarkThatTheMenuFollows) {
  std::string novel = KnownNovel();
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  // `marks` is a reference, so every later check sees the menu as it stands at that moment.
  const MenuSlotList& marks = window.Menu().MarkSlots();
  EXPECT_EQ(Gb(marks.Label(0)), "还没有书签");
  EXPECT_TRUE(marks.IsShown(0));
  // With no bookmarks, slot 0 shows the placeholder "还没有书签"; it is shown but disabled.
  EXPECT_FALSE(marks.IsEnabled(0));

  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  // The accelerator through the X server, as the user presses it.
  ASSERT_TRUE(test::PressKeyInWindow(Gb(window.GetTitle()), "ctrl+n"));
  // The key arrives through the X server asynchronously, so the test pumps events until the slot
  // becomes enabled.
  ASSERT_TRUE(test::PumpUntil([&] { return marks.IsEnabled(0); }));
  // A label is the tree item's number padded to five digits, then " ※ ", then the chapter title;
  // item 2 gives "00002 ※ 第二章 云涌".
  EXPECT_EQ(Gb(marks.Label(0)), "00002 ※ 第二章 云涌");
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "书签", "书签1"), "00002 ※ 第二章 云涌");

  window.Tree().SelectItem(3);
  ASSERT_TRUE(WaitForPage(window, "第三章 夜行", "星河欲转"));
  Choose(window, menu_id::kBookmarkAdd);
  // The newest bookmark goes into slot 0 and the older one moves down to slot 1.
  EXPECT_EQ(Gb(marks.Label(0)), "00003 ※ 第三章 夜行");
  EXPECT_EQ(Gb(marks.Label(1)), "00002 ※ 第二章 云涌");
  EXPECT_TRUE(marks.IsShown(1));

  // kMark1 is the second slot, which holds the item-2 bookmark, so following it goes back to item
  // 2.
  Choose(window, menu_id::kMark1);  // slot 2
  EXPECT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_EQ(window.Reading().SelectedItem(), 2);

  // The next opening reads the bookmarks back from the file.
  window.Session().OpenNovel(novel);
  // Reopening rebuilds the slots from the novel's settings file, and the item-2 entry is back in
  // slot 1.
  EXPECT_EQ(Gb(marks.Label(1)), "00002 ※ 第二章 云涌");
  EXPECT_TRUE(marks.IsShown(1) && marks.IsEnabled(1));
}

TEST_F(SettingsWindowTest, AStaleBookmarkIsReportedAndItsItemHidden) {
  std::string novel = KnownNovel();
  // The title stored with item 2 does not match the novel's real title, 第二章 云涌.
  WriteSetting(SettingsFilePathFor(novel), "书签", "书签1", "00002 ※ 第二章 旧名");
  MainWindow& window = Open({novel});
  const MenuSlotList& marks = window.Menu().MarkSlots();
  ASSERT_TRUE(marks.IsShown(0));
  // The answer is queued before the menu choice, because the error prompt comes up during that
  // choice.
  prompt_.AnswerNext(PromptAnswer::Ok);
  // The first slot answers to kNoBookmark even while it holds a bookmark.
  Choose(window, menu_id::kNoBookmark);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_EQ(prompt_.Asked()[0].text, "书签“00002 ※ 第二章 旧名”错误！");
  // After the single error prompt, the stale entry's slot is hidden.
  EXPECT_FALSE(marks.IsShown(0));
}

TEST_F(SettingsWindowTest, EveryEntryPointOpensItsPageWithoutTabs) {
  std::string novel = KnownNovel();
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  // Each entry pairs a menu id with the page it should open. The order of entries matters:
  // kDebugSettings keeps the last page asked for, which is page 5 because kAbout comes just before
  // it.
  const std::pair<int, int> entries[] = {
      {menu_id::kSettingsDisplay, 0}, {menu_id::kDisplayOptions, 0},    {menu_id::kSettingsPagination, 1},
      {menu_id::kBookmarkManage, 2},  {menu_id::kSettingsBookmarks, 2}, {menu_id::kSettingsFilter, 3},
      {menu_id::kFilterSetup, 3},     {menu_id::kSettingsVoice, 4},     {menu_id::kAbout, 5},
      {menu_id::kDebugSettings, 5}};  // "配置窗口" keeps the page last asked for
  for (auto [id, page] : entries) {
    int shownPage = -1;
    bool tabs = true;
    std::string caption;
    // The handler runs while the modal dialog is up. It records the page and caption, checks that
    // the book is not a wxNotebook (so no tabs), and cancels so that Choose returns.
    test::WhenDialogShown look("SettingsDialog", [&](wxDialog& dialog) {
      auto& settings = dynamic_cast<SettingsDialog&>(dialog);
      shownPage = settings.Book().GetSelection();
      tabs = dynamic_cast<wxNotebook*>(&settings.Book()) != nullptr;
      caption = Gb(dialog.GetTitle());
      EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_取消")));
    });
    Choose(window, id);
    // The id is streamed into each failure message to show which entry failed.
    ASSERT_TRUE(look.Fired()) << id;
    EXPECT_EQ(shownPage, page) << id;
    EXPECT_FALSE(tabs);
    EXPECT_EQ(caption, kSettingsPageTitles[static_cast<size_t>(page)]) << id;
  }
  // The bookmarks page lists the bookmarks of the open novel.
  window.Tree().SelectItem(1);
  Choose(window, menu_id::kBookmarkAdd);
  size_t listed = 0;
  test::WhenDialogShown bookmarks("SettingsDialog", [&](wxDialog& dialog) {
    listed = dynamic_cast<SettingsDialog&>(dialog).Model().bookmarks.list.size();
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_取消")));
  });
  // The handler is registered before the modal call, because nothing else would answer the dialog.
  window.OpenSettingsDialog(2);
  EXPECT_EQ(listed, 1u);
}

TEST_F(SettingsWindowTest, DebugModeShowsTheTabsAndASwitchFillsThePage) {
  // Opened with "Debug", the book is a wxNotebook that shows every page as a tab.
  MainWindow& window = Open({"Debug"});
  // The phrase file is written after Open but before the dialog, so the filter page reads this
  // content.
  ASSERT_TRUE(WriteFileAtomically(state_.paths.junkPhraseFile, "广告\r\n"));
  std::string filterText;
  test::WhenDialogShown look("SettingsDialog", [&](wxDialog& dialog) {
    auto& settings = dynamic_cast<SettingsDialog&>(dialog);
    ASSERT_TRUE(dynamic_cast<wxNotebook*>(&settings.Book()));
    EXPECT_EQ(Gb(dialog.GetTitle()), kSettingsCaption);  // every page in one window
    settings.Book().SetSelection(3);                     // as a click on the tab
    // Lets the page fill its controls before the filter box is read.
    test::PumpPending();
    auto* box = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框_过滤器")));
    ASSERT_TRUE(box);
    filterText = Gb(box->GetValue());
    box->ChangeValue(Wx("广告\n本章完"));
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  window.OpenSettingsDialog(0);
  ASSERT_TRUE(look.Fired());
  // The file's "广告\r\n" appears in the box as "广告\n".
  EXPECT_EQ(filterText, "广告\n");
  // Saving puts "\r\n" between lines and adds no line end after the last one: "广告\n本章完" becomes
  // "广告\r\n本章完".
  EXPECT_EQ(ReadFileBytes(state_.paths.junkPhraseFile), std::string("广告\r\n本章完"));
}

// A phrase added on the page "过滤器" (menu "设置过滤器") goes from the page on display as soon
// as the dialog closes; cancelling changes nothing.
TEST_F(SettingsWindowTest, AJunkPhraseAddedIsTakenFromThePageShownAtOnce) {
  MainWindow& window = Open({KnownNovel()});
  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  // The filter has to be enabled, or a confirmed phrase would leave the page unchanged.
  ASSERT_TRUE(window.GetMenuBar()->IsChecked(menu_id::kFilterEnabled));
  // Each call returns a fresh watcher that types "山雨" into the filter box and then clicks OK or
  // Cancel.
  auto answer = [&](bool confirm) {
    return test::WhenDialogShown("SettingsDialog", [confirm](wxDialog& dialog) {
      auto* box = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框_过滤器")));
      ASSERT_TRUE(box);
      box->ChangeValue(Wx("山雨"));
      EXPECT_TRUE(test::ClickButton(&dialog, Wx(confirm ? "按钮_确认" : "按钮_取消")));
    });
  };
  {
    // The inner scope ends the cancelling watcher before the confirming one exists, so the next
    // dialog meets only one handler.
    auto cancel = answer(false);
    Choose(window, menu_id::kFilterSetup);
    ASSERT_TRUE(cancel.Fired());
  }
  test::PumpPending();
  // After Cancel the page still shows "山雨欲来".
  EXPECT_NE(window.View().ElementHtml("BookContent").find("山雨欲来"), std::string::npos);
  auto confirm = answer(true);
  Choose(window, menu_id::kFilterSetup);
  ASSERT_TRUE(confirm.Fired());
  // Only the phrase itself is removed, not its line: "山雨欲来" becomes "欲来".
  EXPECT_TRUE(test::PumpUntil([&] {
    const std::string html = window.View().ElementHtml("BookContent");
    return html.find("山雨") == std::string::npos && html.find("欲来") != std::string::npos;
  })) << window.View().ElementHtml("BookContent");
  // Filtering keeps the reader on item 2.
  EXPECT_EQ(window.Reading().SelectedItem(), 2);
}

// Enter confirms, Escape cancels: real key presses through the X server.
TEST_F(SettingsWindowTest, EnterConfirmsAndEscapeCancels) {
  MainWindow& window = Open();
  bool pressed = false;
  test::WhenDialogShown type("SettingsDialog", [&](wxDialog& dialog) {
    auto* name = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框_常规_小说名称")));
    ASSERT_TRUE(name);
    name->ChangeValue(Wx("按回车"));
    // Enter has to reach the focused text box for it to confirm the dialog.
    name->SetFocus();  // Enter in a text box confirms the dialog
    // The press is posted with CallAfter so it is sent from the dialog's modal loop once the
    // dialog is up. `pressed` stays valid because the call runs before OpenSettingsDialog returns.
    wxTheApp->CallAfter([&] { pressed = test::PressKeyInWindow("显示选项", "Return"); });
  });
  window.OpenSettingsDialog(0);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(state_.program.novelName, "按回车");

  pressed = false;
  test::WhenDialogShown escape("SettingsDialog", [&](wxDialog& dialog) {
    auto* name = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框_常规_小说名称")));
    ASSERT_TRUE(name);
    name->ChangeValue(Wx("按退出"));
    wxTheApp->CallAfter([&] { pressed = test::PressKeyInWindow("显示选项", "Escape"); });
  });
  window.OpenSettingsDialog(0);
  EXPECT_TRUE(pressed);
  // Escape discards "按退出", so the name confirmed with Enter remains.
  EXPECT_EQ(state_.program.novelName, "按回车");
}

TEST_F(SettingsWindowTest, OkOnTheGeneralPageRecoloursTheShownPage) {
  std::string novel = KnownNovel();
  MainWindow& window = Open({novel});
  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  // Precondition: the text starts out black, so the later change to red can only come from the
  // dialog.
  ASSERT_TRUE(test::PumpUntil([&] { return window.View().ComputedStyle("BookContent", "color") == "rgb(0, 0, 0)"; }));

  test::WhenDialogShown recolour("SettingsDialog", [&](wxDialog& dialog) {
    auto* picker = dynamic_cast<wxColourPickerCtrl*>(test::FindChild(&dialog, Wx("颜色选择器_常规_文本颜色")));
    ASSERT_TRUE(picker);
    picker->SetColour(*wxRED);
    // SetColour sends no change event, so wxEVT_COLOURPICKER_CHANGED is sent by hand as a user's
    // pick would.
    wxColourPickerEvent changed(picker, picker->GetId(), *wxRED);
    changed.SetEventType(wxEVT_COLOURPICKER_CHANGED);
    picker->ProcessWindowEvent(changed);
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  Choose(window, menu_id::kSettingsDisplay);
  ASSERT_TRUE(recolour.Fired());
  // The red colour is stored as "255" under 显示区/字体颜色.
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "显示区", "字体颜色"), "255");
  // OK reloads the page, and only then does the new colour show.
  EXPECT_TRUE(WaitForPage(window, "第二章 云涌", "山雨欲来"));
  EXPECT_TRUE(test::PumpUntil([&] { return window.View().ComputedStyle("BookContent", "color") == "rgb(255, 0, 0)"; }))
      << window.View().ComputedStyle("BookContent", "color");
}

TEST_F(SettingsWindowTest, ALineSpacingThatIsNoNumberKeepsTheDialogOpen) {
  MainWindow& window = Open();
  bool stillShown = false;
  test::WhenDialogShown refuse("SettingsDialog", [&](wxDialog& dialog) {
    auto* spacing = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框_常规_行间距")));
    ASSERT_TRUE(spacing);
    // "1,5" uses a comma, which is not accepted as a line spacing.
    spacing->ChangeValue("1,5");
    // The answer is queued before the click, because the refusal prompt comes up during OK.
    prompt_.AnswerNext(PromptAnswer::Ok);
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
    // Still shown after OK means the value was refused.
    stillShown = dialog.IsShown();
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_取消")));
  });
  window.OpenSettingsDialog(0);
  EXPECT_TRUE(stillShown);
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  EXPECT_NE(prompt_.Asked()[0].text.find("行间距"), std::string::npos);
  // The config file keeps "1.5", not the refused text.
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "显示区", "行间距"), "1.5");
}

// A novel without any heading: Yes to the failure prompt opens the dialog on "分页" without
// blocking; OK there stores the method and opens the novel again with it.
TEST_F(SettingsWindowTest, TheFailurePromptOpensThePaginationPageModeless) {
  // With 直接分页, text without any heading gives no chapters, which brings up the failure prompt; Yes
  // is queued before Open asks.
  std::string novel = KnownNovel("没有章节的文字。\r\n只有几行。\r\n");
  WriteSetting(SettingsFilePathFor(novel), "设定", "分页方式", "直接分页");
  prompt_.AnswerNext(PromptAnswer::Yes);
  MainWindow& window = Open({novel});
  ASSERT_EQ(prompt_.Asked().size(), 1u);
  SettingsDialog* dialog = window.Settings().Modeless();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());
  // The modeless dialog opens on page 1, the pagination page.
  EXPECT_EQ(dialog->Book().GetSelection(), 1);

  // The model is changed directly; ChangeBySize and the page's Mirror run next so the page agrees
  // with the model before OK.
  dialog->Model().pagination.bySize = true;
  ChangeBySize(dialog->Model().pagination);
  dialog->Page(1).Mirror();
  EXPECT_TRUE(test::ClickButton(dialog, Wx("按钮_确认")));
  // Splitting by size produces at least two tree items.
  EXPECT_TRUE(test::PumpUntil([&] { return window.TreeModel().Count() >= 2; }));
  EXPECT_FALSE(window.Settings().Modeless());
  EXPECT_EQ(ReadSetting(SettingsFilePathFor(novel), "设定", "分页方式"), "按字数分");
  // The method is stored both in the novel's settings and in the program's config.
  EXPECT_EQ(ReadSetting(state_.paths.configFile, "程序", "分页方式"), "按字数分");
}

// A novel with volumes and a table of contents kept as one item: the page "分页" shows that,
// and OK without touching anything leaves the tree, the reading position and the page shown.
TEST_F(SettingsWindowTest, ThePaginationPageShowsTheOpenNovelsSettings) {
  // A table of contents listing the volumes and chapters, followed by the body.
  std::string novel = KnownNovel(
      "目录\r\n第一卷 上\r\n第一章 甲\r\n第二卷 下\r\n第二章 乙\r\n\r\n"
      "第一卷 上\r\n第一章 甲\r\n青萍之末。\r\n第二卷 下\r\n第二章 乙\r\n山雨欲来。\r\n");
  const std::string settings = SettingsFilePathFor(novel);
  WriteSetting(settings, "设定", "分页方式", "支持分卷");
  WriteSetting(settings, "设定", "跳过目录", "1");
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  // With 跳过目录, the table stays one item, "目录", for seven entries in all.
  const std::vector<std::string> tree = {"序", "第1节", "目录", "第一卷 上", "第一章 甲", "第二卷 下", "第二章 乙"};
  ASSERT_TRUE(test::PumpUntil([&] { return TreeTexts() == tree; }));
  window.Tree().SelectItem(6);
  ASSERT_TRUE(WaitForPage(window, "第二章 乙", "山雨欲来"));
  // If ClearCount is unchanged later, the tree was not rebuilt.
  const uint64_t clears = window.TreeModel().ClearCount();

  bool volumes = false, skipContents = false, bySize = true;
  test::WhenDialogShown look("SettingsDialog", [&](wxDialog& dialog) {
    // Returns false for a missing box as well as for an unchecked one.
    auto box = [&](const char* name) {
      auto* check = dynamic_cast<wxCheckBox*>(test::FindChild(&dialog, Wx(name)));
      return check && check->GetValue();
    };
    volumes = box("选择框_分页_支持分卷");
    skipContents = box("选择框_分页_跳过目录");
    bySize = dynamic_cast<SettingsDialog&>(dialog).Model().pagination.bySize;
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  Choose(window, menu_id::kSettingsPagination);
  ASSERT_TRUE(look.Fired());
  EXPECT_TRUE(volumes);
  EXPECT_TRUE(skipContents);
  EXPECT_FALSE(bySize);
  test::PumpPending();
  // OK without any change must not split the novel again.
  EXPECT_EQ(window.TreeModel().ClearCount(), clears) << "the novel was split again";
  EXPECT_EQ(TreeTexts(), tree);
  EXPECT_EQ(ReadSetting(settings, "设定", "分页方式"), "支持分卷");
  EXPECT_TRUE(WaitForPage(window, "第二章 乙", "山雨欲来"));

  // Unchecking the box splits the table's lines again, as asked.
  test::WhenDialogShown change("SettingsDialog", [&](wxDialog& dialog) {
    auto* check = dynamic_cast<wxCheckBox*>(test::FindChild(&dialog, Wx("选择框_分页_跳过目录")));
    ASSERT_TRUE(check);
    check->SetValue(false);
    // SetValue sends no event, so the click is sent as wxEVT_CHECKBOX to reach the dialog's
    // handler.
    wxCommandEvent clicked(wxEVT_CHECKBOX, check->GetId());
    clicked.SetEventObject(check);
    check->ProcessWindowEvent(clicked);
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  Choose(window, menu_id::kSettingsPagination);
  ASSERT_TRUE(change.Fired());
  // The lines of the table become items of their own, so the tree grows past seven entries.
  EXPECT_TRUE(test::PumpUntil([&] { return window.TreeModel().ClearCount() != clears && TreeTexts().size() > 7; }));
  EXPECT_EQ(ReadSetting(settings, "设定", "跳过目录"), "0");
}

// 分页设置 → 按字数分 → 确认, then again 表达式 → 确认: the greyed volumes box shows the method
// the way back leads to, and the way back splits the chapters as before, without asking for
// volumes the novel does not have.
TEST_F(SettingsWindowTest, BySizeAndBackKeepsTheNovelsMethod) {
  std::string novel = KnownNovel();
  const std::string settings = SettingsFilePathFor(novel);
  WriteSetting(settings, "设定", "分页方式", "直接分页");
  MainWindow& window = Open({novel});
  ASSERT_TRUE(started_);
  // With 直接分页, "正文" comes first, followed by the three chapters.
  const std::vector<std::string> chapters = {"正文", "第一章 风起", "第二章 云涌", "第三章 夜行"};
  ASSERT_TRUE(test::PumpUntil([&] { return TreeTexts() == chapters; }));

  // Sets the radio button and sends wxEVT_RADIOBUTTON, because SetValue alone sends nothing.
  auto choose = [](wxDialog& dialog, const char* name) {
    auto* radio = dynamic_cast<wxRadioButton*>(test::FindChild(&dialog, Wx(name)));
    ASSERT_TRUE(radio);
    radio->SetValue(true);
    wxCommandEvent clicked(wxEVT_RADIOBUTTON, radio->GetId());
    clicked.SetEventObject(radio);
    radio->ProcessWindowEvent(clicked);
  };
  auto volumesBox = [](wxDialog& dialog) {
    return dynamic_cast<wxCheckBox*>(test::FindChild(&dialog, Wx("选择框_分页_支持分卷")));
  };

  uint64_t clears = window.TreeModel().ClearCount();
  test::WhenDialogShown bySize("SettingsDialog", [&](wxDialog& dialog) {
    choose(dialog, "单选框_分页_按字数");
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  Choose(window, menu_id::kSettingsPagination);
  ASSERT_TRUE(bySize.Fired());
  ASSERT_TRUE(test::PumpUntil([&] { return window.TreeModel().ClearCount() != clears && TreeTexts().size() >= 2; }));
  // When split by size, the first section after the leading item is "第1节".
  EXPECT_EQ(TreeTexts()[1], "第1节");
  EXPECT_EQ(ReadSetting(settings, "设定", "分页方式"), "按字数分");

  // Both start out true, so the EXPECT_FALSE checks below pass only if the handler read the box.
  bool shownChecked = true, shownEnabled = true;
  clears = window.TreeModel().ClearCount();
  test::WhenDialogShown back("SettingsDialog", [&](wxDialog& dialog) {
    wxCheckBox* volumes = volumesBox(dialog);
    ASSERT_TRUE(volumes);
    // While 按字数分 is chosen, the volumes box is unchecked and disabled; choosing 表达式 enables it but
    // leaves it unchecked, as under 直接分页.
    shownChecked = volumes->GetValue();
    shownEnabled = volumes->IsEnabled();
    choose(dialog, "单选框_分页_表达式");
    EXPECT_FALSE(volumes->GetValue());
    EXPECT_TRUE(volumes->IsEnabled());
    EXPECT_TRUE(test::ClickButton(&dialog, Wx("按钮_确认")));
  });
  Choose(window, menu_id::kSettingsPagination);
  ASSERT_TRUE(back.Fired());
  EXPECT_FALSE(shownChecked);
  EXPECT_FALSE(shownEnabled);
  ASSERT_TRUE(test::PumpUntil([&] { return window.TreeModel().ClearCount() != clears && TreeTexts() == chapters; }));
  // Going back must not ask about volumes, because the novel has none.
  EXPECT_TRUE(prompt_.Asked().empty()) << "no question about volumes";
  EXPECT_EQ(ReadSetting(settings, "设定", "分页方式"), "直接分页");
}

}  // namespace
}  // namespace vm::ui
