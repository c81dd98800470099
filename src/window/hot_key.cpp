/*
 * Keeps the table of hot-key registrations and runs their handlers when the platform layer posts a
 * press. It also converts hot-key choices to and from their settings text. InstallHook must come
 * while the table is empty; Register then appends entries bound to that window and asks
 * HotKeyPlatform for each key. Post queues a message, and Dispatch drains the queue in arrival
 * order, guarded against re-entry.
 */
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
  // Identifiers are 1-based table positions; after RemoveHook empties the table, the next
  // registration gets 1 again.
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
    // Unpacks HotKeyMessageValue: Ctrl+Alt+R gives value 82 * 65536 + 3 = 5373955, hence key 82
    // and modifiers 3. Floor division keeps the remainder in 0..65535 even for a negative value.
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

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The key a name gives: F1..F12, A..Z, 0..9; 0 for anything else.
uint32_t KeyOfName(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<uint32_t>(name[0]);
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<uint32_t>(name[0]);
  // F followed by one or two digits: "F9" gives 111 + 9 = 120, while "F0", "F13" and "F01"
  // (leading zero) give 0.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return 0;
      number = number * 10 + (name[i] - '0');
    }
    if (number >= 1 && number <= 12 && name[1] != '0') return 111 + static_cast<uint32_t>(number);
  }
  return 0;
}

}  // namespace

std::optional<HotKeyChoice> ParseHotKey(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text == kNoHotKeyText) return HotKeyChoice{};
  HotKeyChoice choice;
  size_t start = 0;
  for (;;) {
    size_t plus = text.find('+', start);
    // Each part is trimmed and upper-cased, so " ctrl " matches CTRL; an empty part, as in
    // "Ctrl++R", matches no modifier and is refused below.
    std::string part = Upper(Trimmed(text.substr(start, plus == std::string_view::npos ? plus : plus - start)));
    const bool last = plus == std::string_view::npos;
    uint32_t modifier = part == "CTRL" || part == "CONTROL" ? hot_key_mod::kControl
                        : part == "ALT"                     ? hot_key_mod::kAlt
                        : part == "SHIFT"                   ? hot_key_mod::kShift
                        : part == "SUPER" || part == "WIN"  ? hot_key_mod::kSuper
                                                            : 0;
    // The last part must name a key: "Ctrl+Alt" ends with ALT, KeyOfName gives 0 and the text is
    // refused.
    if (last) {
      choice.key = KeyOfName(part);
      if (choice.key == 0) return std::nullopt;
      break;
    }
    if (modifier == 0 || (choice.modifiers & modifier)) return std::nullopt;
    choice.modifiers |= modifier;
    start = plus + 1;
  }
  const bool functionKey = choice.key >= 112;
  const uint32_t commandModifiers = hot_key_mod::kControl | hot_key_mod::kAlt | hot_key_mod::kSuper;
  // Shift alone cannot make a letter or digit a hot key: "Shift+R" is refused, "Shift+F9" is kept.
  if (!functionKey && (choice.modifiers & commandModifiers) == 0) return std::nullopt;
  return choice;
}

std::string HotKeyText(const HotKeyChoice& choice) {
  if (choice.NoKey()) return kNoHotKeyText;
  std::string text;
  if (choice.modifiers & hot_key_mod::kControl) text += "Ctrl+";
  if (choice.modifiers & hot_key_mod::kAlt) text += "Alt+";
  if (choice.modifiers & hot_key_mod::kShift) text += "Shift+";
  if (choice.modifiers & hot_key_mod::kSuper) text += "Super+";
  // Keys 112..123 are written back as F1..F12 and any other key as its own ASCII character, the
  // names KeyOfName reads.
  if (choice.key >= 112) return text + "F" + std::to_string(choice.key - 111);
  return text + static_cast<char>(choice.key);
}

std::string HotKeyTakenMessage(const HotKeyChoice& choice) {
  return "热键 " + HotKeyText(choice) + " 已被其他程序占用，本窗口没有热键；可在“程序设置”的“常规”页另选一个。";
}

}  // namespace vm
