// Building the ChapterTree of a novel by its pagination method, exactly as opening the novel
// does it: the tree is cleared, SubPages of the previous load are forgotten, then
//   "按字数分": root "正文" and the size pages under it (records 1.. of the page store);
//   "直接分页": root "正文" and one child per chapter heading of the whole text;
//   "支持分卷": the volumes (see SplitIntoVolumes); without any, as "直接分页".
// With `skipContents`, a table of contents at the start is one item "目录": the first child
// of "正文", or under "序" before the first volume; its page runs to the first heading after
// it, and none of its lines becomes a volume or a chapter.
// Used by the opening of a novel and by the headless tool.
#pragma once

#include <string>
#include <string_view>

#include "core/settings_keys.h"
#include "pagination/chapter_splitting.h"

namespace vm {

// The pagination settings of the open novel (GB18030 texts).
struct NovelSettings {
  std::string method = keys::kMethodChapters;  // "直接分页", "支持分卷" or "按字数分"
  std::string volumeExpression = keys::kDefaultVolumeExpression;
  std::string pageExpression = keys::kDefaultPageExpression;
  int pageSize = 10000;
  // A table of contents at the start becomes one item "目录" instead of a heading item per
  // line ("设定"/"跳过目录"); see FindTableOfContents.
  bool skipContents = false;
};

enum class TreeBuildOutcome {
  Built,  // the load completes (also when no chapter heading was found)
  // "支持分卷" without any volume heading: after the question the novel is split as
  // "直接分页" (quietly), so that it opens with its chapters; the method to keep is that one.
  SplitWithoutVolumes,
  Cancelled,      // superseded by another load: stop at once
  UnknownMethod,  // the method is none of the three: the tree is cleared, nothing else done
};

bool IsKnownMethod(std::string_view method);

TreeBuildOutcome BuildChapterTree(std::string_view novelText, const NovelSettings& settings, SplitContext& ctx);

}  // namespace vm
