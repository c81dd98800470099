#include "pagination/expression_matcher.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "pagination/expression_template.h"

namespace vm {

namespace {

bool IsMeta(char c) { return std::strchr("\\^$.|?*+()[]{}", c) != nullptr; }

bool IsQuantifier(char c) { return c == '?' || c == '*' || c == '+' || c == '{'; }

// Whether a "|" stands outside every character class and group, read byte by byte as Boost
// reads the expression (the second byte of a Chinese character is an ordinary byte to it, so a
// "\\" there escapes the byte after it). An alternation inside a group leaves the bytes before
// the group required.
bool HasTopLevelAlternation(std::string_view e) {
  size_t depth = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    char c = e[i];
    if (c == '\\') {
      ++i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return true;  // malformed: make no claim
      --depth;
    } else if (c == '|' && depth == 0) {
      return true;
    } else if (c == '[') {
      size_t j = i + 1;
      if (j < e.size() && e[j] == '^') ++j;
      if (j < e.size() && e[j] == ']') ++j;  // a leading "]" is a member
      for (; j < e.size() && e[j] != ']'; ++j) {
        if (e[j] == '\\') {
          ++j;
        } else if (e[j] == '[' && j + 1 < e.size() && std::strchr(":.=", e[j + 1])) {
          // "[:alpha:]", "[.a.]", "[=a=]": skip to their closing pair.
          const char close[] = {e[j + 1], ']', '\0'};
          size_t end = e.find(close, j + 2);
          if (end == std::string_view::npos) return true;  // malformed: make no claim
          j = end + 1;
        }
      }
      if (j >= e.size()) return true;
      i = j;
    }
  }
  return false;
}

// The first occurrence of `prefix` (not empty) in [from, end), or nullptr. Headings begin with
// a Chinese character whose first byte is among the commonest lead bytes of the language, so
// both bytes are compared at once, sixteen positions at a time.
const char* FindPrefix(const char* from, const char* end, std::string_view prefix) {
  if (static_cast<size_t>(end - from) < prefix.size()) return nullptr;
  if (prefix.size() == 1)
    return static_cast<const char*>(std::memchr(from, prefix[0], static_cast<size_t>(end - from)));
  const char* p = from;
#ifdef __SSE2__
  const __m128i first = _mm_set1_epi8(prefix[0]);
  const __m128i second = _mm_set1_epi8(prefix[1]);
  for (; end - p >= 17; p += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
    for (; mask != 0; mask &= mask - 1) {
      const char* c = p + __builtin_ctz(mask);
      if (prefix.size() == 2) return c;
      if (static_cast<size_t>(end - c) >= prefix.size() &&
          std::memcmp(c + 2, prefix.data() + 2, prefix.size() - 2) == 0)
        return c;
    }
  }
#endif
  const void* hit = memmem(p, static_cast<size_t>(end - p), prefix.data(), prefix.size());
  return static_cast<const char*>(hit);
}

// Whether a partial match on a few bytes of text can stand for the whole text: not when the
// expression looks around or holds atomic groups ("(?", possessive repeats), tests word
// edges or refers back to groups, since at the end of a short probe those can fail where more
// text would let them succeed.
bool PartialProbeIsSound(std::string_view e) {
  // Plain groups "(?:" are what the character rewriting makes; they look at nothing else.
  for (size_t at = e.find("(?"); at != std::string_view::npos; at = e.find("(?", at + 2))
    if (at + 2 >= e.size() || e[at + 2] != ':') return false;
  // Possessive repeats are atomic groups too.
  for (const char* possessive : {"++", "*+", "?+", "}+"})
    if (e.find(possessive) != std::string_view::npos) return false;
  for (size_t i = 0; i + 1 < e.size(); ++i) {
    if (e[i] != '\\') continue;
    if (std::strchr("bB<>gkGK0123456789", e[i + 1]) != nullptr) return false;
    ++i;
  }
  return true;
}

constexpr size_t kProbeBytes = 4;

// How many bytes one search may read without reading further into the text than before.
// A plain scan keeps moving forward however long the text; back-references and nested
// repeats on one long line read the same bytes over and over and can run for minutes, and
// the window cannot process events inside a search. This many re-reads take well under a
// second, far more than any heading expression needs at one place.
constexpr int64_t kMaxRereads = 25'000'000;

// What a whole scan may read: in proportion to its text, so that searches that each move
// forward (a lazy "[\\s\\S]*?" tried from every candidate to the end of the text) cannot add
// up to the square of the text. Real heading expressions read a byte a few times at most.
constexpr int64_t kReadsPerTextByte = 32;
constexpr int64_t kBaseReads = 50'000'000;
// What passing over an empty match counts as, in reads: a search of its own that reads next
// to nothing, so "x*" or "" (an empty match at every byte) would otherwise take a search per
// byte of the novel without ever coming near the bound.
constexpr int64_t kEmptyMatchReads = 256;
// How often (in reads) a scan asks whether to go on: a few milliseconds of matching.
constexpr int64_t kReadsBetweenChecks = 1 << 21;

thread_local const char* furthestRead = nullptr;
thread_local int64_t rereads = 0;

struct TooComplex : std::exception {
  const char* what() const noexcept override { return "expression too complex"; }
};
struct ScanStopped : std::exception {
  const char* what() const noexcept override { return "scan stopped"; }
};

// The work of the scan running on this thread, counted by every read through StepIterator.
struct ScanWork {
  int64_t reads = 0;
  int64_t limit = 0;
  int64_t nextCheck = kReadsBetweenChecks;
  const std::function<bool()>* keepGoing = nullptr;

  // Past the limit: given up. Otherwise asks the caller whether to go on; the caller may let
  // events run, and a scan started meanwhile on this thread keeps its own counts.
  void Check();
};
thread_local ScanWork* scanWork = nullptr;

void ScanWork::Check() {
  if (reads > limit) throw TooComplex();
  nextCheck = reads + kReadsBetweenChecks;
  if (!keepGoing || !*keepGoing) return;
  const char* const savedFurthest = furthestRead;
  const int64_t savedRereads = rereads;
  ScanWork* const saved = scanWork;
  scanWork = nullptr;
  const bool go = (*keepGoing)();
  scanWork = saved;
  furthestRead = savedFurthest;
  rereads = savedRereads;
  if (!go) throw ScanStopped();
}

// A pointer into the text that watches what the matcher reads through it, so that a search
// going over the same bytes again and again can be given up. Boost's own complexity limit
// counts states and grows with the length of the text, so it lets such a search run for a
// minute.
class StepIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  StepIterator() = default;
  explicit StepIterator(const char* p) : p_(p) {}
  const char* base() const { return p_; }

  reference operator*() const {
    if (scanWork && ++scanWork->reads >= scanWork->nextCheck) scanWork->Check();
    if (p_ > furthestRead) {
      furthestRead = p_;
      rereads = 0;
    } else if (++rereads > kMaxRereads) {
      throw TooComplex();
    }
    return *p_;
  }
  reference operator[](difference_type n) const { return *(*this + n); }
  StepIterator& operator++() {
    ++p_;
    return *this;
  }
  StepIterator operator++(int) { return StepIterator(p_++); }
  StepIterator& operator--() {
    --p_;
    return *this;
  }
  StepIterator operator--(int) { return StepIterator(p_--); }
  StepIterator& operator+=(difference_type n) {
    p_ += n;
    return *this;
  }
  StepIterator& operator-=(difference_type n) {
    p_ -= n;
    return *this;
  }
  friend StepIterator operator+(StepIterator i, difference_type n) { return StepIterator(i.p_ + n); }
  friend StepIterator operator+(difference_type n, StepIterator i) { return StepIterator(i.p_ + n); }
  friend StepIterator operator-(StepIterator i, difference_type n) { return StepIterator(i.p_ - n); }
  friend difference_type operator-(StepIterator a, StepIterator b) { return a.p_ - b.p_; }
  friend bool operator==(StepIterator a, StepIterator b) { return a.p_ == b.p_; }
  friend bool operator!=(StepIterator a, StepIterator b) { return a.p_ != b.p_; }
  friend bool operator<(StepIterator a, StepIterator b) { return a.p_ < b.p_; }
  friend bool operator>(StepIterator a, StepIterator b) { return a.p_ > b.p_; }
  friend bool operator<=(StepIterator a, StepIterator b) { return a.p_ <= b.p_; }
  friend bool operator>=(StepIterator a, StepIterator b) { return a.p_ >= b.p_; }

 private:
  const char* p_ = nullptr;
};

// One bounded search: true with `m` set when a match was found; throws when too complex.
bool BoundedSearch(const char* from, const char* end, boost::match_results<StepIterator>& m, const boost::regex& regex,
                   boost::match_flag_type flags, const char* base) {
  furthestRead = nullptr;
  rereads = 0;
  return boost::regex_search(StepIterator(from), StepIterator(end), m, regex, flags, StepIterator(base));
}

// The branches of an alternation at the outermost level ("A|B|C"), or nothing when there is
// none or when a branch could depend on another: back-references, inline modifiers (which
// reach into the branches after them), named or special groups, quoting.
std::vector<std::string_view> IndependentBranches(std::string_view e) {
  std::vector<std::string_view> branches;
  size_t depth = 0, from = 0;
  for (size_t i = 0; i < e.size(); ++i) {
    const char c = e[i];
    if (c == '\\') {
      if (i + 1 < e.size() && std::strchr("123456789gkGQEP", e[i + 1])) return {};
      ++i;
    } else if (c == '[') {
      size_t j = i + 1;
      if (j < e.size() && e[j] == '^') ++j;
      if (j < e.size() && e[j] == ']') ++j;
      for (; j < e.size() && e[j] != ']'; ++j) {
        if (e[j] == '\\')
          ++j;
        else if (e[j] == '[' && j + 1 < e.size() && std::strchr(":.=", e[j + 1]))
          return {};
      }
      if (j >= e.size()) return {};
      i = j;
    } else if (c == '(') {
      if (i + 1 < e.size() && e[i + 1] == '?') {
        const std::string_view kind = e.substr(i + 2, 2);
        const bool plain = kind.substr(0, 1) == ":" || kind.substr(0, 1) == "=" || kind.substr(0, 1) == "!" ||
                           kind.substr(0, 1) == ">" || kind == "<=" || kind == "<!";
        if (!plain) return {};
      }
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return {};
      --depth;
    } else if (c == '|' && depth == 0) {
      branches.push_back(e.substr(from, i - from));
      from = i + 1;
    }
  }
  if (branches.empty() || depth != 0) return {};
  branches.push_back(e.substr(from));
  return branches;
}

// One character, whatever its bytes: a byte >= 0x80 takes the byte after it.
constexpr std::string_view kAnyCharacter = "(?:[\\x80-\\xFF][\\x00-\\xFF]|[\\x00-\\x7F])";
// The ASCII bytes that "\D", "\S" and "\W" stand for; every two-byte character is one of them
// as well.
std::bitset<256> AsciiComplement(char escape) {
  struct Range {
    unsigned from, to;
  };
  static constexpr Range kNonDigit[] = {{0x00, 0x2F}, {0x3A, 0x7F}};
  static constexpr Range kNonSpace[] = {{0x00, 0x08}, {0x0E, 0x1F}, {0x21, 0x7F}};
  static constexpr Range kNonWord[] = {{0x00, 0x2F}, {0x3A, 0x40}, {0x5B, 0x5E}, {0x60, 0x60}, {0x7B, 0x7F}};
  std::bitset<256> bytes;
  auto add = [&](const auto& ranges) {
    for (const Range& r : ranges)
      for (unsigned b = r.from; b <= r.to; ++b) bytes[b] = true;
  };
  if (escape == 'D')
    add(kNonDigit);
  else if (escape == 'S')
    add(kNonSpace);
  else
    add(kNonWord);
  return bytes;
}

bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

void AppendHex(std::string& out, unsigned byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// The bytes of a set as the members of a class: "\x30-\x39\x7C".
std::string ByteRanges(const std::bitset<256>& bytes) {
  std::string out;
  for (unsigned b = 0; b < 256;) {
    if (!bytes[b]) {
      ++b;
      continue;
    }
    unsigned end = b;
    while (end + 1 < 256 && bytes[end + 1]) ++end;
    AppendHex(out, b);
    if (end > b) {
      if (end > b + 1) out += '-';
      AppendHex(out, end);
    }
    b = end + 1;
  }
  return out;
}

// One byte as an expression of its own, or a class of bytes.
std::string ByteClass(const std::bitset<256>& bytes) {
  if (bytes.count() == 1) {
    for (unsigned b = 0; b < 256; ++b)
      if (bytes[b]) {
        std::string out;
        AppendHex(out, b);
        return out;
      }
  }
  return "[" + ByteRanges(bytes) + "]";
}

// What a bracket class holds, read character by character.
struct CharacterClass {
  std::bitset<256> bytes;  // single bytes: ASCII, and bytes an escape such as "\xA1" names
  std::string escapes;     // "\d", "\s", "\w" as written
  std::vector<bool> twoByte = std::vector<bool>(1 << 16);  // by lead << 8 | trail
  bool anyTwoByte = false;                                 // "\D", "\S" or "\W" take every two-byte character
  bool hasTwoByte = false;
  bool negated = false;

  void AddRange(unsigned from, unsigned to) {
    for (unsigned v = from; v <= to && v <= 0xFF; ++v) bytes[v] = true;
    for (unsigned v = std::max(from, 0x8000u); v <= to; ++v) twoByte[v] = true, hasTwoByte = true;
  }
};

// One member of a class: a value (a byte below 0x100 or a two-byte character above 0x7FFF)
// or a class escape. False when it is of a kind not read here.
struct ClassMember {
  bool isValue = true;
  unsigned value = 0;
  char escape = 0;
};

bool ReadHexByte(std::string_view e, size_t& j, unsigned& value) {
  size_t k = j;
  std::string digits;
  if (k < e.size() && e[k] == '{') {
    const size_t close = e.find('}', k);
    if (close == std::string_view::npos) return false;
    digits = std::string(e.substr(k + 1, close - k - 1));
    k = close + 1;
  } else {
    while (k < e.size() && digits.size() < 2 && std::isxdigit(static_cast<unsigned char>(e[k]))) digits += e[k++];
  }
  if (digits.empty() || digits.size() > 2) return false;
  for (char d : digits)
    if (!std::isxdigit(static_cast<unsigned char>(d))) return false;
  value = static_cast<unsigned>(std::stoul(digits, nullptr, 16));
  j = k;
  return true;
}

bool ReadClassMember(std::string_view e, size_t& j, ClassMember& m) {
  auto twoByte = [&](size_t at) {
    if (at + 1 >= e.size()) return false;
    m.value = static_cast<unsigned>(static_cast<unsigned char>(e[at])) << 8 | static_cast<unsigned char>(e[at + 1]);
    j = at + 2;
    return true;
  };
  const char c = e[j];
  if (IsHighByte(c)) return twoByte(j);
  if (c == '[' && j + 1 < e.size() && std::strchr(":.=", e[j + 1])) return false;
  if (c != '\\') {
    m.value = static_cast<unsigned char>(c);
    ++j;
    return true;
  }
  if (j + 1 >= e.size()) return false;
  const char d = e[j + 1];
  if (IsHighByte(d)) return twoByte(j + 1);
  if (std::strchr("dswDSW", d)) {
    m.isValue = false;
    m.escape = d;
    j += 2;
    return true;
  }
  static constexpr std::pair<char, unsigned> kControls[] = {{'n', 10}, {'r', 13}, {'t', 9}, {'f', 12},
                                                            {'v', 11}, {'e', 27}, {'a', 7}};
  for (const auto& [letter, value] : kControls) {
    if (d != letter) continue;
    m.value = value;
    j += 2;
    return true;
  }
  if (d == 'x') {
    size_t k = j + 2;
    if (!ReadHexByte(e, k, m.value)) return false;
    j = k;
    return true;
  }
  if (std::isalnum(static_cast<unsigned char>(d))) return false;
  m.value = static_cast<unsigned char>(d);
  j += 2;
  return true;
}

// Reads the class that starts at e[i] ("["); on success `i` is just past its "]".
bool ReadClass(std::string_view e, size_t& i, CharacterClass& cls) {
  size_t j = i + 1;
  if (j < e.size() && e[j] == '^') cls.negated = true, ++j;
  for (bool first = true;; first = false) {
    if (j >= e.size()) return false;
    if (e[j] == ']' && !first) {
      i = j + 1;
      return true;
    }
    ClassMember from;
    if (!ReadClassMember(e, j, from)) return false;
    if (!from.isValue) {
      if (std::islower(static_cast<unsigned char>(from.escape))) {
        cls.escapes += '\\';
        cls.escapes += from.escape;
      } else {
        // Written out as ASCII bytes, so that the class takes no first byte alone.
        cls.bytes |= AsciiComplement(from.escape);
        cls.anyTwoByte = true;
      }
      continue;
    }
    if (j + 1 < e.size() && e[j] == '-' && e[j + 1] != ']') {
      ++j;
      ClassMember to;
      if (!ReadClassMember(e, j, to) || !to.isValue || to.value < from.value) return false;
      cls.AddRange(from.value, to.value);
    } else {
      cls.AddRange(from.value, from.value);
    }
  }
}

// The alternatives that take the two-byte characters of `chars` (indexed lead << 8 | trail):
// leads that take every second byte in one class, the others grouped by the second bytes
// they take.
std::vector<std::string> TwoByteAlternatives(const std::vector<bool>& chars) {
  std::bitset<256> fullLeads;
  std::map<std::string, std::bitset<256>> leadsByTrails;
  std::map<std::string, std::bitset<256>> trailsOf;
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    std::bitset<256> trails;
    for (unsigned trail = 0; trail < 0x100; ++trail) trails[trail] = chars[lead << 8 | trail];
    if (trails.none()) continue;
    if (trails.all()) {
      fullLeads[lead] = true;
      continue;
    }
    const std::string key = trails.to_string();
    leadsByTrails[key][lead] = true;
    trailsOf[key] = trails;
  }
  std::vector<std::string> out;
  if (fullLeads.any()) out.push_back(ByteClass(fullLeads) + "[\\x00-\\xFF]");
  for (const auto& [key, leads] : leadsByTrails) out.push_back(ByteClass(leads) + ByteClass(trailsOf[key]));
  return out;
}

std::string Alternatives(const std::vector<std::string>& alternatives) {
  if (alternatives.size() == 1) return alternatives[0];
  std::string out = "(?:";
  for (size_t k = 0; k < alternatives.size(); ++k) out += (k ? "|" : "") + alternatives[k];
  return out + ")";
}

// The expression for one class that takes one whole character; `written` is the class as it
// stands in the expression.
std::string ClassExpression(std::string_view written, const CharacterClass& cls, bool repeated) {
  if (!cls.negated && !cls.hasTwoByte && !cls.anyTwoByte) return std::string(written);
  if (repeated && cls.negated && !cls.hasTwoByte && !cls.anyTwoByte && (cls.escapes.empty() || cls.escapes == "\\s")) {
    // "[^\n]*": a run of a class that leaves out only bytes below "0" stops at nothing that can
    // be the second half of a character, so bytes read the same whole characters, and Boost
    // runs them many times faster than a group.
    bool belowDigits = true;
    for (unsigned b = 0x30; b < 0x100 && belowDigits; ++b) belowDigits = !cls.bytes[b];
    if (belowDigits) return std::string(written);
  }
  std::vector<std::string> alternatives;
  if (cls.negated) {
    if (!cls.anyTwoByte) {
      std::vector<bool> others(1 << 16);
      for (unsigned v = 0x8000; v < 0x10000; ++v) others[v] = !cls.twoByte[v];
      alternatives = TwoByteAlternatives(others);
    }
    alternatives.push_back("[^" + ByteRanges(cls.bytes) + cls.escapes + "\\x80-\\xFF]");
    return Alternatives(alternatives);
  }
  // The single bytes are tried first (digits in a number class are mostly ASCII), unless the
  // expression names a byte >= 0x80 that would then take the first half of a character.
  std::bitset<256> high;
  for (unsigned b = 0x80; b < 0x100; ++b) high[b] = true;
  const bool singles = cls.bytes.any() || !cls.escapes.empty();
  const bool singlesFirst = singles && (cls.bytes & high).none();
  if (singlesFirst) alternatives.push_back("[" + ByteRanges(cls.bytes) + cls.escapes + "]");
  for (std::string& a :
       cls.anyTwoByte ? std::vector<std::string>{"[\\x80-\\xFF][\\x00-\\xFF]"} : TwoByteAlternatives(cls.twoByte))
    alternatives.push_back(std::move(a));
  if (singles && !singlesFirst) alternatives.push_back("[" + ByteRanges(cls.bytes) + cls.escapes + "]");
  return Alternatives(alternatives);
}

bool QuantifierAt(std::string_view e, size_t k) {
  if (k >= e.size()) return false;
  if (e[k] == '?' || e[k] == '*' || e[k] == '+') return true;
  return e[k] == '{' && k + 1 < e.size() && std::isdigit(static_cast<unsigned char>(e[k + 1]));
}

// A Chinese character outside a class: one unit for a quantifier after it, and a second byte
// such as "[" or "|" (GBK has them) taken literally.
void AppendCharacter(std::string& out, std::string_view e, size_t at) {
  const bool quantified = QuantifierAt(e, at + 2);
  if (quantified) out += "(?:";
  out += e[at];
  if (IsMeta(e[at + 1])) out += '\\';
  out += e[at + 1];
  if (quantified) out += ')';
}

// Whether the "." at e[at] repeats up to a line end: ".*?\n", "(.*?)\n", ".*$" (the rest of a
// heading line). Read byte by byte it takes the same text, since a line-break byte is never
// half of a character, and Boost runs it many times faster than a group.
bool RunToLineEnd(std::string_view e, size_t at) {
  size_t k = at + 1;
  if (k >= e.size() || (e[k] != '*' && e[k] != '+')) return false;
  ++k;
  if (k < e.size() && e[k] == '?') ++k;
  if (k < e.size() && e[k] == ')') ++k;
  const std::string_view rest = e.substr(k);
  return rest.starts_with("\\n") || rest.starts_with("\\r") || rest.starts_with("$");
}

}  // namespace

std::string CharacterExpression(std::string_view e) {
  std::string out;
  out.reserve(e.size() * 2);
  for (size_t i = 0; i < e.size();) {
    const char c = e[i];
    if (IsHighByte(c) && i + 1 < e.size()) {
      AppendCharacter(out, e, i);
      i += 2;
    } else if (c == '\\' && i + 1 < e.size()) {
      const char d = e[i + 1];
      if (IsHighByte(d) && i + 2 < e.size()) {
        AppendCharacter(out, e, i + 1);
        i += 3;
      } else if (d == 'Q') {
        // Quoted text stays literal bytes.
        const size_t end = e.find("\\E", i + 2);
        const size_t stop = end == std::string_view::npos ? e.size() : end + 2;
        out += e.substr(i, stop - i);
        i = stop;
      } else if (d == 'D' || d == 'S' || d == 'W') {
        out += "(?:[\\x80-\\xFF][\\x00-\\xFF]|[" + ByteRanges(AsciiComplement(d)) + "])";
        i += 2;
      } else if (d == 'c' && i + 2 < e.size()) {
        out += e.substr(i, 3);
        i += 3;
      } else {
        out += e.substr(i, 2);
        i += 2;
      }
    } else if (c == '[') {
      CharacterClass cls;
      size_t end = i;
      if (!ReadClass(e, end, cls)) return std::string(e);
      out += ClassExpression(e.substr(i, end - i), cls, end < e.size() && (e[end] == '*' || e[end] == '+'));
      i = end;
    } else if (c == '.') {
      out += RunToLineEnd(e, i) ? std::string_view(".") : kAnyCharacter;
      ++i;
    } else if (e.substr(i, 3) == "(?#") {
      const size_t close = e.find(')', i);
      const size_t stop = close == std::string_view::npos ? e.size() : close + 1;
      out += e.substr(i, stop - i);
      i = stop;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

namespace {
// Where the line of a heading at `at` begins when only blanks (" ", tab, "　") stand before it
// on its line; npos otherwise. The blanks are read forward from the line's start, so the
// second half of a character ending in A1 is never taken for half a full-width blank.
size_t HeadingLineStart(std::string_view text, size_t at) {
  size_t line = at;
  while (line > 0 && (text[line - 1] == ' ' || text[line - 1] == '\t' || text[line - 1] == '\xA1')) --line;
  // A lone CR ends a line too (as "^" has it); neither byte is ever half of a character.
  if (line > 0 && text[line - 1] != '\n' && text[line - 1] != '\r') return std::string_view::npos;
  for (size_t p = line; p < at;) {
    if (text[p] == ' ' || text[p] == '\t')
      ++p;
    else if (p + 1 < at && text[p] == '\xA1' && text[p + 1] == '\xA1')
      p += 2;
    else
      return std::string_view::npos;
  }
  return line;
}

}  // namespace

// Whether a match may start at a candidate, remembered per continuation: the kProbeBytes
// bytes after the literal prefix. An open-addressing table, since it is asked once for
// every occurrence of the prefix in the text. The answers hold for any text, so they are
// kept with the expression.
class CompiledExpression::ContinuationMemo {
 public:
  explicit ContinuationMemo(std::string_view prefix) : probe_(prefix) { probe_.resize(prefix.size() + kProbeBytes); }

  bool MayMatch(const boost::regex& regex, const char* continuation) {
    uint32_t key = 0;
    std::memcpy(&key, continuation, kProbeBytes);
    size_t i = Slot(key);
    for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1))
      if (static_cast<uint32_t>(slots_[i] >> 2) == key) return (slots_[i] & 2) != 0;
    // Could the prefix and these bytes be the beginning of a match (or a whole one)?
    std::memcpy(probe_.data() + probe_.size() - kProbeBytes, continuation, kProbeBytes);
    boost::cmatch m;
    const char* begin = probe_.data();
    const bool alive =
        boost::regex_search(begin, begin + probe_.size(), m, regex, boost::match_continuous | boost::match_partial);
    slots_[i] = static_cast<uint64_t>(key) << 2 | (alive ? 2u : 1u);
    if (++used_ * 2 > slots_.size()) Grow();
    return alive;
  }

 private:
  size_t Slot(uint32_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
  }

  void Grow() {
    std::vector<uint64_t> old(slots_.size() * 2);
    old.swap(slots_);
    for (uint64_t entry : old) {
      if (entry == 0) continue;
      size_t i = Slot(static_cast<uint32_t>(entry >> 2));
      while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = entry;
    }
  }

  std::string probe_;
  std::vector<uint64_t> slots_ = std::vector<uint64_t>(1024);
  size_t used_ = 0;
};

std::string RequiredLiteralPrefix(std::string_view expression) {
  if (HasTopLevelAlternation(expression)) return {};
  size_t k = 0;
  while (k < expression.size() && !IsMeta(expression[k])) ++k;
  if (k < expression.size() && IsQuantifier(expression[k]) && k > 0) --k;
  return std::string(expression.substr(0, k));
}

CompiledExpression::CompiledExpression(std::string_view written, HeadingStart start)
    : lineStart_(start == HeadingStart::LineStart) {
  // A look-behind must have a fixed length, which a character of one or two bytes has not:
  // such an expression keeps matching bytes.
  if (!Compile(CharacterExpression(written))) Compile(written);
}

CompiledExpression::CompiledExpression(ByteExpression, std::string_view expression) { Compile(expression); }

bool CompiledExpression::Compile(std::string_view expression) {
  // A second try (the expression as written, after its character form failed) starts afresh.
  valid_ = false;
  errorPosition_.reset();
  literalPrefix_.clear();
  continuations_.reset();
  branches_.clear();
  try {
    regex_.assign(expression.data(), expression.data() + expression.size(), boost::regex::perl | boost::regex::mod_s);
    valid_ = true;
    literalPrefix_ = RequiredLiteralPrefix(expression);
    if (!literalPrefix_.empty() && PartialProbeIsSound(expression))
      continuations_ = std::make_shared<ContinuationMemo>(literalPrefix_);
    // An alternation has no prefix of its own, so Boost would try it at every byte; its
    // branches may each have one ("第X章…|^序章…").
    if (literalPrefix_.empty()) {
      for (std::string_view branch : IndependentBranches(expression)) {
        branches_.push_back(CompiledExpression(ByteExpression{}, branch));
        if (!branches_.back().valid_ || !branches_.back().branches_.empty()) {
          branches_.clear();
          break;
        }
      }
    }
  } catch (const boost::regex_error& e) {
    valid_ = false;
    errorPosition_ = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(e.position(), 0)), expression.size());
  } catch (const std::exception&) {
    valid_ = false;
  }
  return valid_;
}

bool CompiledExpression::NextMatch(std::string_view text, size_t pos, size_t limit, TextMatch& match) const {
  const char* const base = text.data();
  const char* const end = base + text.size();
  const std::string_view prefix = literalPrefix_;
  boost::match_results<StepIterator> m;
  const boost::match_flag_type flags = boost::match_default;
  bool found = false;
  if (prefix.empty()) {
    // `base` as the text's start: "^", "\A" and look-behinds see the bytes before pos.
    found = BoundedSearch(base + pos, end, m, regex_, flags, base);
  } else {
    // Every match starts with the prefix, so the regex is tried only where the prefix
    // occurs, and only when the next few bytes can still continue a match (the prefix
    // "第" also begins many words of the prose).
    const char* from = base + pos;
    while (!found) {
      const char* candidate = FindPrefix(from, end, prefix);
      if (!candidate || static_cast<size_t>(candidate - base) >= limit) break;
      const char* after = candidate + prefix.size();
      if (!continuations_ || static_cast<size_t>(end - after) < kProbeBytes || continuations_->MayMatch(regex_, after))
        found = BoundedSearch(candidate, end, m, regex_, flags | boost::match_continuous, base);
      from = candidate + 1;
    }
  }
  if (found)
    match = TextMatch{static_cast<size_t>(m[0].first.base() - base), static_cast<size_t>(m[0].second - m[0].first)};
  return found;
}

MatchScan CompiledExpression::ForEachMatch(std::string_view text, const std::function<bool(const TextMatch&)>& onMatch,
                                           const std::function<bool()>& keepGoing) const {
  return Scan(text, std::string_view::npos, onMatch, keepGoing);
}

MatchScan CompiledExpression::ForEachMatchBefore(std::string_view text, size_t limit,
                                                 const std::function<bool(const TextMatch&)>& onMatch) const {
  return Scan(text, limit, onMatch, {});
}

MatchScan CompiledExpression::Scan(std::string_view text, size_t limit,
                                   const std::function<bool(const TextMatch&)>& onMatch,
                                   const std::function<bool()>& keepGoing) const {
  if (!valid_) return MatchScan::Failed;
  // The work of this scan; a scan started from keepGoing or onMatch counts its own.
  ScanWork work;
  work.limit = kBaseReads + kReadsPerTextByte * static_cast<int64_t>(text.size());
  work.keepGoing = &keepGoing;
  ScanWork* const outer = scanWork;
  struct Restore {
    ScanWork* outer;
    ~Restore() { scanWork = outer; }
  } restore{outer};
  // Each branch's next match from the current place; the leftmost wins, the first branch at
  // a tie, as in the whole expression. A branch's match stays good while it lies ahead.
  struct Next {
    TextMatch match;
    bool searched = false, found = false;
  };
  std::vector<Next> next(branches_.size());
  try {
    size_t pos = 0;
    while (pos <= text.size()) {
      scanWork = &work;
      TextMatch match;
      if (branches_.empty()) {
        if (!NextMatch(text, pos, limit, match)) break;
      } else {
        const Next* best = nullptr;
        for (size_t b = 0; b < branches_.size(); ++b) {
          Next& n = next[b];
          if (!n.searched || (n.found && n.match.start < pos)) {
            n.searched = true;
            n.found = branches_[b].NextMatch(text, pos, limit, n.match);
          }
          if (n.found && (!best || n.match.start < best->match.start)) best = &n;
        }
        if (!best) break;
        match = best->match;
      }
      if (match.start >= limit) break;
      if (match.length == 0) {
        // An empty match is no heading (one per byte, for "x*"): the search goes on a byte
        // further, so the expression finds only its non-empty matches.
        pos = match.start + 1;
        work.reads += kEmptyMatchReads;
        if (work.reads >= work.nextCheck) work.Check();
        continue;
      }
      if (lineStart_) {
        // Searching for the heading itself keeps the prefix skip; a match inside a line
        // ("他读完了第3章 然后睡了") is passed over.
        const size_t line = HeadingLineStart(text, match.start);
        if (line == std::string_view::npos) {
          pos = match.start + 1;
          continue;
        }
        match.blanks = match.start - line;
        match.length += match.blanks;
        match.start = line;
      }
      scanWork = nullptr;
      const bool more = onMatch(match);
      if (!more) return MatchScan::Stopped;
      pos = match.start + match.length;
    }
  } catch (const ScanStopped&) {
    return MatchScan::Stopped;
  } catch (const TooComplex&) {
    return MatchScan::TooCostly;
  } catch (const std::runtime_error&) {
    // Boost's own bounds on the work and the stack of one search ("Ran out of stack space",
    // "complexity ... exceeded") are runtime errors.
    return MatchScan::TooCostly;
  } catch (const std::exception&) {
    return MatchScan::Failed;
  }
  return MatchScan::Completed;
}

std::vector<TextMatch> CompiledExpression::FindAll(std::string_view text) const {
  std::vector<TextMatch> matches;
  auto collect = [&](const TextMatch& match) {
    matches.push_back(match);
    return true;
  };
  const MatchScan scan = ForEachMatch(text, collect);
  if (scan == MatchScan::Failed || scan == MatchScan::TooCostly) matches.clear();
  return matches;
}

CompiledExpression CompileHeadingExpression(std::string_view expression) {
  return CompiledExpression(expression,
                            IsTemplateExpression(expression) ? HeadingStart::LineStart : HeadingStart::Anywhere);
}

std::vector<TextMatch> FindAllMatches(std::string_view text, std::string_view expression) {
  return CompiledExpression(expression).FindAll(text);
}

}  // namespace vm
