// Reading the novel aloud ("朗读本章", F9): from the first line visible, sentence by sentence,
// marking the sentence being read, on into the next SubPage and the next chapter, until the
// reader stops it or the book ends. The speaking itself happens elsewhere (off the UI
// thread); everything here runs on the UI thread. Texts are GB18030.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/speech_voice.h"
#include "pinyin/sentences.h"

namespace vm {

// What reading aloud needs of the window: the page on display and the way on.
class ReadAloudPage {
 public:
  virtual ~ReadAloudPage() = default;
  // The text of the page on display as the reader sees it, without its heading; empty when
  // no page of a novel is shown.
  virtual std::string PageText() = 0;
  // The byte of PageText() where the first line visible at the top of the page begins.
  virtual size_t TopOfPage() = 0;
  // Marks bytes [begin, end) of PageText() in the page and keeps them in view; the reading
  // place follows them.
  virtual void MarkSentence(size_t begin, size_t end) = 0;
  // Takes the mark away.
  virtual void ClearMark() = 0;
  // Shows the next SubPage of the page on display, or else the next chapter's page; false
  // (nothing shown) at the end of the book.
  virtual bool TurnPage() = 0;
};

// Speaks one sentence at a time without blocking the caller and reports its end through
// ChapterReader::SentenceSpoken with the token it was given.
class SentenceSpeaker {
 public:
  virtual ~SentenceSpeaker() = default;
  // Starts speaking `text`; a text still being spoken is cut short first.
  virtual void Speak(const std::string& text, uint64_t token) = 0;
  // Ends the speech; no end is reported for what was being spoken.
  virtual void Stop() = 0;
};

class ChapterReader {
 public:
  // Both must outlive the reader.
  ChapterReader(ReadAloudPage& page, SentenceSpeaker& speaker) : page_(page), speaker_(speaker) {}

  // Starts reading at the first line visible; false when there is nothing to read on the
  // page shown (nor on any page after it).
  bool Start();
  // Stops reading and takes the mark away.
  void Stop();
  bool Reading() const { return reading_; }
  // F9: starts or stops; returns whether it reads now.
  bool Toggle() {
    if (reading_) {
      Stop();
      return false;
    }
    return Start();
  }

  // The speaker finished the sentence given with `token`: the next one is read (a report of
  // a sentence since given up is ignored).
  void SentenceSpoken(uint64_t token);
  // A page was shown. While reading, a page the reader turned to is read from its first line
  // visible; the same page shown again (a display change) keeps the sentence being read.
  void PageShown();

  // The sentence being read, as bytes of the page's text ({0, 0} when not reading).
  SentenceSpan Current() const;

 private:
  // Reads from the first sentence that ends past `from` in the page shown now, turning
  // pages while there is none; false at the end of the book.
  bool ReadFrom(size_t from);
  void SpeakCurrent();
  void Finish();

  ReadAloudPage& page_;
  SentenceSpeaker& speaker_;
  bool reading_ = false;
  bool turning_ = false;  // inside our own page turn: the page shown is ours
  std::string text_;      // the page being read
  std::vector<SentenceSpan> sentences_;
  size_t index_ = 0;
  uint64_t token_ = 0;
};

inline constexpr const char* kReadAloudNoEngineMessage = "没有可用的语音引擎（espeak-ng），无法朗读。";
inline constexpr const char* kReadAloudNoSoundMessage = "没有声音设备应答，无法朗读。";

// The rate and volume stored for reading aloud, each read as the nearest bound when out of
// range (an unreadable value as the default).
int StoredReadingRate(const std::string& configFile);
int StoredReadingVolume(const std::string& configFile);

// Readies `voice` for reading aloud: the voice of "语音库名称" (else the Mandarin voice, else
// the synthesiser's default), the stored rate and volume. Returns what keeps it from being
// heard (no engine, no sound device), or "" when it can read.
std::string SetUpReadingVoice(SpeechVoice& voice, const std::string& configFile);

}  // namespace vm
