// A run of menu items that can be hidden one by one (recent files, bookmarks). wx menus have
// no hidden items, so a hidden item is taken out of its menu and put back in its place when
// shown again. The list owns the items that are out of the menu.
#pragma once

#include <wx/menu.h>

#include <string>
#include <vector>

namespace vm::ui {

class MenuSlotList {
 public:
  // Creates `count` items with the given ids, all hidden; shown items are placed in `menu`
  // from `firstPosition` on, in slot order.
  MenuSlotList(wxMenu* menu, size_t firstPosition, const std::vector<int>& ids);
  ~MenuSlotList();
  MenuSlotList(const MenuSlotList&) = delete;
  MenuSlotList& operator=(const MenuSlotList&) = delete;

  // `caption` is GB18030 and shown literally (an "&" is no mnemonic). The first form keeps
  // the item enabled.
  void Set(size_t slot, const std::string& caption, bool visible);
  void Set(size_t slot, const std::string& caption, bool visible, bool enabled);
  bool IsEnabled(size_t slot) const { return shown_[slot] && enabled_[slot]; }
  bool IsShown(size_t slot) const { return shown_[slot]; }
  wxString Label(size_t slot) const;
  size_t Size() const { return items_.size(); }
  int IdOf(size_t slot) const { return items_[slot]->GetId(); }

 private:
  wxMenu* menu_;
  size_t firstPosition_;
  std::vector<wxMenuItem*> items_;
  std::vector<bool> shown_;
  std::vector<bool> enabled_;
};

}  // namespace vm::ui
