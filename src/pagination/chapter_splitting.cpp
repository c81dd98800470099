#include "pagination/chapter_splitting.h"

#include <algorithm>

#include "core/text.h"
#include "pagination/expression_matcher.h"
#include "pagination/first_occurrences.h"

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
LoadOutcome AddChapters(std::string_view text, const CompiledExpression& pageExpression, int parent,
                        SplitContext& ctx) {
  const int first = ctx.tree.Count();
  bool cancelled = false;
  const MatchScan scan = pageExpression.ForEachMatch(text, [&](const TextMatch& m) {
    ctx.tree.AddChild(parent, ChapterItemText(text.substr(m.start, m.length)));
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

// Bytes first..last (1-based, inclusive) of the text; empty when first is not a position of
// the text or last < first, so a heading that was not found never reads outside the text.
std::string_view Bytes(std::string_view text, int first, int last) {
  if (first < 1 || static_cast<size_t>(first) > text.size() || last < first) return {};
  size_t end = std::min(static_cast<size_t>(last), text.size());
  return text.substr(static_cast<size_t>(first) - 1, end - static_cast<size_t>(first) + 1);
}

}  // namespace

std::string ChapterItemText(std::string_view match) { return TextReplace(TextTrimEnd(match), kLineBreak, ""); }

std::string VolumeItemText(std::string_view match) { return TextTrim(TextReplace(match, kLineBreak, "")); }

std::string VolumeLookupText(std::string_view match) { return TextReplace(TextTrim(match), kLineBreak, ""); }

LoadOutcome SplitIntoChapters(std::string_view text, std::string_view pageExpression, int parent,
                              SplitContext& ctx) {
  return AddChapters(text, CompiledExpression(pageExpression), parent, ctx);
}

LoadOutcome SplitIntoVolumes(std::string_view novelText, int pageSize, std::string_view volumeExpression,
                             std::string_view pageExpression, SplitContext& ctx) {
  const std::vector<TextMatch> volumes = CompiledExpression(volumeExpression).FindAll(novelText);
  if (volumes.empty()) {
    ReportNoHeading(kNoVolumeMessage, ctx);
    return LoadOutcome::NoHeading;
  }
  const size_t m = volumes.size();

  // Item texts and lookup texts, all positioned in one pass: sought[2i] is the item text of
  // volume i, sought[2i+1] the lookup text of volume i (used as the end of volume i-1).
  std::vector<std::string> sought;
  sought.reserve(2 * m);
  for (const TextMatch& v : volumes) {
    std::string_view match = novelText.substr(v.start, v.length);
    sought.push_back(VolumeItemText(match));
    sought.push_back(VolumeLookupText(match));
  }
  const std::vector<int> positions = FirstOccurrences(novelText, sought);
  const CompiledExpression chapters(pageExpression);
  const int len = static_cast<int>(novelText.size());

  for (size_t i = 0; i < m; ++i) {
    const int w = positions[2 * i];
    if (i == 0 && w > 1) {
      int preface = ctx.tree.AddRoot(kPrefaceItem);
      if (PaginateBySize(Bytes(novelText, 1, w - 1), pageSize, preface, ctx.tree, ctx.store, ctx.pump) ==
          LoadOutcome::Cancelled)
        return LoadOutcome::Cancelled;
    }
    int v = ctx.tree.AddRoot(std::move(sought[2 * i]));
    std::string_view slice;
    if (i + 1 < m) {
      const int next = positions[2 * (i + 1) + 1];
      slice = next < 0 ? std::string_view() : Bytes(novelText, w, next - 1);
    } else {
      // The last volume runs to the end; one whose heading is not found in the text takes
      // the whole text.
      slice = w < 0 ? novelText : Bytes(novelText, w, len);
    }
    LoadOutcome outcome = AddChapters(slice, chapters, v, ctx);
    if (outcome == LoadOutcome::Cancelled) return outcome;
    if (outcome == LoadOutcome::NoHeading) break;
    if (!ctx.pump.LetEventsRun()) return LoadOutcome::Cancelled;
  }
  return LoadOutcome::Built;
}

}  // namespace vm
