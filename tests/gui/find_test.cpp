// Find in the real main window: the FindDialog answered as a user would, the marks in the
// page, the tree moved by a whole-book find, and F3.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include "core/ini_store.h"
#include "core/text.h"
#include "gui/main_window_fixture.h"
#include "ui/find_command.h"
#include "ui/find_dialog.h"
#include "ui/main_menu.h"
#include "ui/page_reading.h"
#include "ui/web_page_view.h"

namespace vm::ui {
namespace {

constexpr const char* kMark = "<b style=\"COLOR: #ffff66; BACKGROUND-COLOR: #ff0000\">";

constexpr const char* kBook =
    "第一章 钥匙\r\n门前有Key一把，key在此，还有KEY。<img src=x onerror=\"document.title='hacked'\">\r\n"
    "第二章 空屋\r\n屋里什么也没有。\r\n"
    "第三章 夜行\r\n夜里又见到一把key。\r\n"
    "第四章 归途\r\n最后一把key藏在归途。\r\n";

class FindTest : public MainWindowTest {
 protected:
  MainWindow& OpenBook() {
    std::string path = WriteNovel("查找.txt", kBook);
    EXPECT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "查找"));
    return Open({path});
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  int ElementsInPage(MainWindow& window, const char* tag) {
    wxString result;
    window.View().Engine()->RunScript(wxString::Format("String(document.getElementsByTagName('%s').length)", tag),
                                      &result);
    long n = -1;
    result.ToLong(&n);
    return static_cast<int>(n);
  }
  // Opens the FindDialog from the menu and fills it as the user would; "查找" confirms. The
  // dialog shows the last find's text and choices.
  void Find(MainWindow& window, const std::string& text, bool wholeBook, bool caseSensitive = false,
            bool upward = false) {
    test::WhenDialogShown answer("FindDialog", [&](wxDialog& dialog) {
      EXPECT_EQ(Gb(dialog.GetTitle()), "内容查找");
      auto* box = dynamic_cast<wxTextCtrl*>(test::FindChild(&dialog, Wx("编辑框1")));
      auto* scope = dynamic_cast<wxRadioButton*>(test::FindChild(&dialog, Wx(wholeBook ? "全文查找" : "当前页")));
      auto* direction = dynamic_cast<wxRadioButton*>(test::FindChild(&dialog, Wx(upward ? "向上" : "向下")));
      auto* down = test::FindChild(&dialog, Wx("向下"));
      auto* matchCase = dynamic_cast<wxCheckBox*>(test::FindChild(&dialog, Wx("区分大小写")));
      ASSERT_TRUE(box && scope && direction && down && matchCase);
      EXPECT_EQ(Gb(box->GetValue()), last_.text);
      EXPECT_EQ(down->IsEnabled(), last_.wholeBook) << "the direction waits for 全文查找";
      EXPECT_EQ(matchCase->GetValue(), last_.caseSensitive);
      box->ChangeValue(Wx(text));
      scope->SetValue(true);
      wxCommandEvent chosen(wxEVT_RADIOBUTTON, scope->GetId());
      chosen.SetEventObject(scope);
      scope->ProcessWindowEvent(chosen);
      EXPECT_EQ(down->IsEnabled(), wholeBook);
      direction->SetValue(true);
      matchCase->SetValue(caseSensitive);
      static_cast<FindDialog&>(dialog).Confirm();
    });
    wxCommandEvent item(wxEVT_MENU, menu_id::kFind);
    window.ProcessWindowEvent(item);
    EXPECT_TRUE(answer.Fired());
    last_ = FindDialogState{text, wholeBook, caseSensitive, upward};
  }
  FindDialogState last_;  // what the dialog shows when it opens next
};

// Three occurrences in three letter cases are marked; the page's own "<img ...>" stays text
// while it is searched, even when it is what is searched for.
TEST_F(FindTest, PageFindMarksEveryOccurrenceAndMakesNoMarkup) {
  MainWindow& window = OpenBook();
  window.Tree().SelectItem(1);
  ASSERT_TRUE(WaitForPage(window, "第一章 钥匙", "门前有"));

  Find(window, "key", false);
  ASSERT_TRUE(test::PumpUntil([&] { return Count(window.View().ElementHtml("BookContent"), kMark) == 3; }))
      << window.View().ElementHtml("BookContent");
  const std::string html = window.View().ElementHtml("BookContent");
  EXPECT_NE(html.find(std::string(kMark) + "Key</b>"), std::string::npos);
  EXPECT_NE(html.find(std::string(kMark) + "key</b>"), std::string::npos);
  EXPECT_NE(html.find(std::string(kMark) + "KEY</b>"), std::string::npos);
  EXPECT_TRUE(window.GetMenuBar()->IsEnabled(menu_id::kFindNext));

  // The marks of the find before are taken away.
  Find(window, "<img src=x onerror=", false);
  ASSERT_TRUE(test::PumpUntil([&] { return Count(window.View().ElementHtml("BookContent"), kMark) == 1; }));
  EXPECT_NE(window.View().ElementHtml("BookContent").find(std::string(kMark) + "&lt;img&nbsp;src=x&nbsp;onerror=</b>"),
            std::string::npos);
  EXPECT_EQ(ElementsInPage(window, "img"), 0);
  EXPECT_EQ(window.View().Engine()->GetCurrentTitle().Find("hacked"), wxNOT_FOUND);
  EXPECT_EQ(window.Reading().SelectedItem(), 1) << "a page find stays on the page";

  // "区分大小写" ticked: only the same letters are marked.
  Find(window, "KEY", false, true);
  ASSERT_TRUE(test::PumpUntil([&] { return Count(window.View().ElementHtml("BookContent"), kMark) == 1; }));
  EXPECT_NE(window.View().ElementHtml("BookContent").find(std::string(kMark) + "KEY</b>"), std::string::npos);

  // A miss is said, and no mark of the find before stays.
  prompt_.AnswerNext(PromptAnswer::Ok);
  Find(window, "KeY", false, true);
  ASSERT_TRUE(test::PumpUntil([&] { return Count(window.View().ElementHtml("BookContent"), kMark) == 0; }));
  ASSERT_FALSE(prompt_.Asked().empty());
  EXPECT_EQ(prompt_.Asked().back().text, "当前页没有找到“KeY”");
  EXPECT_EQ(prompt_.Asked().back().title, "提示");
}

// A whole-book find from chapter 2 (downward: from the heading of chapter 1 on) moves the tree
// to chapter 3 and marks the hit there; F3 goes on to chapter 4.
TEST_F(FindTest, WholeBookFindMovesTheTreeAndF3FindsTheNextOne) {
  MainWindow& window = OpenBook();
  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第二章 空屋", "屋里"));

  Find(window, "一把KEY", true);
  EXPECT_EQ(window.Reading().SelectedItem(), 3);
  ASSERT_TRUE(WaitForPage(window, "第三章 夜行", std::string(kMark) + "一把key</b>"));
  EXPECT_EQ(window.Finder().Request().position, TextFind(kBook, "夜里又见到一把key") + 10);
  EXPECT_TRUE(window.GetMenuBar()->IsEnabled(menu_id::kFindNext));

  wxCommandEvent next(wxEVT_MENU, menu_id::kFindNext);
  window.ProcessWindowEvent(next);
  EXPECT_EQ(window.Reading().SelectedItem(), 4);
  EXPECT_TRUE(WaitForPage(window, "第四章 归途", std::string(kMark) + "一把key</b>"));

  // Another novel: the last find is not repeated in it.
  std::string other = WriteNovel("另一本.txt", "第一章 起\r\n一把key\r\n");
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(other), "设定", "小说名称", "另一本"));
  window.Session().OpenNovel(other);
  EXPECT_FALSE(window.GetMenuBar()->IsEnabled(menu_id::kFindNext));
}

// With 支持分卷 and 第2章 selected, 向下 finds from the line at the top of 第2章's page on, never
// in 第1章; 向上 finds before that line only. Each hit's item is selected and the hit marked.
TEST_F(FindTest, FindGoesOnFromTheReadersPlaceInBothDirections) {
  const std::string text =
      "第一卷 上\r\n第1章 甲\r\n甲公曰一。\r\n第2章 乙\r\n乙文。\r\n乙公曰二。\r\n第二卷 下\r\n第3章 丙\r\n"
      "丙公曰三。\r\n";
  const std::string path = WriteNovel("古文.txt", text);
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "小说名称", "古文"));
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "分页方式", "支持分卷"));
  MainWindow& window = Open({path});
  const std::vector<std::string> expected{"第一卷 上", "第1章 甲", "第2章 乙", "第二卷 下", "第3章 丙"};
  ASSERT_TRUE(test::PumpUntil([&] { return TreeTexts() == expected; }));
  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第2章 乙", "乙文"));
  const int64_t place = window.Reading().Navigator().ReadPlace();
  ASSERT_EQ(place, TextFind(text, "第2章 乙"));
  const std::string mark = std::string(kMark) + "公曰</b>";

  Find(window, "公曰", true);
  EXPECT_EQ(window.Reading().SelectedItem(), 2);
  EXPECT_GE(window.Finder().Request().position, place);
  EXPECT_EQ(window.Finder().Request().position, TextFind(text, "乙公曰") + 2);
  EXPECT_TRUE(WaitForPage(window, "第2章 乙", std::string("乙") + mark));

  wxCommandEvent next(wxEVT_MENU, menu_id::kFindNext);
  window.ProcessWindowEvent(next);
  EXPECT_EQ(window.Reading().SelectedItem(), 4);
  EXPECT_TRUE(WaitForPage(window, "第3章 丙", std::string("丙") + mark));

  // Back on 第2章: upward finds what lies before its top line, in 第1章.
  window.Tree().SelectItem(2);
  ASSERT_TRUE(WaitForPage(window, "第2章 乙", "乙文"));
  ASSERT_EQ(window.Reading().Navigator().ReadPlace(), place);
  Find(window, "公曰", true, false, true);
  EXPECT_EQ(window.Reading().SelectedItem(), 1);
  EXPECT_LT(window.Finder().Request().position, place);
  EXPECT_EQ(window.Finder().Request().position, TextFind(text, "甲公曰") + 2);
  EXPECT_TRUE(WaitForPage(window, "第1章 甲", std::string("甲") + mark));

  // Nothing before the first hit upward: the page stays.
  prompt_.AnswerNext(PromptAnswer::Ok);
  window.ProcessWindowEvent(next);
  ASSERT_FALSE(prompt_.Asked().empty());
  EXPECT_EQ(prompt_.Asked().back().text, "查找结束！");
  EXPECT_EQ(window.Reading().SelectedItem(), 1);
}

}  // namespace
}  // namespace vm::ui
