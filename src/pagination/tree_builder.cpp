/*
 * Builds a novel's ChapterTree by its pagination method. It clears the tree, rejects unknown
 * methods and empties SubPages of an earlier load. It optionally finds a table of contents, then
 * hands the text to volume splitting, size pagination or chapter splitting. When volume splitting
 * finds no heading, it calls itself once with the chapters method.
 */
#include "pagination/tree_builder.h"

#include "pagination/size_pagination.h"
#include "pagination/table_of_contents.h"

namespace vm {

bool IsKnownMethod(std::string_view method) {
  return method == keys::kMethodChapters || method == keys::kMethodVolumes || method == keys::kMethodBySize;
}

TreeBuildOutcome BuildChapterTree(std::string_view novelText, const NovelSettings& settings, SplitContext& ctx) {
  ctx.tree.Clear();
  // The tree is cleared before this check, so an unknown method still leaves the tree empty.
  if (!IsKnownMethod(settings.method)) return TreeBuildOutcome::UnknownMethod;
  ctx.store.StartNewLoad();

  std::optional<TableOfContents> contents;
  // Size pagination never looks for a table of contents.
  if (settings.skipContents && settings.method != keys::kMethodBySize)
    contents = FindTableOfContents(novelText, settings.pageExpression, settings.volumeExpression);

  LoadOutcome outcome;
  if (settings.method == keys::kMethodVolumes) {
    outcome = SplitIntoVolumes(novelText, settings.pageSize, settings.volumeExpression, settings.pageExpression, ctx,
                               contents ? &*contents : nullptr);
    if (outcome == LoadOutcome::NoHeading) {
      // An empty tree would leave nothing to read: the chapters stand without volumes.
      NovelSettings chapters = settings;
      chapters.method = keys::kMethodChapters;
      // The retry runs with the question switched off. The chapters method cannot reach this
      // branch again, so the recursion goes only one level deep.
      SplitContext quiet = ctx;
      quiet.askWhenNoHeading = false;
      const TreeBuildOutcome built = BuildChapterTree(novelText, chapters, quiet);
      // Cancelled from the retry is passed through; only Built becomes SplitWithoutVolumes.
      return built == TreeBuildOutcome::Built ? TreeBuildOutcome::SplitWithoutVolumes : built;
    }
  } else {
    int root = ctx.tree.AddRoot(kMainTextItem);
    if (settings.method == keys::kMethodBySize) {
      outcome = PaginateBySize(novelText, settings.pageSize, root, ctx.tree, ctx.store, ctx.pump);
    } else if (contents) {
      // With a table at 0-based bytes 0..499, "目录" is placed at position 1. Chapters are split
      // from byte 500 with offset 500, so their positions count from the novel's start.
      ctx.tree.AddChild(root, kContentsItem, static_cast<int64_t>(contents->start) + 1);
      outcome = SplitIntoChapters(novelText.substr(contents->end), settings.pageExpression, root, ctx,
                                  static_cast<int64_t>(contents->end));
    } else {
      outcome = SplitIntoChapters(novelText, settings.pageExpression, root, ctx);
    }
  }
  // NoHeading from chapter splitting also counts as Built here.
  return outcome == LoadOutcome::Cancelled ? TreeBuildOutcome::Cancelled : TreeBuildOutcome::Built;
}

}  // namespace vm
