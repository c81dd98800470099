// The ranges of the numbers a reader sets: values outside them give no usable page (lines
// printed over each other, a blank page, a scroll that never waits, a novel cut into
// one-line pages). The dialogs refuse what lies outside; a value read from an INI file
// edited by hand is used as the nearest bound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vm {

// Line spacing: a multiple of the font size, above 0 and at most 10. 0 itself is no spacing
// a page can use, so a stored value of 0 or less reads as 0.1.
inline constexpr double kMaxLineSpacing = 10;
inline constexpr double kSmallestStoredLineSpacing = 0.1;
// Milliseconds between the one-pixel steps of the automatic scrolling.
inline constexpr int32_t kMinScrollInterval = 10;
inline constexpr int32_t kMaxScrollInterval = 60000;
// Bytes of a page when a novel is paginated by size.
inline constexpr int32_t kMinPageSize = 500;
inline constexpr int32_t kMaxPageSize = 100000000;

inline bool LineSpacingInRange(double v) { return v > 0 && v <= kMaxLineSpacing; }
inline bool ScrollIntervalInRange(double v) { return v >= kMinScrollInterval && v <= kMaxScrollInterval; }
inline bool PageSizeInRange(double v) { return v >= kMinPageSize && v <= kMaxPageSize; }

// NaN (no number) gives `fallback`.
inline double StoredLineSpacing(double v, double fallback) {
  if (std::isnan(v)) return fallback;
  return v <= 0 ? kSmallestStoredLineSpacing : std::min(v, kMaxLineSpacing);
}
inline int32_t StoredScrollInterval(int32_t v) { return std::clamp(v, kMinScrollInterval, kMaxScrollInterval); }
inline int32_t StoredPageSize(int32_t v) { return std::clamp(v, kMinPageSize, kMaxPageSize); }

}  // namespace vm
