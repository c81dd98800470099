// Matching of a pagination expression over GB18030 text with Boost.Regex: Perl syntax,
// case-sensitive, character by character: a bracket class, a negated class and "." each take
// one whole character (a byte >= 0x80 and the byte after it, or one byte below 0x80), a count
// after a Chinese character or a class counts characters. "." matches line breaks too, "^" and
// "$" match at line starts and ends. Boost itself reads bytes, so the expression is first
// rewritten into the byte expression that means the same (CharacterExpression).
// All matches are non-empty, non-overlapping and in order; each search starts where the
// previous match ended. An empty match is passed over (the next search starts a byte after
// it), so "x*" finds its runs of "x" and "(.*?)" finds nothing.
//
// Nothing throws: an expression that does not compile matches nothing, and so does one that
// is given up on while matching: one search rereading the same bytes more than a bounded
// number of times (well under a second, as back-references on a long line can), or a whole
// scan reading more than a bound in proportion to its text (searches that each scan far
// ahead, from every candidate, add up to the square of the text); out of memory.
#pragma once

#include <boost/regex.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// A match as 0-based byte offset and length into the text searched.
struct TextMatch {
  size_t start = 0;
  size_t length = 0;
  // With HeadingStart::LineStart: the blanks from the line's start to the heading, which the
  // match takes in (the heading's page starts with its line) but which are no part of it.
  size_t blanks = 0;
};

// Where a match may stand: anywhere, or only as a heading line, whose text begins the line
// after nothing but blanks (ASCII and full-width spaces, tabs).
enum class HeadingStart { Anywhere, LineStart };

// How a scan of the matches ended: all were seen, the receiver (or keepGoing) asked to stop,
// the expression is invalid (or memory ran out), or the work grew past its bound (after the
// matches already handed over).
enum class MatchScan { Completed, Stopped, Failed, TooCostly };

// Compiled once, used for many searches. Searches remember what they learn about the
// expression, so one instance is not to be searched from two threads at once.
class CompiledExpression {
 public:
  explicit CompiledExpression(std::string_view expression, HeadingStart start = HeadingStart::Anywhere);

  bool IsValid() const { return valid_; }
  // Where an expression that does not compile goes wrong: the byte offset Boost names.
  // Nothing for a valid expression.
  std::optional<size_t> ErrorPosition() const { return errorPosition_; }

  // Every match in `text`, which is searched as a text of its own: "^" matches at its start
  // and nothing before or after it is looked at. Empty when none, the expression is invalid
  // or matching failed.
  std::vector<TextMatch> FindAll(std::string_view text) const;

  // Hands the matches of FindAll to `onMatch` one by one as they are found, so that a long
  // scan can be interleaved with other work and stopped (onMatch returns false to stop).
  // `keepGoing`, when given, is asked every few milliseconds of matching, also inside one
  // long search (it may let events run); false stops the scan.
  MatchScan ForEachMatch(std::string_view text, const std::function<bool(const TextMatch&)>& onMatch,
                         const std::function<bool()>& keepGoing = {}) const;

  // The matches of ForEachMatch that start before `limit` (they may end after it). Where the
  // expression (or each branch of it) begins with literal bytes, the search stops at the
  // first place past `limit` where they stand, so the start of a long text costs what the
  // start costs; otherwise it may search the rest of the text for a match that is not taken.
  MatchScan ForEachMatchBefore(std::string_view text, size_t limit,
                               const std::function<bool(const TextMatch&)>& onMatch) const;

 private:
  struct ByteExpression {};
  // A branch of an expression already rewritten: compiled as the bytes it is.
  CompiledExpression(ByteExpression, std::string_view expression);
  bool Compile(std::string_view expression);
  MatchScan Scan(std::string_view text, size_t limit, const std::function<bool(const TextMatch&)>& onMatch,
                 const std::function<bool()>& keepGoing) const;
  // The first match starting at or after `pos` (and, with a literal prefix, before `limit`);
  // throws when Boost gives up.
  bool NextMatch(std::string_view text, size_t pos, size_t limit, TextMatch& match) const;

  boost::regex regex_;
  std::string literalPrefix_;  // bytes every match starts with, for a fast skip
  // Which few bytes after the prefix rule a match out; absent where a probe cannot tell.
  class ContinuationMemo;
  std::shared_ptr<ContinuationMemo> continuations_;
  bool valid_ = false;
  bool lineStart_ = false;
  std::optional<size_t> errorPosition_;
  // An alternation whose branches do not depend on each other is searched branch by branch,
  // each with its own prefix skip.
  std::vector<CompiledExpression> branches_;
};

// A heading expression as splitting uses it: one made from a template (the dialogs' templates
// and the heading suggestion's offers, stored or not) finds headings only at line starts; one
// of another shape, which only the expert box can give, matches where it matches.
CompiledExpression CompileHeadingExpression(std::string_view expression);

// The byte expression Boost runs for `expression`: each bracket class that holds a Chinese
// character, each negated class, ".", "\D", "\S" and "\W" become groups that take one whole
// character, a Chinese character before a quantifier is grouped, and a second byte that Boost
// would read as syntax is escaped. Classes of ASCII members only stay as they are. An
// expression whose classes cannot be read ("[[:alpha:]]", an unterminated class) is returned
// unchanged. Exposed for its tests.
std::string CharacterExpression(std::string_view expression);

// Compiles `expression` and finds all its matches in `text`.
std::vector<TextMatch> FindAllMatches(std::string_view text, std::string_view expression);

// The literal bytes that every match of a Perl-syntax expression begins with, or empty when
// that cannot be told safely (alternation, a quantifier on the last literal, any escape or
// group first). Exposed for its tests.
std::string RequiredLiteralPrefix(std::string_view expression);

}  // namespace vm
