// Reading the novel named at start-up while the window and its web engine start: the file is
// read on a thread of its own, and the opening takes that reading instead of reading again
// when it asks for the same file in the same encoding, unchanged since.
#pragma once

#include <any>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "core/novel_file.h"

namespace vm {

class NovelPrefetch {
 public:
  NovelPrefetch() = default;
  NovelPrefetch(const NovelPrefetch&) = delete;
  NovelPrefetch& operator=(const NovelPrefetch&) = delete;
  ~NovelPrefetch();

  // What the reading's thread does after a reading without problem (such as the heading
  // suggestion of a novel met for the first time); its result comes with the reading.
  using FurtherWork = std::function<std::any(const NovelText&)>;
  struct Prefetched {
    NovelReading reading;
    std::any further;  // empty without further work or after a problem
  };

  // Starts reading `path` (GB18030) in `choice`; a start while a reading waits is ignored.
  void Start(std::string path, EncodingChoice choice, FurtherWork further = {});
  // The reading of `path` in `choice` when it was started (waiting for it to end), taken once.
  // Nothing when another file or encoding was read or the file changed since (its identity,
  // size or time): the caller then reads it afresh.
  std::optional<Prefetched> Take(std::string_view path, EncodingChoice choice);

 private:
  std::string path_;
  EncodingChoice choice_{};
  std::optional<FileStamp> stamp_;
  std::future<Prefetched> reading_;
};

}  // namespace vm
