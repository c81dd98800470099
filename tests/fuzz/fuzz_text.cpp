// The text primitives: a position they return holds the sought text and begins at a
// character start of the walk; they agree with a plain reference walk; replace and split
// give back the text they were given.
#include "core/text.h"
#include "fuzz/fuzz_target.h"

namespace {

using vm::IsLeadByte;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAt(std::string_view text, size_t at, std::string_view sought, bool ignoreCase) {
  if (at + sought.size() > text.size()) return false;
  for (size_t i = 0; i < sought.size(); ++i) {
    char a = text[at + i], b = sought[i];
    if (ignoreCase ? Folded(a) != Folded(b) : a != b) return false;
  }
  return true;
}

// The first hit at a character start of the walk from `from` (0-based), or npos.
size_t ReferenceFind(std::string_view text, std::string_view sought, size_t from, bool ignoreCase) {
  for (size_t i = from; i < text.size(); i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1)
    if (SameAt(text, i, sought, ignoreCase)) return i;
  return std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  const bool ignoreCase = mode & 1;
  const int start = 1 + in.Byte() % 16;
  const std::string sought = in.Text(16);
  const std::string text = in.Rest();
  if (sought.empty()) return 0;

  const int found = vm::TextFind(text, sought, start, ignoreCase);
  const size_t from = static_cast<size_t>(start - 1);
  const size_t reference = from < text.size() ? ReferenceFind(text, sought, from, ignoreCase) : std::string_view::npos;
  if (found > 0) {
    FUZZ_CHECK(found >= start);
    FUZZ_CHECK(SameAt(text, static_cast<size_t>(found - 1), sought, ignoreCase));
  }
  FUZZ_CHECK(reference == std::string_view::npos ? found == -1 : found == static_cast<int>(reference) + 1);

  const size_t fast = vm::FindAtCharStart(text, sought, from);
  if (!ignoreCase) FUZZ_CHECK(fast == reference);

  const int last = vm::TextFindLast(text, sought, vm::kFindLastFromEnd, ignoreCase);
  if (last > 0) FUZZ_CHECK(SameAt(text, static_cast<size_t>(last - 1), sought, ignoreCase));
  FUZZ_CHECK((last > 0) == (ReferenceFind(text, sought, 0, ignoreCase) != std::string_view::npos));

  FUZZ_CHECK(vm::TextReplace(text, sought, sought) == text);
  std::string joined;
  const std::vector<std::string> pieces = vm::TextSplit(text, sought);
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? sought : std::string()) + pieces[i];
  FUZZ_CHECK(joined == text || joined + sought == text);
  return 0;
}
