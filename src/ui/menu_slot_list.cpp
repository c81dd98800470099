#include "ui/menu_slot_list.h"

#include "ui/wx_text.h"

namespace vm::ui {

MenuSlotList::MenuSlotList(wxMenu* menu, size_t firstPosition, const std::vector<int>& ids)
    : menu_(menu), firstPosition_(firstPosition), shown_(ids.size(), false), enabled_(ids.size(), true) {
  for (int id : ids) items_.push_back(new wxMenuItem(nullptr, id, "-"));
}

MenuSlotList::~MenuSlotList() {
  // Items in the menu belong to it; the others are ours.
  for (size_t i = 0; i < items_.size(); ++i)
    if (!shown_[i]) delete items_[i];
}

void MenuSlotList::Set(size_t slot, const std::string& caption, bool visible) {
  wxString label = Wx(caption);
  label.Replace("&", "&&");
  items_[slot]->SetItemLabel(label.empty() ? wxString(" ") : label);
  if (visible == shown_[slot]) return;
  if (visible) {
    size_t position = firstPosition_;
    for (size_t i = 0; i < slot; ++i)
      if (shown_[i]) ++position;
    menu_->Insert(position, items_[slot]);
  } else {
    menu_->Remove(items_[slot]);
  }
  shown_[slot] = visible;
}

void MenuSlotList::Set(size_t slot, const std::string& caption, bool visible, bool enabled) {
  Set(slot, caption, visible);
  // An item out of its menu has no toolkit item to enable; it is enabled when shown again.
  enabled_[slot] = enabled;
  if (visible) items_[slot]->Enable(enabled);
}

wxString MenuSlotList::Label(size_t slot) const {
  wxString label = items_[slot]->GetItemLabel();
  label.Replace("&&", "&");
  return label;
}

}  // namespace vm::ui
