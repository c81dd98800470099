#include "pagination/tree_builder.h"

#include "pagination/size_pagination.h"

namespace vm {

bool IsKnownMethod(std::string_view method) {
  return method == keys::kMethodChapters || method == keys::kMethodVolumes || method == keys::kMethodBySize;
}

TreeBuildOutcome BuildChapterTree(std::string_view novelText, const NovelSettings& settings, SplitContext& ctx) {
  ctx.tree.Clear();
  if (!IsKnownMethod(settings.method)) return TreeBuildOutcome::UnknownMethod;
  ctx.store.StartNewLoad();

  LoadOutcome outcome;
  if (settings.method == keys::kMethodVolumes) {
    outcome = SplitIntoVolumes(novelText, settings.pageSize, settings.volumeExpression, settings.pageExpression, ctx);
    if (outcome == LoadOutcome::NoHeading) return TreeBuildOutcome::NoVolumeHeading;
  } else {
    int root = ctx.tree.AddRoot(kMainTextItem);
    if (settings.method == keys::kMethodBySize)
      outcome = PaginateBySize(novelText, settings.pageSize, root, ctx.tree, ctx.store, ctx.pump);
    else
      outcome = SplitIntoChapters(novelText, settings.pageExpression, root, ctx);
  }
  return outcome == LoadOutcome::Cancelled ? TreeBuildOutcome::Cancelled : TreeBuildOutcome::Built;
}

}  // namespace vm
