/*
 * Speaks one sentence at a time on a worker thread, started by the first Speak. Speak replaces any
 * pending sentence and cuts short the one being spoken. The worker reports each sentence spoken,
 * or a run of sentences that ended too quickly, through post_ as callbacks. mutex_ guards the
 * pending job, speaking_ and quit_. The Shared block, held by shared_ptr, keeps the wanted token
 * and the alive flag. Posted callbacks can outlive the speaker, so they check that block before
 * calling out.
 */
#include "pinyin/background_speaker.h"

#include <chrono>
#include <utility>

namespace vm {

// With no clock given, the steady clock is used.
BackgroundSpeaker::BackgroundSpeaker(SpeechVoice& voice, std::function<void(std::function<void()>)> post,
                                     std::function<void(uint64_t)> spoken, std::function<void()> silent, Clock clock)
    : voice_(voice),
      post_(std::move(post)),
      spoken_(std::move(spoken)),
      silent_(std::move(silent)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

BackgroundSpeaker::~BackgroundSpeaker() {
  {
    std::lock_guard lock(shared_->mutex);
    // Cleared first, so callbacks already posted do nothing once the speaker is gone.
    shared_->alive = false;
  }
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    next_.reset();
  }
  // Stopping the voice makes a running Speak return, letting the worker see quit_ before the join.
  voice_.Stop();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSpeaker::Speak(const std::string& text, uint64_t token) {
  {
    std::lock_guard lock(shared_->mutex);
    // The token is set before the job is queued, so a report for an earlier token is dropped.
    shared_->wanted = token;
  }
  bool cut;
  {
    std::lock_guard lock(mutex_);
    next_ = Job{text, token};
    cut = speaking_;
  }
  // The sentence still being spoken gives way at once.
  if (cut) voice_.Stop();
  // The thread starts with the first sentence: a window whose reader never listens keeps none.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_all();
}

void BackgroundSpeaker::Stop() {
  {
    std::lock_guard lock(shared_->mutex);
    // No token matches 0 after Stop, so a sentence that ends afterwards reports nothing.
    shared_->wanted = 0;
  }
  bool cut;
  {
    std::lock_guard lock(mutex_);
    next_.reset();
    cut = speaking_;
  }
  if (cut) voice_.Stop();
}

void BackgroundSpeaker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || next_.has_value(); });
    if (quit_) return;
    Job job = std::move(*next_);
    next_.reset();
    speaking_ = true;
    // The voice speaks without the lock held, so Speak and Stop can queue or cut meanwhile.
    lock.unlock();
    const auto start = clock_();
    voice_.Speak(job.text, -1);
    const auto took = clock_() - start;
    lock.lock();
    speaking_ = false;
    // A sentence cut short by a newer one or by Stop is no sentence spoken.
    if (quit_ || next_.has_value()) continue;
    // The shared_ptr copy moves into the posted lambdas and keeps the block alive until they have
    // run.
    std::shared_ptr<Shared> shared = shared_;
    {
      std::lock_guard guard(shared->mutex);
      // A token changed by Speak or Stop since this job began means the sentence is not reported.
      if (shared->wanted != job.token) continue;
    }
    const auto heard = std::chrono::milliseconds(kSilentMillisecondsPerByte * static_cast<int64_t>(job.text.size()));
    // A sentence that took less than kSilentMillisecondsPerByte times its byte count lengthens the
    // run of quick sentences; any slower one resets it.
    silentRun_ = took < heard ? silentRun_ + 1 : 0;
    // After kSilentSentences quick sentences in a row, silent_ is posted once instead of spoken_,
    // and the count starts over.
    if (silent_ && silentRun_ >= kSilentSentences) {
      silentRun_ = 0;
      post_([shared, silent = silent_, token = job.token] {
        {
          std::lock_guard guard(shared->mutex);
          if (!shared->alive || shared->wanted != token) return;
        }
        silent();
      });
      continue;
    }
    post_([shared, spoken = spoken_, token = job.token] {
      {
        std::lock_guard guard(shared->mutex);
        if (!shared->alive || shared->wanted != token) return;
      }
      spoken(token);
    });
  }
}

}  // namespace vm
