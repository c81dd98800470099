// Global hot keys without a toolkit: the table of registrations, the queue of hot-key
// messages and their dispatch. A message carries the registration's identifier and, packed
// in one number, the key (high part) and the modifiers (low part), as the platform layer
// reports a pressed hot key. The platform layer (the X11 key grab) implements
// HotKeyPlatform and feeds Post() on the user-interface thread, so handlers run there, one
// after the other.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace vm {

// Modifier flags of a registration.
namespace hot_key_mod {
inline constexpr uint32_t kAlt = 1;
inline constexpr uint32_t kControl = 2;
inline constexpr uint32_t kShift = 4;
inline constexpr uint32_t kSuper = 8;
}  // namespace hot_key_mod

inline constexpr uint32_t kKeyF11 = 122;

// Packs a pressed key and its modifiers into a message's second number.
inline int64_t HotKeyMessageValue(uint32_t modifiers, uint32_t key) {
  return static_cast<int64_t>(key) * 65536 + modifiers;
}

class HotKeyPlatform {
 public:
  virtual ~HotKeyPlatform() = default;
  // Asks the platform for the key; false when it refuses (another program holds the key).
  virtual bool GrabKey(uint64_t window, uint32_t modifiers, uint32_t key, int identifier) = 0;
};

struct HotKeyRegistration {
  uint64_t window = 0;
  uint32_t modifiers = 0;
  uint32_t key = 0;
  int identifier = 0;
  std::function<void()> handler;
};

class HotKeyTable {
 public:
  explicit HotKeyTable(HotKeyPlatform& platform) : platform_(platform) {}

  // Takes the window whose messages are watched. False, and nothing changes, while
  // registrations are in the table.
  bool InstallHook(uint64_t window);
  // Appends a registration with the next identifier (the first is 1) and asks the platform
  // for the key. The registration stays in the table even when the platform refuses.
  bool Register(uint32_t modifiers, uint32_t key, std::function<void()> handler);
  // A hot-key message arrived: it is queued, then the queue is dispatched. Each message
  // runs, in table order, every registration with its identifier, modifiers and key.
  void Post(int64_t identifier, int64_t value);
  // Empties the table and the queue.
  void RemoveHook();

  const std::vector<HotKeyRegistration>& Registrations() const { return table_; }
  uint64_t Window() const { return window_; }

 private:
  void Dispatch();
  HotKeyPlatform& platform_;
  uint64_t window_ = 0;
  std::vector<HotKeyRegistration> table_;
  std::deque<std::pair<int64_t, int64_t>> queue_;
  bool dispatching_ = false;
};

// Decoding of an X11 key event's state. The bits are the core protocol's key-button mask
// (Shift 1, Lock 2, Control 4, Mod1 = Alt 8, Mod2 = Num Lock 16, Mod4 = Super 64); Lock and
// Num Lock are no modifiers of a hot key.
uint32_t ModifiersOfKeyState(unsigned state);
// The key-state variants under which a key with `modifiers` is grabbed, so the key works
// also with Caps Lock and Num Lock on.
std::vector<unsigned> GrabStates(uint32_t modifiers);
// The key number of an X11 keysym for F1..F12 (112..123); 0 for other keysyms.
uint32_t KeyOfKeysym(unsigned long keysym);
// The keysym of a key number (F1..F12), 0 for others.
unsigned long KeysymOfKey(uint32_t key);

}  // namespace vm
