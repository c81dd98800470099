#include "pagination/table_of_contents.h"

#include <algorithm>
#include <vector>

#include "pagination/expression_matcher.h"

namespace vm {

namespace {

constexpr size_t kRunStartsBy = 50;  // the run begins among the first lines with text
constexpr size_t kMinimumLines = 3;
constexpr size_t kFirstWindow = size_t{256} << 10;
constexpr std::string_view kWideBlank = "　";

bool BlankAt(std::string_view text, size_t i) {
  return text[i] == ' ' || text[i] == '\t' || text.substr(i, kWideBlank.size()) == kWideBlank;
}

size_t SkipBlanks(std::string_view text, size_t pos, size_t end) {
  while (pos < end && BlankAt(text, pos)) pos += text[pos] == ' ' || text[pos] == '\t' ? 1 : kWideBlank.size();
  return pos;
}

// The end of the line's text: before its CR and its trailing blanks.
size_t ContentEnd(std::string_view text, size_t lineStart, size_t lineEnd) {
  size_t end = lineEnd;
  if (end > lineStart && text[end - 1] == '\r') --end;
  while (end > lineStart) {
    if (text[end - 1] == ' ' || text[end - 1] == '\t') {
      --end;
    } else if (end - lineStart >= 2 && text.substr(end - 2, 2) == kWideBlank) {
      end -= 2;
    } else {
      break;
    }
  }
  return end;
}

struct RunLine {
  size_t start;           // of the line
  std::string_view text;  // without its blanks and line end
  bool chapter;           // a page expression's heading
};

struct Run {
  std::vector<RunLine> lines;
  size_t end = 0;          // where the line that ended the run begins
  bool undecided = false;  // the window ended before the run did
};

// Where the matches of `expression` begin, up to `limit`.
std::vector<size_t> MatchStarts(const CompiledExpression& expression, std::string_view text, size_t limit) {
  std::vector<size_t> starts;
  if (!expression.IsValid()) return starts;
  expression.ForEachMatchBefore(text, limit, [&](const TextMatch& m) {
    starts.push_back(m.start);
    return true;
  });
  return starts;
}

// True when one of `starts` (sorted; `next` is moved past those before the line) begins the
// line: at its start or after its leading blanks.
bool BeginsLine(const std::vector<size_t>& starts, size_t& next, size_t lineStart, size_t firstChar) {
  while (next < starts.size() && starts[next] < lineStart) ++next;
  return next < starts.size() && starts[next] <= firstChar;
}

// The first run of heading lines within the first `window` bytes.
Run FindRun(std::string_view text, const std::vector<size_t>& pages, const std::vector<size_t>& volumes,
            size_t window) {
  Run run;
  size_t nextPage = 0, nextVolume = 0, linesWithText = 0;
  const size_t limit = std::min(window, text.size());
  size_t pos = 0;
  for (; pos < limit;) {
    size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const size_t contentEnd = ContentEnd(text, pos, lineEnd);
    const size_t first = SkipBlanks(text, pos, contentEnd);
    if (first < contentEnd) {
      const bool chapter = BeginsLine(pages, nextPage, pos, first);
      const bool volume = BeginsLine(volumes, nextVolume, pos, first);
      if (chapter || volume) {
        if (run.lines.empty() && linesWithText >= kRunStartsBy) return {};
        run.lines.push_back({pos, text.substr(first, contentEnd - first), chapter});
      } else {
        if (run.lines.size() >= kMinimumLines) {
          run.end = pos;
          return run;
        }
        run.lines.clear();
        if (linesWithText >= kRunStartsBy) return {};
      }
      ++linesWithText;
    }
    pos = lineEnd + 1;
  }
  run.end = std::min(pos, text.size());
  run.undecided = pos < text.size();
  return run;
}

// Where `line` stands again as a whole line (between blanks) at or after `from`.
size_t FindLine(std::string_view text, std::string_view line, size_t from) {
  if (line.empty()) return std::string_view::npos;
  for (size_t at = text.find(line, from); at != std::string_view::npos; at = text.find(line, at + 1)) {
    const size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;  // npos + 1 is 0
    size_t lineEnd = text.find('\n', at);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (SkipBlanks(text, lineStart, at) == at && ContentEnd(text, lineStart, lineEnd) == at + line.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<TableOfContents> FindTableOfContents(std::string_view text, std::string_view pageExpression,
                                                   std::string_view volumeExpression) {
  const CompiledExpression page = CompileHeadingExpression(pageExpression);
  const CompiledExpression volume = CompileHeadingExpression(volumeExpression);
  Run run;
  for (size_t window = kFirstWindow;; window *= 4) {
    const std::vector<size_t> volumes =
        volumeExpression.empty() ? std::vector<size_t>() : MatchStarts(volume, text, window);
    run = FindRun(text, MatchStarts(page, text, window), volumes, window);
    if (!run.undecided || window >= text.size()) break;
  }
  const std::vector<RunLine>& lines = run.lines;
  if (lines.size() < kMinimumLines) return std::nullopt;

  // The table ends where its first line stands again: inside the run when the book's own
  // first headings close it, after it when other text follows the table.
  const size_t again = FindLine(text, lines[0].text, lines[0].start + 1);
  if (again == std::string_view::npos) return std::nullopt;
  size_t count = lines.size();
  if (again < run.end) {
    const auto it = std::find_if(lines.begin() + 1, lines.end(), [&](const RunLine& l) {
      return static_cast<size_t>(l.text.data() - text.data()) == again;
    });
    if (it == lines.end()) return std::nullopt;
    count = static_cast<size_t>(it - lines.begin());
  }
  if (count < kMinimumLines) return std::nullopt;
  // Every line of the table stands again, in the same order.
  size_t pos = again + lines[0].text.size();
  for (size_t i = 1; i < count; ++i) {
    const size_t at = FindLine(text, lines[i].text, pos);
    if (at == std::string_view::npos) return std::nullopt;
    pos = at + lines[i].text.size();
  }
  TableOfContents toc;
  toc.start = lines[0].start;
  toc.end = count < lines.size() ? lines[count].start : run.end;
  toc.lines = static_cast<int>(count);
  toc.chapters = static_cast<int>(std::count_if(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count),
                                                [](const RunLine& l) { return l.chapter; }));
  return toc;
}

}  // namespace vm
