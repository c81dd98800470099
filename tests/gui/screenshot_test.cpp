// Not a check: takes the picture of the main window with a novel's tree for the README when
// VELMORA_SCREENSHOT names the PNG to write (scripts/screenshot.sh). Skipped otherwise.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cstdlib>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "gui/gui_harness.h"
#include "ui/chapter_tree_view.h"
#include "ui/main_window.h"
#include "ui/web_page_view.h"
#include "ui/wx_prompt.h"

namespace vm::ui {
namespace {

// Skipped unless VELMORA_SCREENSHOT holds a path; an empty value counts as unset because `*target`
// is checked as well.
TEST(Screenshot, MainWindowWithANovel) {
  const char* target = std::getenv("VELMORA_SCREENSHOT");
  if (!target || !*target) GTEST_SKIP() << "VELMORA_SCREENSHOT is not set";
  // A fresh temporary home, with `state.paths` derived from it, keeps the novel and every setting
  // out of the real user's files.
  test::TempHome home;
  ReaderState state;
  state.paths = PathsFor(home.path());
  WxUserPrompt prompt;
  prompt.SetScriptedOnly(true);
  std::string novel;
  const char* titles[] = {"风起青萍", "山雨欲来", "云涌", "夜行", "渡江", "故人", "长亭", "归途"};
  // Builds two volumes of eight chapters each; chapter numbers are volume*10+chapter, so volume 1
  // holds 第10章 to 第17章 and volume 2 holds 第20章 to 第27章, with the eight titles reused in each.
  for (int volume = 1; volume <= 2; ++volume) {
    novel += "第" + std::to_string(volume) + "卷 卷名\r\n";
    for (int chapter = 0; chapter < 8; ++chapter)
      novel += "第" + std::to_string(volume * 10 + chapter) + "章 " + titles[chapter] + "\r\n"
               "　　风从青萍之末起，浪成于微澜之间。他推开窗，看见远山已被云雾吞没。\r\n"
               "　　“走吧。”她说。\r\n";
  }
  std::string path = home.path() + "/示例小说.txt";
  ASSERT_TRUE(WriteFileAtomically(path, novel));
  // The novel's 分页方式 must be written before Start reads the novel, so that the volume headings
  // take part in the split.
  ASSERT_TRUE(WriteSetting(SettingsFilePathFor(path), "设定", "分页方式", "支持分卷"));

  // The frame is never deleted by hand; Close() further down ends it, the way wx top-level windows
  // are ended.
  auto* window = new MainWindow(state, prompt);
  ASSERT_TRUE(window->Start({path}));
  // A fixed size and place keep the picture's dimensions the same from run to run.
  window->SetSize(50, 50, 800, 560);
  window->Show();
  // Expands every mirrored item so the picture shows all the chapters.
  for (int i = 0; i < window->Tree().MirroredCount(); ++i) window->Tree().Expand(i);
  ASSERT_TRUE(test::PumpUntil([&] { return window->View().LocalPagesShown() > 0 && window->View().LastLoadCompleted(); }));
  window->Tree().SelectItem(2);
  ASSERT_TRUE(test::PumpUntil([&] { return !window->View().ElementHtml("BookContent").empty(); }));
  // Let the engine paint what it loaded.
  wxStopWatch settle;
  // The condition only measures elapsed time, so this pumps events for about 1.5 s; the result is
  // ignored.
  test::PumpUntil([&] { return settle.Time() > 1500; });

  // GetScreenRect includes the frame's decorations, so the copy is taken from the screen rather
  // than from the window.
  wxRect frame = window->GetScreenRect();
  wxBitmap picture(frame.width, frame.height);
  {
    wxMemoryDC memory(picture);
    wxScreenDC screen;
    memory.Blit(0, 0, frame.width, frame.height, &screen, frame.x, frame.y);
  }
  // The PNG handler has to be registered before SaveFile can write wxBITMAP_TYPE_PNG.
  wxImage::AddHandler(new wxPNGHandler);
  EXPECT_TRUE(picture.SaveFile(target, wxBITMAP_TYPE_PNG));
  window->Close();
  // Waits until the main window is gone before the temporary home is removed at the end of the
  // scope.
  test::PumpUntil([&] { return test::FindShownTopLevel("MainWindow") == nullptr; });
}

}  // namespace
}  // namespace vm::ui
