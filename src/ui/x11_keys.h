// Between the hot keys' modifiers and key numbers (window/hot_key.h) and X11's key states
// and keysyms.
#pragma once

#include <cstdint>
#include <vector>

namespace vm::ui {

// The hot-key modifiers of an X11 key event's state; Caps Lock and Num Lock are no
// modifiers of a hot key.
uint32_t ModifiersOfKeyState(unsigned state);
// The key-state variants under which a key with `modifiers` is grabbed, so the key works
// also with Caps Lock and Num Lock on.
std::vector<unsigned> GrabStates(uint32_t modifiers);
// The key number of an X11 keysym: F1..F12 112..123, letters (either case) 65..90, digits
// 48..57; 0 for other keysyms.
uint32_t KeyOfKeysym(unsigned long keysym);
// The keysym of a key number (a letter gives its lower-case keysym), 0 for others.
unsigned long KeysymOfKey(uint32_t key);

}  // namespace vm::ui
