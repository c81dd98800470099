// Telling a novel's encoding from its bytes, or from samples of a large file.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/novel_encoding.h"

namespace vm {

// A byte-order mark first (UTF-8, UTF-16 LE/BE); then UTF-16 by the zero bytes standing on
// one side of the byte pairs; then strict UTF-8; then GB18030 against Big5 (libuchardet
// behind our own checks of the double-byte structure). Large files are judged by samples
// from their start, middle and end. Pure ASCII and empty input are GBK.
DetectedEncoding DetectEncoding(std::string_view bytes);

// Where the samples of a text of `size` bytes lie: the whole text when it is small, else its
// start, middle and end. Detection needs only these, so a large file can be judged before
// it is read whole.
struct SampleRange {
  size_t offset = 0;
  size_t length = 0;
};
std::vector<SampleRange> SampleRanges(size_t size);
// The pieces of `bytes` at SampleRanges, each after the first starting after a line feed.
std::vector<std::string_view> Samples(std::string_view bytes);
// Pieces read from a file at SampleRanges (each aligned after a line feed, except the first
// one) give the same answer as DetectEncoding and ResolveEncoding on the whole text.
std::string_view AlignedPiece(std::string_view piece);
DetectedEncoding DetectEncodingOfSamples(const std::vector<std::string_view>& samples);
DetectedEncoding ResolveEncodingOfSamples(const std::vector<std::string_view>& samples, EncodingChoice choice);

// The encoding to read `bytes` in for `choice`: detection for Auto; otherwise the chosen
// one, a matching byte-order mark skipped (UTF-16 takes its byte order from the mark or the
// zero bytes, else little-endian).
DetectedEncoding ResolveEncoding(std::string_view bytes, EncodingChoice choice);

}  // namespace vm
