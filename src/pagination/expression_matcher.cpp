#include "pagination/expression_matcher.h"

#include <cstring>
#include <exception>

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

}  // namespace

std::string RequiredLiteralPrefix(std::string_view expression) {
  if (HasTopLevelAlternation(expression)) return {};
  size_t k = 0;
  while (k < expression.size() && !IsMeta(expression[k])) ++k;
  if (k < expression.size() && IsQuantifier(expression[k]) && k > 0) --k;
  return std::string(expression.substr(0, k));
}

CompiledExpression::CompiledExpression(std::string_view expression) {
  try {
    regex_.assign(expression.data(), expression.data() + expression.size(),
                  boost::regex::perl | boost::regex::mod_s);
    valid_ = true;
    literalPrefix_ = RequiredLiteralPrefix(expression);
  } catch (const std::exception&) {
    valid_ = false;
  }
}

std::vector<TextMatch> CompiledExpression::FindAll(std::string_view text) const {
  std::vector<TextMatch> matches;
  if (!valid_) return matches;
  const char* const base = text.data();
  const char* const end = base + text.size();
  const std::string_view prefix = literalPrefix_;
  boost::cmatch m;
  try {
    size_t pos = 0;
    while (pos <= text.size()) {
      bool found = false;
      if (prefix.empty()) {
        // `base` as the text's start: "^", "\A" and look-behinds see the bytes before pos.
        found = boost::regex_search(base + pos, end, m, regex_, boost::match_default, base);
      } else {
        // Every match starts with the prefix, so trying the regex only where the prefix
        // occurs finds the same leftmost match far faster than Boost's own scan.
        size_t from = pos;
        while (!found && from + prefix.size() <= text.size()) {
          const void* hit = memmem(base + from, text.size() - from, prefix.data(), prefix.size());
          if (!hit) break;
          const char* candidate = static_cast<const char*>(hit);
          found = boost::regex_search(candidate, end, m, regex_, boost::match_continuous, base);
          from = static_cast<size_t>(candidate - base) + 1;
        }
      }
      if (!found) break;
      const size_t start = static_cast<size_t>(m[0].first - base);
      const size_t length = static_cast<size_t>(m[0].second - m[0].first);
      matches.push_back({start, length});
      pos = start + (length == 0 ? 1 : length);
    }
  } catch (const std::exception&) {
    matches.clear();
  }
  return matches;
}

std::vector<TextMatch> FindAllMatches(std::string_view text, std::string_view expression) {
  return CompiledExpression(expression).FindAll(text);
}

}  // namespace vm
