// Reading a novel's file: from a path and an encoding choice to the novel's text in GB18030,
// or the reason it cannot be read. The file is opened once; a large one is judged by samples
// first, so that a GBK file is read straight into its text and any other is read once and
// converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/novel_encoding.h"

namespace vm {

// Files that are no novel are refused before anything of the open novel changes.
enum class NovelFileProblem { None, Unreadable, Empty, NotText, TooLarge, NotRegularFile };
// A novel is read whole into memory and its positions count bytes in 32 bits in places, so a
// file of 2 GiB or more is refused before it is read.
inline constexpr int64_t kMaxNovelBytes = INT32_MAX;

// The line ends most lines of a file had before they were read as CR LF.
enum class LineEnds { CrLf, Lf, Cr };

// A novel's text as the program reads it: GB18030, its zero bytes left out, every line end
// (LF alone, CR alone, CR LF) written as CR LF, since the rendering, the size pages and the
// heading texts all take CR LF as the line break. Positions count bytes of this text.
struct NovelText {
  std::string text;
  NovelEncoding encoding = NovelEncoding::Gbk;
  size_t characters = 0;
  size_t invalid = 0;                  // invalid sequences in the chosen encoding, shown as U+FFFD
  LineEnds lineEnds = LineEnds::CrLf;  // what the file held
};
struct NovelReading {
  NovelFileProblem problem = NovelFileProblem::None;
  NovelText novel;  // when there is no problem
};

// The file at `path` (GB18030) read in `choice`. Anything but a regular file (or a link to
// one) is NotRegularFile (a named pipe, a device, a folder); a file that cannot be opened or
// read is Unreadable. At most the size stat'd when it is opened is read.
NovelReading ReadNovelFile(std::string_view path, EncodingChoice choice);
// The same from bytes already in memory (nothing: they could not be read). UTF-16 is judged
// after its conversion. GBK text is moved, never copied; other encodings are converted once.
NovelReading ReadNovelText(std::optional<std::string> bytes, EncodingChoice choice);

// Writes every lone LF and lone CR of `text` as CR LF and says which line end most lines of
// it had. A text with CR LF only is left untouched (not copied). Line-break bytes never occur
// inside a GB18030 character, so the bytes are read one by one.
LineEnds MendLineEnds(std::string& text);

// The message that names the problem and the file.
std::string NovelFileProblemMessage(NovelFileProblem problem, std::string_view path);
// True for bytes that are no text: many control bytes at the start (a program, a picture).
// UTF-16 text, whose zero bytes stand on one side of each byte pair, is text.
bool LooksLikeBinary(std::string_view bytes);

}  // namespace vm
