// Ports of the main window that do nothing, and a reader built over them, for benchmarks of showing and turning pages
// without a window or a web view. The view only counts the bytes it is given, so that the
// work of building them cannot be optimised away.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/page_view.h"
#include "core/ports.h"
#include "core/program_state.h"
#include "core/reader_window.h"
#include "core/settings_keys.h"
#include "core/settings_write_behind.h"
#include "core/text.h"
#include "pagination/page_store.h"
#include "pagination/tree_builder.h"
#include "view/page_navigation.h"

namespace vm::bench {

struct NullView : PageView {
  size_t filled = 0;
  void Navigate(const std::string&) override {}
  void SetElementHtml(const std::string&, const std::string& html) override { filled += html.size(); }
  std::string GetSelectedText() override { return {}; }
  void HighlightText(const std::string&, int, bool) override {}
  void ShowNextMark() override {}
  void ScrollToTextOffset(int) override {}
  int TopTextOffset() override { return -1; }
};

struct NullWindow : ReaderWindow {
  int selected = -1;
  int SelectedItem() override { return selected; }
  void SelectItem(int i) override { selected = i; }
  void ExpandItem(int) override {}
  void SetItemImages(int, int, int) override {}
  void SetStatusText(int, const std::string&) override {}
  void SetCaption(const std::string&) override {}
  void ShowProgressBar(bool) override {}
  void SetProgressBarPosition(int) override {}
  void SetDebugAddressText(const std::string&) override {}
  void SendPageKey(bool) override {}
  void OpenNovel(const std::string&) override {}
};

struct NullPrompt : UserPrompt {
  PromptAnswer Ask(const std::string&, const std::string&, PromptIcon, PromptButtons) override {
    return PromptAnswer::No;
  }
};

struct NullTimers : TimerPort {
  void StartOneShot(PageTimer, int) override {}
};

// A reader over `text` read by `method`: its settings file, page store and junk list in a
// temporary folder, its chapter tree built, the navigator over the ports above.
struct BenchReader {
  std::string dir;
  ReaderState state;
  ChapterTree tree;
  PageStore store;
  NullView view;
  NullWindow window;
  NullPrompt prompt;
  NullTimers timers;
  NoEventPump pump;
  RenderOptions options;
  PageNavigator navigator;

  static std::string MakeDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : std::string(".");
  }

  BenchReader(const std::string& text, const char* method)
      : dir(MakeDir()),
        store(dir + "/Temp.edb"),
        options{true, dir + "/junk.dll", ConversionMode::Unchanged},
        navigator(state, tree, store, view, window, prompt, timers, pump, options) {
    state.novelText = text;
    state.novelSettingsPath = dir + "/novel.vmcfg";
    state.program.templateFile = dir + "/list.htm";
    state.program.novelName = "长篇";
    WriteKey(state.novelSettingsPath, keys::kNovelMethod, method);
    std::string junk;
    for (int i = 0; i < 20; ++i) junk += "www.site" + NumberToText(i) + ".com\r\n";
    WriteFileAtomically(options.junkPhraseFile, junk + "本章完\r\n求收藏\r\n");
    SplitContext ctx{tree, store, prompt, pump, state.program, {}, {}};
    NovelSettings settings;
    settings.method = method;
    BuildChapterTree(state.novelText, settings, ctx);
  }
  ~BenchReader() {
    FlushSettingWrites();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace vm::bench
