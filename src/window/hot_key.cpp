#include "window/hot_key.h"

#include <cmath>

namespace vm {

bool HotKeyTable::InstallHook(uint64_t window) {
  if (!table_.empty()) return false;
  queue_.clear();
  window_ = window;
  return true;
}

bool HotKeyTable::Register(uint32_t modifiers, uint32_t key, std::function<void()> handler) {
  const int identifier = static_cast<int>(table_.size()) + 1;
  table_.push_back({window_, modifiers, key, identifier, std::move(handler)});
  return platform_.GrabKey(window_, modifiers, key, identifier);
}

void HotKeyTable::Post(int64_t identifier, int64_t value) {
  queue_.emplace_back(identifier, value);
  Dispatch();
}

void HotKeyTable::Dispatch() {
  // A press that arrives while a handler runs (the handler let events run) waits in the
  // queue for the running dispatch, so two toggles never interleave.
  if (dispatching_) return;
  dispatching_ = true;
  while (!queue_.empty()) {
    auto [identifier, value] = queue_.front();
    queue_.pop_front();
    const int64_t key = static_cast<int64_t>(std::floor(static_cast<double>(value) / 65536.0));
    const int64_t modifiers = value - 65536 * key;
    // A handler may change the table (the window goes away): walk a copy.
    std::vector<std::function<void()>> matching;
    for (const HotKeyRegistration& r : table_)
      if (r.identifier == identifier && r.modifiers == modifiers && r.key == key) matching.push_back(r.handler);
    for (auto& handler : matching)
      if (handler) handler();
  }
  dispatching_ = false;
}

void HotKeyTable::RemoveHook() {
  table_.clear();
  queue_.clear();
}

}  // namespace vm
