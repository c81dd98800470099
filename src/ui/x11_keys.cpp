/*
 * Translates between the hot keys' modifier flags and key numbers and X11's modifier masks and
 * keysyms, in both directions: GrabStates and KeysymOfKey prepare a grab, while
 * ModifiersOfKeyState and KeyOfKeysym read a pressed key back.
 */
#include "ui/x11_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include "window/hot_key.h"

namespace vm::ui {

namespace {
// F2..F12 follow it, so F12 is 123.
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
  // A grab matches the exact state, so each combination of Caps Lock (LockMask) and Num Lock
  // (Mod2Mask) needs a grab of its own, which makes four grabs per hot key.
  return {base, base | LockMask, base | Mod2Mask, base | LockMask | Mod2Mask};
}

uint32_t KeyOfKeysym(unsigned long keysym) {
  if (keysym >= XK_F1 && keysym <= XK_F12) return kKeyF1 + static_cast<uint32_t>(keysym - XK_F1);
  if (keysym >= XK_a && keysym <= XK_z) return 'A' + static_cast<uint32_t>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z) return 'A' + static_cast<uint32_t>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9) return '0' + static_cast<uint32_t>(keysym - XK_0);
  return 0;
}

unsigned long KeysymOfKey(uint32_t key) {
  if (key >= kKeyF1 && key <= kKeyF1 + 11) return XK_F1 + (key - kKeyF1);
  if (key >= 'A' && key <= 'Z') return XK_a + (key - 'A');
  if (key >= '0' && key <= '9') return XK_0 + (key - '0');
  return 0;
}

}  // namespace vm::ui
