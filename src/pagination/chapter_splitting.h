// Filling the ChapterTree from a novel's headings: chapters found with the page expression,
// volumes found with the volume expression (each volume's slice of the text split into its
// chapters), and the preface before the first volume paginated by size. When no heading is
// found the user is asked whether to open the pagination settings.
//
// Texts are GB18030. The novel text is only borrowed for the call; nothing outside it is
// ever read, whatever the expressions match.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/ports.h"
#include "core/program_state.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "pagination/size_pagination.h"
#include "pagination/table_of_contents.h"

namespace vm {

inline constexpr const char* kMainTextItem = "正文";
inline constexpr const char* kPrefaceItem = "序";

// The ports and shared state a split works with. The two callbacks may be empty.
struct SplitContext {
  ChapterTree& tree;
  PageStore& store;
  UserPrompt& prompt;
  EventPump& pump;
  ProgramState& program;
  std::function<void()> closeLoadingWindow;      // closes the LoadingWindow if it exists
  std::function<void()> openPaginationSettings;  // opens the SettingsDialog, not modal
  // False: a split that finds no heading says nothing (the reader was asked already).
  bool askWhenNoHeading = true;
};

// Item texts of a heading match (blanks are ASCII and full-width blanks). Neither ever holds a
// line break: after the trimming, every LF and then every CR left is removed too, so headings
// of a text with LF-only (or CR-only) line ends make one-line items.
std::string ChapterItemText(std::string_view match);  // trailing blanks, then every CR LF removed
std::string VolumeItemText(std::string_view match);   // every CR LF, then outer blanks removed

// The same item texts for a split that adds hundreds of thousands of headings: a text is a part
// of the match itself when nothing inside it has to go (a heading ending in its line's CR LF
// included), otherwise it is built once in a buffer the builder keeps from call to call. A
// result is valid until the builder's next call or its end, and as long as the match.
class HeadingTextBuilder {
 public:
  std::string_view Chapter(std::string_view match);
  std::string_view Volume(std::string_view match);

 private:
  std::string joined_;
  std::string text_;
};

// Adds one child of `parent` per match of `pageExpression` in `text`, letting events run
// after each. Each item's position is where its match starts, counted in the novel: `text`
// begins at byte `offset` + 1 of the novel (0 when `text` is the whole novel). No match (or
// an expression that does not compile, or that Boost gives up on part-way, whose items are
// then taken back): closes the LoadingWindow, asks "分页失败..." and, on Yes, sets
// settingsStartPage to 1 and opens the settings; the result is then NoHeading.
LoadOutcome SplitIntoChapters(std::string_view text, std::string_view pageExpression, int parent, SplitContext& ctx,
                              int64_t offset = 0);

// Builds the whole tree of a novel with volumes from `novelText` (the tree is expected
// empty): "序" with the preface's size pages when text precedes the first volume match, then
// one root item per volume match with the chapters of its slice, which runs from its own match
// to the next volume's match (the last one to the end of the text). No volume heading:
// asks "分卷失败..." (as above) and gives NoHeading with nothing added. A volume without a
// chapter stops the splitting after that volume's item; the result is still Built.
// With `contents`, volume matches inside that table are passed over; "序" holds the size pages
// of the text before the table and then the item "目录", a page of the store holding the text
// from the table to the first volume.
LoadOutcome SplitIntoVolumes(std::string_view novelText, int pageSize, std::string_view volumeExpression,
                             std::string_view pageExpression, SplitContext& ctx,
                             const TableOfContents* contents = nullptr);

}  // namespace vm
