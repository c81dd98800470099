#include "pagination/first_occurrences.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/text.h"

namespace vm {

namespace {

// Sought texts are bucketed by their first min(length, 8) bytes, so that a probe costs one
// hash lookup and only texts that share those bytes are compared in full.
constexpr size_t kMaxKeyBytes = 8;
constexpr size_t kMaxSimdPairs = 4;
constexpr size_t kQuadBytes = 4;
constexpr size_t kQuadFilterBits = size_t{1} << 16;

size_t QuadHash(const char* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, kQuadBytes);
  return static_cast<size_t>((v * 0x9E3779B1u) >> 16);
}

// Whether byte q starts a character of the walk that begins at `known` (a character start
// at or before q). A byte below 0x80 always ends a character, so only the run of bytes
// >= 0x80 right before q matters: q is a character start when that run has even length.
bool IsWalkCharStart(std::string_view text, size_t known, size_t q) {
  size_t run = 0;
  while (q - run > known && IsLeadByte(static_cast<unsigned char>(text[q - run - 1]))) ++run;
  return run % 2 == 0;
}

uint64_t KeyAt(const char* p, size_t k) {
  uint64_t key = 0;
  std::memcpy(&key, p, k);
  return key;
}

struct Pattern {
  std::string_view bytes;
  int position = -1;
};

}  // namespace

std::vector<int> FirstOccurrences(std::string_view text, const std::vector<std::string>& sought) {
  std::vector<int> result(sought.size(), -1);
  const size_t n = text.size();

  // One entry per distinct non-empty text that fits into the text.
  std::vector<Pattern> patterns;
  std::vector<int> patternOf(sought.size(), -1);
  std::unordered_map<std::string_view, int> distinct;
  for (size_t i = 0; i < sought.size(); ++i) {
    const std::string& s = sought[i];
    if (s.empty()) {
      result[i] = n == 0 ? -1 : 1;
      continue;
    }
    if (s.size() > n) continue;
    auto [it, added] = distinct.try_emplace(s, static_cast<int>(patterns.size()));
    if (added) patterns.push_back(Pattern{s});
    patternOf[i] = it->second;
  }

  std::array<std::unordered_map<uint64_t, std::vector<int>>, kMaxKeyBytes + 1> buckets;
  std::vector<size_t> keyLengths;
  auto firstBytes = std::make_unique<std::bitset<65536>>();
  std::bitset<256> singleBytes;
  std::vector<unsigned> firstPairs;
  auto quads = std::make_unique<std::bitset<kQuadFilterBits>>();
  bool allHaveQuads = true;
  for (size_t id = 0; id < patterns.size(); ++id) {
    std::string_view p = patterns[id].bytes;
    size_t k = std::min(p.size(), kMaxKeyBytes);
    buckets[k][KeyAt(p.data(), k)].push_back(static_cast<int>(id));
    if (std::find(keyLengths.begin(), keyLengths.end(), k) == keyLengths.end()) keyLengths.push_back(k);
    if (p.size() == 1) {
      singleBytes.set(static_cast<unsigned char>(p[0]));
    } else {
      unsigned pair = static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]);
      if (!firstBytes->test(pair)) firstPairs.push_back(pair);
      firstBytes->set(pair);
    }
    if (p.size() < kQuadBytes)
      allHaveQuads = false;
    else
      quads->set(QuadHash(p.data()));
  }

  size_t unresolved = patterns.size();
  const char* const t = text.data();
  size_t known = 0;  // a character start of the walk from the first byte, at or before `pos`

  // Resolves the sought texts that occur at `pos`, when `pos` is a character start. Called
  // with increasing positions; a position whose bytes equal no sought text costs one probe.
  auto visit = [&](size_t pos) {
    // Most candidates are the same character in the prose ("第一次"): four bytes rule them out.
    if (allHaveQuads && n - pos >= kQuadBytes && !quads->test(QuadHash(t + pos))) return;
    int alignment = -1;  // unknown until some text matches the bytes
    for (size_t k : keyLengths) {
      if (k > n - pos) continue;
      auto bucket = buckets[k].find(KeyAt(t + pos, k));
      if (bucket == buckets[k].end()) continue;
      std::vector<int>& ids = bucket->second;
      for (size_t j = 0; j < ids.size();) {
        Pattern& p = patterns[static_cast<size_t>(ids[j])];
        if (p.bytes.size() > n - pos || std::memcmp(t + pos, p.bytes.data(), p.bytes.size()) != 0) {
          ++j;
          continue;
        }
        if (alignment < 0) {
          alignment = IsWalkCharStart(text, known, pos) ? 1 : 0;
          // Either way a character start at or before the next position is known.
          known = alignment == 1 ? pos : pos + 1;
        }
        if (alignment == 0) return;
        p.position = static_cast<int>(pos) + 1;
        --unresolved;
        ids[j] = ids.back();
        ids.pop_back();
      }
    }
  };

  size_t pos = 0;
#ifdef __SSE2__
  // Typically every sought text starts with the same character ("第"): the candidates are
  // then found sixteen bytes at a time.
  if (singleBytes.none() && !firstPairs.empty() && firstPairs.size() <= kMaxSimdPairs) {
    __m128i firsts[kMaxSimdPairs], seconds[kMaxSimdPairs];
    for (size_t i = 0; i < firstPairs.size(); ++i) {
      firsts[i] = _mm_set1_epi8(static_cast<char>(firstPairs[i] >> 8));
      seconds[i] = _mm_set1_epi8(static_cast<char>(firstPairs[i] & 0xFF));
    }
    for (; n - pos >= 17 && unresolved > 0; pos += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + 1));
      unsigned mask = 0;
      for (size_t i = 0; i < firstPairs.size(); ++i)
        mask |= static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts[i]), _mm_cmpeq_epi8(b, seconds[i]))));
      for (; mask != 0 && unresolved > 0; mask &= mask - 1) visit(pos + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
#endif
  for (; pos < n && unresolved > 0; ++pos) {
    const unsigned char b0 = static_cast<unsigned char>(t[pos]);
    if (singleBytes.test(b0) || (pos + 1 < n && firstBytes->test(b0 << 8 | static_cast<unsigned char>(t[pos + 1]))))
      visit(pos);
  }

  for (size_t i = 0; i < sought.size(); ++i)
    if (patternOf[i] >= 0) result[i] = patterns[static_cast<size_t>(patternOf[i])].position;
  return result;
}

}  // namespace vm
