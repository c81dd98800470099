// The wx implementations of the ports: message boxes, the event pump, the X11 look-ups.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
// wx's own box, which needs the toolkit's declarations before it.
#include <wx/generic/msgdlgg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/gui_harness.h"
#include "ui/wx_event_pump.h"
#include "ui/wx_prompt.h"
#include "ui/wx_text.h"
#include "ui/x11_window.h"

namespace vm::ui {
namespace {

TEST(WxUserPromptTest, QueuedAnswersAreGivenInOrderAndEveryBoxIsRecorded) {
  WxUserPrompt prompt;
  prompt.AnswerNext(PromptAnswer::No);
  prompt.AnswerNext(PromptAnswer::Yes);
  EXPECT_EQ(prompt.Ask("是否恢复上次阅读小说内容？", "询问", PromptIcon::Question, PromptButtons::YesNo),
            PromptAnswer::No);
  EXPECT_EQ(prompt.Ask("是否取消该小说的打开？", "询问", PromptIcon::Question, PromptButtons::YesNo),
            PromptAnswer::Yes);
  ASSERT_EQ(prompt.Asked().size(), 2u);
  EXPECT_EQ(prompt.Asked()[1].text, "是否取消该小说的打开？");
  EXPECT_EQ(prompt.Asked()[1].title, "询问");
  EXPECT_EQ(prompt.PendingAnswers(), 0u);
}

TEST(WxUserPromptTest, ScriptedOnlyModeNeverShowsAnUnexpectedBox) {
  WxUserPrompt prompt;
  prompt.SetScriptedOnly(true);
  EXPECT_EQ(prompt.Ask("问", "询问", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
  EXPECT_EQ(prompt.Ask("错", "错误", PromptIcon::Error, PromptButtons::Ok), PromptAnswer::Ok);
  EXPECT_EQ(prompt.Unexpected().size(), 2u);
}

// The real box, answered through the X server as a user would: modal, with its exact
// title, and the key press decides the answer.
TEST(WxUserPromptTest, ShowsARealMessageBoxWhoseAnswerCounts) {
  WxUserPrompt prompt;
  bool answered = false;
  wxTheApp->CallAfter([&] { answered = test::PressKeyInWindow("询问", "Return"); });
  PromptAnswer answer = prompt.Ask("是否恢复上次阅读小说内容？", "询问", PromptIcon::Question, PromptButtons::YesNo);
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer, PromptAnswer::Yes);  // Yes is the default button
  wxTheApp->CallAfter([&] { answered = test::PressKeyInWindow("错误", "Return"); });
  EXPECT_EQ(prompt.Ask("找不到", "错误", PromptIcon::Error, PromptButtons::Ok), PromptAnswer::Ok);
}

// The buttons carry the program's own words whatever the locale of the desktop (the test
// runs under LANG=C), and each box the icon its kind names: read from the shown box, then
// answered through it.
TEST(WxUserPromptTest, ButtonsCarryTheProgramsOwnWordsAndTheBoxItsIcon) {
  struct Seen {
    std::vector<std::string> labels;
    wxImage icon;
  };
  std::vector<Seen> seen;
  wxTimer poll;
  poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* top : wxTopLevelWindows) {
      auto* box = dynamic_cast<wxGenericMessageDialog*>(top);
      if (!box || !box->IsShown()) continue;
      Seen shown;
      for (int id : {wxID_YES, wxID_NO, wxID_OK})
        if (auto* button = dynamic_cast<wxButton*>(box->FindWindow(id))) shown.labels.push_back(Gb(button->GetLabel()));
      for (wxWindow* child : box->GetChildren())
        if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child)) shown.icon = bitmap->GetBitmap().ConvertToImage();
      seen.push_back(shown);
      box->EndModal(box->FindWindow(wxID_NO) ? wxID_NO : wxID_OK);
      return;
    }
  });
  poll.Start(10);
  WxUserPrompt prompt;
  EXPECT_EQ(prompt.Ask("是否继续？", "询问", PromptIcon::Question, PromptButtons::YesNo), PromptAnswer::No);
  EXPECT_EQ(prompt.Ask("完成", "信息：", PromptIcon::Information, PromptButtons::Ok), PromptAnswer::Ok);
  EXPECT_EQ(prompt.Ask("找不到", "错误", PromptIcon::Error, PromptButtons::Ok), PromptAnswer::Ok);
  poll.Stop();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].labels, (std::vector<std::string>{"是", "否"}));
  EXPECT_EQ(seen[1].labels, std::vector<std::string>{"确定"});
  const wxArtID icons[] = {wxART_QUESTION, wxART_INFORMATION, wxART_ERROR};
  for (size_t i = 0; i < seen.size(); ++i) {
    const wxImage expected = wxArtProvider::GetIcon(icons[i], wxART_MESSAGE_BOX).ConvertToImage();
    ASSERT_TRUE(seen[i].icon.IsOk()) << "box " << i << " shows no icon";
    ASSERT_TRUE(expected.IsOk());
    EXPECT_EQ(seen[i].icon.GetSize(), expected.GetSize()) << "box " << i;
    EXPECT_TRUE(seen[i].icon.GetSize() == expected.GetSize() &&
                std::equal(expected.GetData(), expected.GetData() + expected.GetWidth() * expected.GetHeight() * 3,
                           seen[i].icon.GetData()))
        << "box " << i << " shows another icon";
  }
}

TEST(WxEventPumpTest, ThrottledPumpStillDeliversEvents) {
  WxEventPump pump(std::chrono::milliseconds(30));
  bool delivered = false;
  wxTheApp->CallAfter([&] { delivered = true; });
  // Waiting for the event, not for the time: the loop ends as soon as it was delivered.
  while (!delivered) ASSERT_TRUE(pump.LetEventsRun());
  EXPECT_TRUE(delivered);
}

TEST(X11WindowTest, OwnWindowIdNamesAWindowWithOurCaption) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, Wx("VelmoraTXT小说阅读器"));
  frame->Show();
  uint64_t id = NativeWindowId(*frame);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(CaptionOfWindow(id), "VelmoraTXT小说阅读器");
  frame->SetTitle(Wx("书名 - VelmoraTXT小说阅读器 v4.012"));
  EXPECT_TRUE(test::PumpUntil([&] { return CaptionOfWindow(id) == "书名 - VelmoraTXT小说阅读器 v4.012"; }));
  frame->Destroy();
  EXPECT_TRUE(test::PumpUntil([&] { return CaptionOfWindow(id).empty(); }));
}

TEST(X11WindowTest, IdsNamingNoWindowGiveAnEmptyCaption) {
  for (uint64_t id : {uint64_t{0}, uint64_t{1}, uint64_t{0x3fffffff}, uint64_t{0xffffffff}, uint64_t{1} << 40})
    EXPECT_EQ(CaptionOfWindow(id), "") << id;
}

}  // namespace
}  // namespace vm::ui
