// "文件 > 导出为EPUB…": asks where the book goes, exports the open novel with the page view's
// conversion and junk filter and the display settings' line spacing, shows the progress in a
// dialog that can cancel it, and says when it could not be written.
#pragma once

#include <wx/window.h>

#include <string>

#include "core/ports.h"
#include "core/program_state.h"
#include "export/epub_export.h"
#include "pagination/chapter_tree.h"
#include "pagination/page_store.h"
#include "view/page_renderer.h"

namespace vm::ui {

struct EpubExportSource {
  const ReaderState& state;
  const ChapterTree& tree;
  PageStore& store;
  const RenderOptions& render;
  std::string novelPath;  // GB18030; the file the open novel was read from
};

// `target` empty: a save dialog asks for it. Returns the result (Cancelled also when the
// dialog was dismissed or no novel is open, which is said in a message box).
EpubResult ExportNovelAsEpub(wxWindow* parent, const EpubExportSource& source, UserPrompt& prompt,
                             std::string target = {});

}  // namespace vm::ui
