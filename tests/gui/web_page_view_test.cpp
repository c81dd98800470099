// The page view over the real web engine: fillings land in the loaded template, never in
// a later one, and unreachable web pages give the local page.
#include "ui/web_page_view.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/weakref.h>
#include <wx/webview.h>

#include "core/file_system.h"
#include "gui/gui_harness.h"
#include "window/main_window_lifecycle.h"

namespace vm::ui {
namespace {

// A template in the program's own encoding, marked with ids and names as templates are.
constexpr const char* kTemplate =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head><body>"
    "<div id=\"标题\">标题载入中...</div><div name=\"内容\" id=\"别的\">内容载入中...</div>"
    "<span name=\"只有名\">名</span></body></html>";

class WebPageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "view");
    view_ = new WebPageView(frame_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->SetSize(600, 400);
    frame_->Show();
    templatePath_ = home_.path() + "/list.htm";
    ASSERT_TRUE(WriteFileAtomically(templatePath_, kTemplate));
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
  }

  bool WaitForLoad() {
    return test::PumpUntil([&] { return view_->LastLoadCompleted(); });
  }
  // The engine applies fillings asynchronously; wait until the element shows `html`.
  bool WaitForHtml(const std::string& name, const std::string& html) {
    return test::PumpUntil([&] { return view_->ElementHtml(name) == html; });
  }

  test::TempHome home_;
  wxFrame* frame_ = nullptr;
  WebPageView* view_ = nullptr;
  std::string templatePath_;
};

TEST_F(WebPageViewTest, FillingGivenRightAfterNavigateLandsInTheLoadedTemplate) {
  view_->Navigate(templatePath_);
  // Asked before the engine had any chance to load: kept until the load completes.
  view_->SetElementHtml("标题", "第一章 风起");
  view_->SetElementHtml("内容", "<p>正文\"引号\" &amp; '单引号'</p>");
  ASSERT_TRUE(WaitForLoad());
  EXPECT_TRUE(WaitForHtml("标题", "第一章 风起"));
  // By id first: the div whose id is 别的 and name 内容 is found by its name only when no
  // element carries that id.
  EXPECT_TRUE(WaitForHtml("内容", "<p>正文\"引号\" &amp; '单引号'</p>"));
  EXPECT_EQ(view_->ElementHtml("只有名"), "名");
  // After the load, a filling is immediate.
  // Quotes, backslashes and line ends arrive as they are: the text is a string literal.
  view_->SetElementHtml("只有名", "a\"b\\c\n'd');//");
  EXPECT_TRUE(WaitForHtml("只有名", "a\"b\\c\n'd');//"));
  view_->SetElementHtml("没有的元素", "x");  // no such element: nothing happens
  EXPECT_EQ(view_->ElementHtml("没有的元素"), "");
}

TEST_F(WebPageViewTest, ASecondLoadNeverReceivesTheFirstOnesFilling) {
  view_->Navigate(templatePath_);
  view_->SetElementHtml("标题", "第一次");
  view_->Navigate(templatePath_);  // before the first finished
  view_->SetElementHtml("内容", "第二次");
  ASSERT_TRUE(WaitForLoad());
  ASSERT_TRUE(WaitForHtml("内容", "第二次"));
  EXPECT_EQ(view_->ElementHtml("标题"), "标题载入中...");
}

TEST_F(WebPageViewTest, AWindowOnItsWayOutRunsNoMoreScripts) {
  // A script's wait lets the toolkit finish windows destroyed before it: a script run after
  // the window's Destroy() would find the view gone when it returns.
  view_->Navigate(templatePath_);
  view_->SetElementHtml("标题", "第一章");
  ASSERT_TRUE(WaitForHtml("标题", "第一章"));
  wxWeakRef<wxFrame> frame(frame_);
  frame_->Destroy();
  EXPECT_EQ(view_->ElementHtml("标题"), "");
  view_->SetElementHtml("标题", "第二章");
  EXPECT_TRUE(frame);  // still there: nothing waited
  EXPECT_TRUE(test::PumpUntil([&] { return !frame; }));
  frame_ = nullptr;
}

TEST_F(WebPageViewTest, SelectionIsReadFromTheDocument) {
  EXPECT_EQ(view_->GetSelectedText(), "");  // nothing loaded yet
  view_->Navigate(templatePath_);
  view_->SetElementHtml("标题", "选中的文字");
  ASSERT_TRUE(WaitForHtml("标题", "选中的文字"));
  EXPECT_EQ(view_->GetSelectedText(), "");
  wxString ignored;
  ASSERT_TRUE(view_->Engine()->RunScript(
      wxString::FromUTF8(
          "(function(){var r=document.createRange();r.selectNodeContents(document.getElementById("
          "'\xE6\xA0\x87\xE9\xA2\x98'));var s=window.getSelection();s.removeAllRanges();s.addRange(r);return 1;})()"),
      &ignored));
  EXPECT_EQ(view_->GetSelectedText(), "选中的文字");
}

TEST_F(WebPageViewTest, UnreachableStartPageShowsTheLocalWelcomePage) {
  // The test machine has no way to the web site; the view must not keep an error page.
  view_->ShowStartPage();
  ASSERT_TRUE(test::PumpUntil([&] { return view_->LocalPagesShown() == 1 && view_->LastLoadCompleted(); }));
  EXPECT_TRUE(
      test::PumpUntil([&] { return view_->Engine()->GetCurrentTitle() == "VelmoraTXT"; }, std::chrono::seconds(20)))
      << view_->Engine()->GetCurrentTitle() << " " << view_->LocalPagesShown();
}

TEST_F(WebPageViewTest, TheEnginesLateErrorPageDoesNotStayOverTheLocalPage) {
  view_->ShowStartPage();
  ASSERT_TRUE(test::PumpUntil(
      [&] { return view_->LocalPagesShown() == 1 && view_->Engine()->GetCurrentTitle() == "VelmoraTXT"; },
      std::chrono::seconds(20)));
  // The engine fails the address once more on its own and puts its error page up, as it does
  // when its error page comes after the local page.
  const wxString failed = wxString::FromUTF8(StartPageAddress());
  view_->Engine()->LoadURL(failed);
  ASSERT_TRUE(test::PumpUntil([&] { return view_->Engine()->GetCurrentURL() == failed; }, std::chrono::seconds(20)));
  EXPECT_TRUE(test::PumpUntil(
      [&] { return view_->Engine()->GetCurrentURL() != failed && view_->Engine()->GetCurrentTitle() == "VelmoraTXT"; },
      std::chrono::seconds(20)))
      << view_->Engine()->GetCurrentTitle();
}

}  // namespace
}  // namespace vm::ui
