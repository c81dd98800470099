// "朗读本章" (F9) in the main window: the ChapterReader over the page on display, with the
// reading voice speaking on a thread of its own. F9 again or Escape stops it.
#pragma once

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "pinyin/background_speaker.h"
#include "pinyin/chapter_reader.h"
#include "view/page_navigation.h"

namespace vm::ui {

class WebPageView;

class ReadAloudCommand final : public ReadAloudPage {
 public:
  // All must outlive this object; `showReading` shows whether it reads (the menu's tick).
  ReadAloudCommand(wxFrame& frame, ReaderState& state, PageNavigator& navigator, WebPageView& view, UserPrompt& prompt,
                   std::function<void(bool)> showReading);
  ~ReadAloudCommand() override;

  // F9: starts reading at the first line visible, or stops. With no novel shown, no engine or
  // no sound device it says why and does not start.
  void Toggle();
  void Stop();
  bool Reading() const { return reader_.Reading(); }
  const ChapterReader& Reader() const { return reader_; }

  // ReadAloudPage
  std::string PageText() override { return navigator_.ShownText(); }
  size_t TopOfPage() override;
  void MarkSentence(size_t begin, size_t end) override;
  void ClearMark() override;
  bool TurnPage() override { return navigator_.ShowNextPart(); }

 private:
  void Spoken(uint64_t token);
  void ShowState();

  wxFrame& frame_;
  ReaderState& state_;
  PageNavigator& navigator_;
  WebPageView& view_;
  UserPrompt& prompt_;
  std::function<void(bool)> showReading_;
  std::unique_ptr<BackgroundSpeaker> speaker_;
  ChapterReader reader_;
  bool shown_ = false;
};

}  // namespace vm::ui
