/*
 * Connects "朗读本章" to the page on display. A ChapterReader drives a BackgroundSpeaker that speaks
 * on its own thread, and this object serves as the reader's ReadAloudPage: it hands over the shown
 * text and the first visible byte, marks each sentence in the view and turns pages through the
 * PageNavigator. The speaker's callbacks are posted with CallAfter, so Spoken and the no-sound
 * handler run on the GUI thread. Every call that can change the reading state ends in ShowState,
 * which calls showReading only when Reading() differs from what was last shown.
 */
#include "ui/read_aloud_command.h"

#include <wx/app.h>

#include "ui/web_page_view.h"
#include "view/reading_place.h"

namespace vm::ui {

namespace {
constexpr const char* kNothingToRead = "这一页没有可以朗读的文字。";
constexpr const char* kNoNovelShown = "还没有打开小说！";
}  // namespace

ReadAloudCommand::ReadAloudCommand(wxFrame& frame, ReaderState& state, PageNavigator& navigator, WebPageView& view,
                                   UserPrompt& prompt, std::function<void(bool)> showReading)
    : frame_(frame),
      state_(state),
      navigator_(navigator),
      view_(view),
      prompt_(prompt),
      showReading_(std::move(showReading)),
      speaker_(std::make_unique<BackgroundSpeaker>(
          *state.speech.readingVoice,
          [](std::function<void()> call) {
            // With no application object left, the call is dropped instead of posted.
            if (wxTheApp) wxTheApp->CallAfter(std::move(call));
          },
          [this](uint64_t token) { Spoken(token); },
          [this] {
            // Nothing is heard: reading on would only race through the book.
            Stop();
            prompt_.Ask(kReadAloudNoSoundMessage, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
          })),
      reader_(*this, *speaker_) {
  // Each page the navigator shows is passed to the reader before ShowState compares Reading() with
  // the tick.
  navigator_.SetPageShownHandler([this] {
    reader_.PageShown();
    ShowState();
  });
}

ReadAloudCommand::~ReadAloudCommand() {
  // Cleared first, so the navigator no longer calls into this object once it is gone.
  navigator_.SetPageShownHandler(nullptr);
  // The thread is stopped before the reader it reports to goes.
  speaker_.reset();
}

void ReadAloudCommand::Toggle() {
  if (reader_.Reading()) return Stop();
  // A place at or below 0, or an empty shown text, both count as no novel shown.
  if (navigator_.CurrentPlace() <= 0 || navigator_.ShownText().empty()) {
    prompt_.Ask(kNoNovelShown, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
    return;
  }
  // The voice is set up again at every start; a non-empty result is the message shown, and reading
  // does not start.
  if (const std::string problem = SetUpReadingVoice(*state_.speech.readingVoice, state_.paths.configFile);
      !problem.empty()) {
    prompt_.Ask(problem, kErrorTitle, PromptIcon::Error, PromptButtons::Ok);
    return;
  }
  // Start() returning false means the page gave nothing to read; ShowState still runs to keep the
  // tick in step.
  if (!reader_.Start()) prompt_.Ask(kNothingToRead, kInformationTitle, PromptIcon::Information, PromptButtons::Ok);
  ShowState();
}

void ReadAloudCommand::Stop() {
  reader_.Stop();
  ShowState();
}

void ReadAloudCommand::Spoken(uint64_t token) {
  reader_.SentenceSpoken(token);
  ShowState();
}

void ReadAloudCommand::ShowState() {
  // Only changes reach showReading: for example, Stop while not reading leaves the tick alone.
  if (reader_.Reading() == shown_) return;
  shown_ = reader_.Reading();
  if (showReading_) showReading_(shown_);
}

size_t ReadAloudCommand::TopOfPage() {
  const int offset = view_.TopTextOffset();
  // The view reports a text offset, which is mapped to a byte of ShownText; offsets of 0 or less
  // give byte 0.
  return offset <= 0 ? 0 : ByteAtTextOffset(navigator_.ShownText(), offset);
}

void ReadAloudCommand::MarkSentence(size_t begin, size_t end) {
  const std::string& text = navigator_.ShownText();
  // The reader works in bytes of the shown text, and both ends are mapped to view text offsets.
  const int first = TextOffsetAtByte(text, begin);
  view_.MarkSpokenText(first, TextOffsetAtByte(text, end));
  // The reading place follows the voice.
  navigator_.OnPageScrolled(first);
}

// The empty range 0..0 removes the mark.
void ReadAloudCommand::ClearMark() { view_.MarkSpokenText(0, 0); }

}  // namespace vm::ui
