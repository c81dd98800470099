/*
 * Checks the X11 key helpers: turning an X key-state mask into hot-key modifier flags, listing the
 * masks a grab must cover, and mapping keysyms to the program's key codes and back.
 */
#include "ui/x11_keys.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "window/hot_key.h"

namespace vm::ui {
namespace {

TEST(X11KeysTest, KeyStateDecoding) {
  // Shift 1, Lock 2, Control 4, Alt 8, Num Lock 16, Super 64.
  const std::pair<unsigned, uint32_t> cases[] = {{0, 0},
                                                 {2, 0},
                                                 {16, 0},
                                                 {18, 0},
                                                 {4, hot_key_mod::kControl},
                                                 {1 | 16, hot_key_mod::kShift},
                                                 {8 | 2, hot_key_mod::kAlt},
                                                 {64, hot_key_mod::kSuper},
                                                 {1 | 4 | 8, 7}};
  // Lock (2) and Num Lock (16) give no modifier, alone, together or mixed with others, so 1|16
  // decodes as Shift only.
  for (auto [state, modifiers] : cases) EXPECT_EQ(ModifiersOfKeyState(state), modifiers) << state;
  // A grab's masks are the modifier mask with each Lock/Num Lock combination added: 4 becomes 4,
  // 6, 20 and 22.
  EXPECT_EQ(GrabStates(0), (std::vector<unsigned>{0, 2, 16, 18}));
  EXPECT_EQ(GrabStates(hot_key_mod::kControl), (std::vector<unsigned>{4, 6, 20, 22}));
  EXPECT_EQ(KeyOfKeysym(0xFFC8), kKeyF11);
  EXPECT_EQ(KeyOfKeysym(0xFFBE), 112u);
  // Letter keysyms of either case give the upper-case code, KeysymOfKey(82) gives back the
  // lower-case keysym, and keys with no mapping give 0.
  EXPECT_EQ(KeyOfKeysym(0x61), 65u);   // a
  EXPECT_EQ(KeyOfKeysym(0x52), 82u);   // R
  EXPECT_EQ(KeyOfKeysym(0x39), 57u);   // 9
  EXPECT_EQ(KeyOfKeysym(0xFF0D), 0u);  // Return
  EXPECT_EQ(KeysymOfKey(kKeyF11), 0xFFC8u);
  EXPECT_EQ(KeysymOfKey(82), 0x72u);  // r
  EXPECT_EQ(KeysymOfKey(48), 0x30u);
  EXPECT_EQ(KeysymOfKey(13), 0u);
}

}  // namespace
}  // namespace vm::ui
