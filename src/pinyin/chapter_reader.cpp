#include "pinyin/chapter_reader.h"

#include <algorithm>

#include "core/settings_keys.h"
#include "core/text.h"
#include "pinyin/pinyin_window_model.h"

namespace vm {
namespace {

int StoredNumber(const std::string& configFile, const SettingKey& key, int low, int high) {
  const std::string text = TextTrim(ReadKey(configFile, key));
  if (text.empty()) return TextToInteger(key.defaultValue);
  return std::clamp(TextToInteger(text), low, high);
}

}  // namespace

int StoredReadingRate(const std::string& configFile) { return StoredNumber(configFile, keys::kReadingRate, -10, 10); }

int StoredReadingVolume(const std::string& configFile) {
  return StoredNumber(configFile, keys::kReadingVolume, 0, 100);
}

std::string SetUpReadingVoice(SpeechVoice& voice, const std::string& configFile) {
  if (!voice.IsAvailable()) return kReadAloudNoEngineMessage;
  // Without a device the voice would finish every sentence at once and race through the book.
  if (!voice.HasSoundOutput()) return kReadAloudNoSoundMessage;
  const std::vector<std::string> names = voice.ListVoices();
  for (const std::string& wanted :
       {VoiceForSetting(ReadKey(configFile, keys::kVoiceName), voice), voice.MandarinVoice()}) {
    if (!wanted.empty() && std::find(names.begin(), names.end(), wanted) != names.end() && voice.SelectVoice(wanted))
      break;
  }
  voice.SetRate(StoredReadingRate(configFile));
  voice.SetVolume(StoredReadingVolume(configFile));
  return {};
}

bool ChapterReader::Start() {
  if (reading_) return true;
  reading_ = true;
  if (!ReadFrom(page_.TopOfPage())) {
    Finish();
    return false;
  }
  return true;
}

void ChapterReader::Stop() {
  if (!reading_) return;
  speaker_.Stop();
  Finish();
}

void ChapterReader::Finish() {
  reading_ = false;
  ++token_;  // whatever is still reported belongs to no sentence
  sentences_.clear();
  text_.clear();
  index_ = 0;
  page_.ClearMark();
}

SentenceSpan ChapterReader::Current() const {
  return reading_ && index_ < sentences_.size() ? sentences_[index_] : SentenceSpan{};
}

bool ChapterReader::ReadFrom(size_t from) {
  // A page may hold nothing to read (a heading only): the pages after it are tried, each
  // from its first line. A book without a sentence ends at its last page.
  for (;;) {
    text_ = page_.PageText();
    sentences_ = SplitSentences(text_);
    index_ = 0;
    while (index_ < sentences_.size() && sentences_[index_].end <= from) ++index_;
    if (index_ < sentences_.size()) {
      SpeakCurrent();
      return true;
    }
    turning_ = true;
    const bool turned = page_.TurnPage();
    turning_ = false;
    if (!turned) return false;
    from = 0;
  }
}

void ChapterReader::SpeakCurrent() {
  const SentenceSpan s = sentences_[index_];
  page_.MarkSentence(s.begin, s.end);
  speaker_.Speak(text_.substr(s.begin, s.end - s.begin), ++token_);
}

void ChapterReader::SentenceSpoken(uint64_t token) {
  if (!reading_ || token != token_) return;
  if (++index_ < sentences_.size()) return SpeakCurrent();
  turning_ = true;
  const bool turned = page_.TurnPage();
  turning_ = false;
  if (!turned || !ReadFrom(0)) Finish();
}

void ChapterReader::PageShown() {
  if (!reading_ || turning_) return;
  if (page_.PageText() == text_ && index_ < sentences_.size()) {
    // The same page laid out again (zoom, colours): only the mark has to come back.
    const SentenceSpan s = sentences_[index_];
    page_.MarkSentence(s.begin, s.end);
    return;
  }
  speaker_.Stop();
  if (!ReadFrom(page_.TopOfPage())) Finish();
}

}  // namespace vm
