// The models of the bookmarks page and the settings dialog's "分页" tab over tampered INI
// values: any bytes in the bookmark keys and in the pagination settings. Nothing crashes,
// the bookmarks page's OK writes exactly its list, and the tab's OK stores only texts the
// INI file can hold, read back as they were stored.
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/ini_store.h"
#include "core/ports.h"
#include "core/settings_keys.h"
#include "dialogs/bookmarks_page.h"
#include "dialogs/pagination_panel.h"
#include "fuzz/fuzz_target.h"
#include "pagination/chapter_tree.h"
#include "view/bookmarks.h"

namespace {

class NoAnswer final : public vm::UserPrompt {
 public:
  vm::PromptAnswer Ask(const std::string&, const std::string&, vm::PromptIcon, vm::PromptButtons) override {
    return vm::PromptAnswer::No;
  }
};

class Selection final : public vm::BookmarkTree {
 public:
  int CurrentItem() override { return current; }
  void GoToItem(int index) override { current = index; }
  int64_t CurrentPlace() override { return place; }
  bool GoToPlace(int64_t at) override {
    place = at;
    return true;
  }
  int current = -1;
  int64_t place = 0;
};

class Menu final : public vm::BookmarkMenuView {
 public:
  void ShowBookmarkSlots(const vm::BookmarkSlots&) override {}
};

// An INI value as the file can hold it: no line break.
std::string Storable(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::fuzz::InputParts in(data, size);
  const uint8_t mode = in.Byte();
  const std::string dir = vm::fuzz::ScratchDirectory();
  const std::string settings = dir + "/novel.vmcfg";
  const std::string config = dir + "/Config.ini";
  // The files as a user (or another program) may have left them: any bytes.
  vm::WriteFileAtomically(settings, in.Text(512));
  vm::WriteFileAtomically(config, in.Text(512));

  static vm::ChapterTree tree;
  if (tree.Count() == 0) {
    const int root = tree.AddRoot("正文");
    tree.AddChild(root, "第一章 风起");
    tree.AddChild(root, "第二章 ※ 云涌");
  }
  Selection selection;
  Menu menu;
  NoAnswer prompt;
  vm::Bookmarks bookmarks(settings, tree, selection, menu, prompt);
  bookmarks.Refresh();
  selection.current = mode % 4;
  selection.place = static_cast<int64_t>(in.Byte()) - 8;  // none, or a place the tree may not hold
  bookmarks.Add();
  vm::BookmarksPageState page = vm::FillBookmarksPage(bookmarks, true);
  for (int i = 0; i < static_cast<int>(page.list.size()); ++i) vm::SelectBookmark(page, i, bookmarks, prompt);
  vm::SelectBookmark(page, (mode >> 2) % 4, bookmarks, prompt);
  if (mode & 0x40) vm::DeleteSelectedBookmark(page);
  if (vm::ConfirmBookmarksPage(page, bookmarks)) {
    // The file holds one key per label, from "书签1" on, and none after them; a place only
    // beside a label.
    for (size_t k = 0; k < 10; ++k) {
      const std::string stored = vm::ReadSetting(settings, "书签", "书签" + std::to_string(k + 1), "\r\n");
      FUZZ_CHECK((stored != "\r\n") == (k < page.list.size()));  // no value holds a line break
      const std::string place = vm::ReadSetting(settings, "书签", "书签位置" + std::to_string(k + 1), "\r\n");
      if (k >= page.list.size()) FUZZ_CHECK(place == "\r\n");
    }
  }

  vm::PaginationPanelState panel = vm::NewPaginationPanel(vm::PanelHost::SettingsDialog);
  vm::FillSettingsPaginationTab(panel, config, settings);
  if (mode & 0x80) panel.pageSize = Storable(in.Text(32));
  // An unchanged choice stores nothing, so a hand-edited value stays as it was; whatever the
  // tab does store holds no line break.
  const std::string methodBefore = vm::ReadSetting(config, "程序", "分页方式");
  vm::ConfirmSettingsPaginationTab(panel, config, settings);
  const std::string methodAfter = vm::ReadSetting(config, "程序", "分页方式");
  FUZZ_CHECK(methodAfter == methodBefore || methodAfter.find_first_of("\r\n") == std::string::npos);
  vm::FlushSettingWrites();
  return 0;
}
