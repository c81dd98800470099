#include "pagination/expression_matcher.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vm {

namespace {

bool IsMeta(char c) { return std::strchr("\\^$.|?*+()[]{}", c) != nullptr; }

bool IsQuantifier(char c) { return c == '?' || c == '*' || c == '+' || c == '{'; }

// Whether a "|" stands outside every character class, read byte by byte as Boost reads the
// expression (the second byte of a Chinese character is an ordinary byte to it, so a "\\" there
// escapes the byte after it).
bool HasTopLevelAlternation(std::string_view e) {
  for (size_t i = 0; i < e.size(); ++i) {
    char c = e[i];
    if (c == '\\') {
      ++i;
    } else if (c == '|') {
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
  if (e.find("(?") != std::string_view::npos) return false;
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

CompiledExpression::CompiledExpression(std::string_view expression) {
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
        branches_.emplace_back(branch);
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

std::vector<TextMatch> FindAllMatches(std::string_view text, std::string_view expression) {
  return CompiledExpression(expression).FindAll(text);
}

}  // namespace vm
