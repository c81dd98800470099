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
#include <optional>
#include <string>
#include <string_view>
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

// The hot key the reader chose ("程序"/"热键"): a function key alone or with modifiers
// ("F11", "Shift+F9"), or a letter or digit with Ctrl, Alt or Super ("Ctrl+Alt+R"), or none
// ("无"). Keys are numbered as the platform's virtual keys: F1..F12 112..123, A..Z 65..90,
// 0..9 48..57.
inline constexpr const char* kNoHotKeyText = "无";
struct HotKeyChoice {
  uint32_t modifiers = 0;
  uint32_t key = 0;  // 0: no hot key
  bool NoKey() const { return key == 0; }
  bool operator==(const HotKeyChoice&) const = default;
};
// The choice a text names: modifiers and key joined by "+", in any order and letter case
// ("ctrl+alt+r"); blanks around the parts are ignored; "" and "无" are no hot key. Nothing
// for a text that names no key, repeats a part, or would take a letter or digit from every
// program (a letter or digit needs Ctrl, Alt or Super).
std::optional<HotKeyChoice> ParseHotKey(std::string_view text);
// The text of a choice as the settings store it: "Ctrl+Alt+Shift+Super+KEY", "无" for none.
std::string HotKeyText(const HotKeyChoice& choice);
// What the status bar says when another program holds the chosen key.
std::string HotKeyTakenMessage(const HotKeyChoice& choice);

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

}  // namespace vm
