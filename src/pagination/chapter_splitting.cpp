#include "pagination/chapter_splitting.h"

#include <algorithm>
#include <optional>

#include "core/text.h"
#include "pagination/expression_matcher.h"

namespace vm {

namespace {

constexpr const char* kNoChapterMessage =
    "分页失败，可能是分页表达式错误或者本小说不含分页标识！\r\n是否重新设定分页类型？";
constexpr const char* kNoVolumeMessage =
    "分卷失败，可能是分卷表达式错误或者本小说不含分卷标识！\r\n是否重新设定分卷类型？";
constexpr std::string_view kLineBreak = "\r\n";
// Said before the question when an expression was given up on for the work it took.
constexpr const char* kTooCostlyMessage =
    "表达式太复杂，在这部小说里匹配要花太长时间，已经放弃（例如 [\\s\\S]*? 这样的写法会从每个位置一直找到文末）。\r\n";
// More items than the largest real novels have chapters (about 300 000): an expression that
// matches nearly everywhere ("."), which would fill the memory with items.
constexpr int kMaxSplitItems = 2'000'000;
constexpr const char* kTooManyItemsMessage = "表达式匹配的位置太多（超过 2000000 处），它不像章节标题，已经放弃。\r\n";

void ReportNoHeading(const std::string& message, SplitContext& ctx) {
  if (!ctx.askWhenNoHeading) return;
  if (ctx.closeLoadingWindow) ctx.closeLoadingWindow();
  if (ctx.prompt.Ask(message, kErrorTitle, PromptIcon::Information, PromptButtons::YesNo) == PromptAnswer::Yes) {
    ctx.program.settingsStartPage = 1;
    if (ctx.openPaginationSettings) ctx.openPaginationSettings();
  }
}

// Items are added while the matches are found, so the window stays responsive during the
// whole search and a superseded load stops at once. An expression Boost gives up on matches
// nothing, so the headings it found before giving up are taken back.
// An expression that does not compile, and where: the reader sees what to correct rather
// than only that nothing was found.
std::string InvalidExpressionMessage(std::string_view expression, size_t at) {
  at = std::min(at, expression.size());
  // The place as a count of characters, a two-byte character counting once.
  size_t characters = 0;
  size_t i = 0;
  while (i < at) {
    i += static_cast<unsigned char>(expression[i]) >= 0x80 && i + 1 < expression.size() ? 2 : 1;
    ++characters;
  }
  const std::string_view before = expression.substr(0, std::min(i, expression.size()));
  if (before.empty()) return "表达式无效，错误在它的开头。\r\n";
  const std::string where =
      before.size() == expression.size() ? "表达式的末尾" : "第 " + std::to_string(characters + 1) + " 个字符处";
  return "表达式无效，错误在“" + std::string(before) + "”之后（" + where + "）。\r\n";
}

// Why a scan gave up, said before the failure question; empty when it did not.
std::string GiveUpReason(MatchScan scan, bool tooMany, const CompiledExpression& expression, std::string_view source) {
  if (tooMany) return kTooManyItemsMessage;
  if (std::optional<size_t> at = expression.ErrorPosition()) return InvalidExpressionMessage(source, *at);
  return scan == MatchScan::TooCostly ? kTooCostlyMessage : "";
}

// A novel whose last line has no line break after it (a file that ends in a heading): the
// expressions end a heading at its line break, so that line is matched as if it had one. Only
// the line is copied. `matchedTo`: where the last match of the scan ended.
void AddUnendedLastLine(std::string_view text, const CompiledExpression& pageExpression, size_t matchedTo, int parent,
                        SplitContext& ctx, int64_t offset, HeadingTextBuilder& headings) {
  if (text.empty() || text.back() == '\n' || text.back() == '\r') return;
  const size_t lastBreak = text.rfind('\n');
  const size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  if (matchedTo > lineStart) return;  // a heading of the scan reaches into the line already
  const std::string line = std::string(text.substr(lineStart)) + std::string(kLineBreak);
  for (const TextMatch& m : pageExpression.FindAll(line)) {
    if (m.start >= line.size() - kLineBreak.size()) break;
    ctx.tree.AddChild(parent, headings.Chapter(std::string_view(line).substr(m.start + m.blanks, m.length - m.blanks)),
                      offset + static_cast<int64_t>(lineStart + m.start) + 1);
  }
}

LoadOutcome AddChapters(std::string_view text, const CompiledExpression& pageExpression, std::string_view source,
                        int parent, SplitContext& ctx, int64_t offset) {
  const int first = ctx.tree.Count();
  bool cancelled = false;
  bool tooMany = false;
  size_t matchedTo = 0;
  HeadingTextBuilder headings;
  const MatchScan scan = pageExpression.ForEachMatch(
      text,
      [&](const TextMatch& m) {
        if (ctx.tree.Count() >= kMaxSplitItems) {
          tooMany = true;
          return false;
        }
        // The page starts with the heading's line; the item reads as the heading.
        ctx.tree.AddChild(parent, headings.Chapter(text.substr(m.start + m.blanks, m.length - m.blanks)),
                          offset + static_cast<int64_t>(m.start) + 1);
        matchedTo = m.start + m.length;
        cancelled = !ctx.pump.LetEventsRun();
        return !cancelled;
      },
      [&] { return !(cancelled = !ctx.pump.LetEventsRun()); });
  if (cancelled) return LoadOutcome::Cancelled;
  if (scan == MatchScan::Completed && !tooMany)
    AddUnendedLastLine(text, pageExpression, matchedTo, parent, ctx, offset, headings);
  const bool givenUp = scan == MatchScan::Failed || scan == MatchScan::TooCostly || tooMany;
  if (givenUp && ctx.tree.Count() > first) ctx.tree.RemoveFrom(first);
  if (ctx.tree.Count() == first) {
    ReportNoHeading(GiveUpReason(scan, tooMany, pageExpression, source) + kNoChapterMessage, ctx);
    return LoadOutcome::NoHeading;
  }
  return LoadOutcome::Built;
}

inline bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Drops every CR LF that starts a character (TextReplace's walk: a lead byte takes the byte
// after it, whatever it is) and hands the other bytes to `put` one by one.
template <typename Put>
void DropCrLf(std::string_view text, Put&& put) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      i += 2;
      continue;
    }
    if (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      put(text[i]);
      put(text[i + 1]);
      i += 2;
    } else {
      put(text[i]);
      ++i;
    }
  }
}

// A heading text on one line: the line breaks the trimming leaves (a lone LF of a text with
// LF-only line ends, a lone CR) would make a tree row, a caption or a bookmark line break.
// Every CR and LF byte goes, also one behind a stray lead byte, which the character walk would
// take for that byte's second half; the stray lead byte goes with it, since it is no character
// and would otherwise pair with the byte after the break. Fed byte by byte.
class OneLine {
 public:
  explicit OneLine(std::string& out) : out_(out) {}
  void operator()(char c) {
    if (hasLead_) {
      if (!IsBreak(c)) {
        out_ += lead_;
        out_ += c;
      }
      hasLead_ = false;
    } else if (IsLeadByte(static_cast<unsigned char>(c))) {
      lead_ = c;
      hasLead_ = true;
    } else if (!IsBreak(c)) {
      out_ += c;
    }
  }
  // A lead byte at the very end stays.
  void Finish() {
    if (hasLead_) out_ += lead_;
    hasLead_ = false;
  }

 private:
  std::string& out_;
  char lead_ = 0;
  bool hasLead_ = false;
};

// Where `text` ends when its only line-break bytes are one CR LF at its end that starts a
// character, so removing the CR LF pairs and then every break byte leaves exactly the bytes
// before it; npos otherwise. `firstBreak` is where its first CR or LF byte is.
size_t EndBeforeOnlyCrLf(std::string_view text, size_t firstBreak) {
  if (firstBreak + 2 != text.size() || text[firstBreak] != '\r' || text[firstBreak + 1] != '\n')
    return std::string_view::npos;
  // A byte below 0x80 ends a character, so the CR starts one exactly when the run of bytes
  // >= 0x80 before it has even length.
  size_t run = 0;
  for (size_t i = firstBreak; i > 0 && IsLeadByte(static_cast<unsigned char>(text[i - 1])); --i) ++run;
  return run % 2 == 0 ? firstBreak : std::string_view::npos;
}

size_t FirstBreak(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (IsBreak(text[i])) return i;
  return std::string_view::npos;
}

}  // namespace

std::string_view HeadingTextBuilder::Chapter(std::string_view match) {
  const std::string_view trimmed = TextTrimEndView(match);
  const size_t firstBreak = FirstBreak(trimmed);
  if (firstBreak == std::string_view::npos) return trimmed;
  if (const size_t end = EndBeforeOnlyCrLf(trimmed, firstBreak); end != std::string_view::npos)
    return trimmed.substr(0, end);
  text_.clear();
  OneLine oneLine(text_);
  DropCrLf(trimmed, oneLine);
  oneLine.Finish();
  return text_;
}

std::string_view HeadingTextBuilder::Volume(std::string_view match) {
  const size_t firstBreak = FirstBreak(match);
  if (firstBreak == std::string_view::npos) return TextTrimView(match);
  if (const size_t end = EndBeforeOnlyCrLf(match, firstBreak); end != std::string_view::npos)
    return TextTrimView(match.substr(0, end));
  joined_.clear();
  DropCrLf(match, [this](char c) { joined_ += c; });
  text_.clear();
  OneLine oneLine(text_);
  for (char c : TextTrimView(joined_)) oneLine(c);
  oneLine.Finish();
  return text_;
}

std::string ChapterItemText(std::string_view match) { return std::string(HeadingTextBuilder().Chapter(match)); }

std::string VolumeItemText(std::string_view match) { return std::string(HeadingTextBuilder().Volume(match)); }

LoadOutcome SplitIntoChapters(std::string_view text, std::string_view pageExpression, int parent, SplitContext& ctx,
                              int64_t offset) {
  return AddChapters(text, CompileHeadingExpression(pageExpression), pageExpression, parent, ctx, offset);
}

LoadOutcome SplitIntoVolumes(std::string_view novelText, int pageSize, std::string_view volumeExpression,
                             std::string_view pageExpression, SplitContext& ctx, const TableOfContents* contents) {
  const CompiledExpression volumes = CompileHeadingExpression(volumeExpression);
  const CompiledExpression chapters = CompileHeadingExpression(pageExpression);
  const int first = ctx.tree.Count();

  // Volumes are taken as they are matched: a volume's slice ends where the next one is
  // matched, so only the volume still open is held, however many matches the expression has.
  std::optional<TextMatch> open;
  LoadOutcome outcome = LoadOutcome::Built;
  bool done = false;  // a volume without a chapter heading ends the split
  HeadingTextBuilder headings;
  auto addOpenVolume = [&](size_t end) {
    const TextMatch v = *open;
    // Every volume stands where it was matched, so a table of contents that repeats the
    // headings before the text gets its own items instead of taking the real volumes' places.
    int item = ctx.tree.AddRoot(headings.Volume(novelText.substr(v.start + v.blanks, v.length - v.blanks)),
                                static_cast<int64_t>(v.start) + 1);
    LoadOutcome o = AddChapters(novelText.substr(v.start, end - v.start), chapters, pageExpression, item, ctx,
                                static_cast<int64_t>(v.start));
    if (o == LoadOutcome::Cancelled) {
      outcome = o;
      return false;
    }
    if (o == LoadOutcome::NoHeading) {
      done = true;
      return false;
    }
    if (!ctx.pump.LetEventsRun()) {
      outcome = LoadOutcome::Cancelled;
      return false;
    }
    return true;
  };

  bool tooMany = false;
  const MatchScan scan = volumes.ForEachMatch(
      novelText,
      [&](const TextMatch& m) {
        if (ctx.tree.Count() >= kMaxSplitItems) {
          tooMany = true;
          return false;
        }
        if (contents && m.start < contents->end) return true;
        if (!open && contents) {
          // The store's records follow the tree: "序" is item 0, its pages items 1.., then "目录".
          int preface = ctx.tree.AddRoot(kPrefaceItem);
          if (PaginateBySize(novelText.substr(0, contents->start), pageSize, preface, ctx.tree, ctx.store, ctx.pump) ==
              LoadOutcome::Cancelled) {
            outcome = LoadOutcome::Cancelled;
            return false;
          }
          ctx.store.AppendPageRecord(kContentsItem, novelText.substr(contents->start, m.start - contents->start), 0);
          ctx.tree.AddChild(preface, kContentsItem, static_cast<int64_t>(contents->start) + 1);
        } else if (!open) {
          if (m.start > 0) {
            int preface = ctx.tree.AddRoot(kPrefaceItem);
            if (PaginateBySize(novelText.substr(0, m.start), pageSize, preface, ctx.tree, ctx.store, ctx.pump) ==
                LoadOutcome::Cancelled) {
              outcome = LoadOutcome::Cancelled;
              return false;
            }
          }
        } else if (!addOpenVolume(m.start)) {
          return false;
        }
        open = m;
        return true;
      },
      [&] {
        if (ctx.pump.LetEventsRun()) return true;
        outcome = LoadOutcome::Cancelled;
        return false;
      });
  if (outcome == LoadOutcome::Cancelled) return outcome;
  if (scan == MatchScan::Completed && open && !done && !addOpenVolume(novelText.size())) return outcome;
  if (scan == MatchScan::Failed || scan == MatchScan::TooCostly || tooMany || !open) {
    // An expression given up on matches nothing: the volumes found before are taken back.
    if (ctx.tree.Count() > first) ctx.tree.RemoveFrom(first);
    ReportNoHeading(GiveUpReason(scan, tooMany, volumes, volumeExpression) + kNoVolumeMessage, ctx);
    return LoadOutcome::NoHeading;
  }
  return LoadOutcome::Built;
}

}  // namespace vm
