#include "pagination/chapter_splitting.h"

#include <algorithm>

#include "core/text.h"
#include "pagination/expression_matcher.h"

namespace vm {

namespace {

constexpr const char* kNoChapterMessage = "分页失败，可能是分页表达式错误或者本小说不含分页标识！\r\n是否重新设定分页类型？";
constexpr const char* kNoVolumeMessage = "分卷失败，可能是分卷表达式错误或者本小说不含分卷标识！\r\n是否重新设定分卷类型？";
constexpr std::string_view kLineBreak = "\r\n";

void ReportNoHeading(const char* message, SplitContext& ctx) {
  if (ctx.closeLoadingWindow) ctx.closeLoadingWindow();
  if (ctx.prompt.Ask(message, kErrorTitle, PromptIcon::Information, PromptButtons::YesNo) == PromptAnswer::Yes) {
    ctx.program.settingsStartPage = 1;
    if (ctx.openPaginationSettings) ctx.openPaginationSettings();
  }
}

// Items are added while the matches are found, so the window stays responsive during the
// whole search and a superseded load stops at once. An expression Boost gives up on matches
// nothing, so the headings it found before giving up are taken back.
LoadOutcome AddChapters(std::string_view text, const CompiledExpression& pageExpression, int parent, SplitContext& ctx,
                        int64_t offset) {
  const int first = ctx.tree.Count();
  bool cancelled = false;
  const MatchScan scan = pageExpression.ForEachMatch(text, [&](const TextMatch& m) {
    ctx.tree.AddChild(parent, ChapterItemText(text.substr(m.start, m.length)),
                      offset + static_cast<int64_t>(m.start) + 1);
    cancelled = !ctx.pump.LetEventsRun();
    return !cancelled;
  });
  if (cancelled) return LoadOutcome::Cancelled;
  if (scan == MatchScan::Failed && ctx.tree.Count() > first) ctx.tree.RemoveFrom(first);
  if (ctx.tree.Count() == first) {
    ReportNoHeading(kNoChapterMessage, ctx);
    return LoadOutcome::NoHeading;
  }
  return LoadOutcome::Built;
}

// A heading text on one line: the line breaks the trimming leaves (a lone LF of a text with
// LF-only line ends, a lone CR) would make a tree row, a caption or a bookmark line break.
std::string WithoutLineBreaks(std::string text) { return TextReplace(TextReplace(text, "\n", ""), "\r", ""); }

}  // namespace

std::string ChapterItemText(std::string_view match) {
  return WithoutLineBreaks(TextReplace(TextTrimEnd(match), kLineBreak, ""));
}

std::string VolumeItemText(std::string_view match) {
  return WithoutLineBreaks(TextTrim(TextReplace(match, kLineBreak, "")));
}

LoadOutcome SplitIntoChapters(std::string_view text, std::string_view pageExpression, int parent, SplitContext& ctx,
                              int64_t offset) {
  return AddChapters(text, CompiledExpression(pageExpression), parent, ctx, offset);
}

LoadOutcome SplitIntoVolumes(std::string_view novelText, int pageSize, std::string_view volumeExpression,
                             std::string_view pageExpression, SplitContext& ctx) {
  const std::vector<TextMatch> volumes = CompiledExpression(volumeExpression).FindAll(novelText);
  if (volumes.empty()) {
    ReportNoHeading(kNoVolumeMessage, ctx);
    return LoadOutcome::NoHeading;
  }
  const size_t m = volumes.size();
  const CompiledExpression chapters(pageExpression);

  // Every volume stands where it was matched, so a table of contents that repeats the
  // headings before the text gets its own items instead of taking the real volumes' places.
  const size_t first = volumes[0].start;
  if (first > 0) {
    int preface = ctx.tree.AddRoot(kPrefaceItem);
    if (PaginateBySize(novelText.substr(0, first), pageSize, preface, ctx.tree, ctx.store, ctx.pump) ==
        LoadOutcome::Cancelled)
      return LoadOutcome::Cancelled;
  }
  for (size_t i = 0; i < m; ++i) {
    const size_t start = volumes[i].start;
    const size_t end = i + 1 < m ? volumes[i + 1].start : novelText.size();
    int v =
        ctx.tree.AddRoot(VolumeItemText(novelText.substr(start, volumes[i].length)), static_cast<int64_t>(start) + 1);
    LoadOutcome outcome =
        AddChapters(novelText.substr(start, end - start), chapters, v, ctx, static_cast<int64_t>(start));
    if (outcome == LoadOutcome::Cancelled) return outcome;
    if (outcome == LoadOutcome::NoHeading) break;
    if (!ctx.pump.LetEventsRun()) return LoadOutcome::Cancelled;
  }
  return LoadOutcome::Built;
}

}  // namespace vm
