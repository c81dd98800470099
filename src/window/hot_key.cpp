#include "window/hot_key.h"

#include <cmath>

namespace vm {

namespace {
// X11 key-button mask bits (core protocol).
constexpr unsigned kShiftMask = 1, kLockMask = 2, kControlMask = 4, kMod1Mask = 8, kMod2Mask = 16, kMod4Mask = 64;
// X11 keysyms of F1 and F12.
constexpr unsigned long kKeysymF1 = 0xFFBE, kKeysymF12 = 0xFFC9;
constexpr uint32_t kKeyF1 = 112;
}  // namespace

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

uint32_t ModifiersOfKeyState(unsigned state) {
  uint32_t modifiers = 0;
  if (state & kMod1Mask) modifiers |= hot_key_mod::kAlt;
  if (state & kControlMask) modifiers |= hot_key_mod::kControl;
  if (state & kShiftMask) modifiers |= hot_key_mod::kShift;
  if (state & kMod4Mask) modifiers |= hot_key_mod::kSuper;
  return modifiers;
}

std::vector<unsigned> GrabStates(uint32_t modifiers) {
  unsigned base = 0;
  if (modifiers & hot_key_mod::kAlt) base |= kMod1Mask;
  if (modifiers & hot_key_mod::kControl) base |= kControlMask;
  if (modifiers & hot_key_mod::kShift) base |= kShiftMask;
  if (modifiers & hot_key_mod::kSuper) base |= kMod4Mask;
  return {base, base | kLockMask, base | kMod2Mask, base | kLockMask | kMod2Mask};
}

uint32_t KeyOfKeysym(unsigned long keysym) {
  if (keysym < kKeysymF1 || keysym > kKeysymF12) return 0;
  return kKeyF1 + static_cast<uint32_t>(keysym - kKeysymF1);
}

unsigned long KeysymOfKey(uint32_t key) {
  if (key < kKeyF1 || key > kKeyF1 + 11) return 0;
  return kKeysymF1 + (key - kKeyF1);
}

}  // namespace vm
