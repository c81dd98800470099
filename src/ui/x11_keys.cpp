#include "ui/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "window/hot_key.h"

namespace vm::ui {

namespace {
constexpr uint32_t kKeyF1 = 112;
}  // namespace

uint32_t ModifiersOfKeyState(unsigned state) {
  uint32_t modifiers = 0;
  if (state & Mod1Mask) modifiers |= hot_key_mod::kAlt;
  if (state & ControlMask) modifiers |= hot_key_mod::kControl;
  if (state & ShiftMask) modifiers |= hot_key_mod::kShift;
  if (state & Mod4Mask) modifiers |= hot_key_mod::kSuper;
  return modifiers;
}

std::vector<unsigned> GrabStates(uint32_t modifiers) {
  unsigned base = 0;
  if (modifiers & hot_key_mod::kAlt) base |= Mod1Mask;
  if (modifiers & hot_key_mod::kControl) base |= ControlMask;
  if (modifiers & hot_key_mod::kShift) base |= ShiftMask;
  if (modifiers & hot_key_mod::kSuper) base |= Mod4Mask;
  return {base, base | LockMask, base | Mod2Mask, base | LockMask | Mod2Mask};
}

uint32_t KeyOfKeysym(unsigned long keysym) {
  if (keysym < XK_F1 || keysym > XK_F12) return 0;
  return kKeyF1 + static_cast<uint32_t>(keysym - XK_F1);
}

unsigned long KeysymOfKey(uint32_t key) {
  if (key < kKeyF1 || key > kKeyF1 + 11) return 0;
  return XK_F1 + (key - kKeyF1);
}

}  // namespace vm::ui
