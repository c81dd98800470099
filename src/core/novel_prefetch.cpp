/*
 * Runs one novel reading on a thread of its own and hands the result to Take only when the path,
 * choice and file stamp still match. The remembered path, choice and stamp are what Take compares
 * against.
 */
#include "core/novel_prefetch.h"

#include <utility>

namespace vm {

NovelPrefetch::~NovelPrefetch() {
  if (reading_.valid()) reading_.wait();
}

void NovelPrefetch::Start(std::string path, EncodingChoice choice, FurtherWork further) {
  if (reading_.valid() || path.empty()) return;
  // The stamp is taken before the reading: a change during it makes the stamps differ.
  stamp_ = FileStampOf(path);
  if (!stamp_) return;
  path_ = std::move(path);
  choice_ = choice;
  reading_ = std::async(std::launch::async, [path = path_, choice, further = std::move(further)] {
    Prefetched done{ReadNovelFile(path, choice), {}};
    if (further && done.reading.problem == NovelFileProblem::None) done.further = further(done.reading.novel);
    return done;
  });
}

std::optional<NovelPrefetch::Prefetched> NovelPrefetch::Take(std::string_view path, EncodingChoice choice) {
  if (!reading_.valid()) return std::nullopt;
  // get waits for the reading and consumes the future. The reading is therefore gone even when it
  // is refused below, and a new Start is accepted afterwards.
  Prefetched reading = reading_.get();
  if (path != path_ || choice != choice_ || FileStampOf(path) != stamp_) return std::nullopt;
  return reading;
}

}  // namespace vm
