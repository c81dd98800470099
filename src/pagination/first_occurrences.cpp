#include "pagination/first_occurrences.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/text.h"

namespace vm {

namespace {

// Sought texts are bucketed by their first min(length, 8) bytes, so that a probe costs one
// hash lookup and only texts that share those bytes are compared in full.
constexpr size_t kMaxKeyBytes = 8;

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
  for (size_t id = 0; id < patterns.size(); ++id) {
    std::string_view p = patterns[id].bytes;
    size_t k = std::min(p.size(), kMaxKeyBytes);
    buckets[k][KeyAt(p.data(), k)].push_back(static_cast<int>(id));
    if (std::find(keyLengths.begin(), keyLengths.end(), k) == keyLengths.end()) keyLengths.push_back(k);
    if (p.size() == 1)
      singleBytes.set(static_cast<unsigned char>(p[0]));
    else
      firstBytes->set(static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]));
  }

  size_t unresolved = patterns.size();
  const char* const t = text.data();
  for (size_t pos = 0; pos < n && unresolved > 0;) {
    const unsigned char b0 = static_cast<unsigned char>(t[pos]);
    const bool candidate =
        singleBytes.test(b0) || (pos + 1 < n && firstBytes->test(b0 << 8 | static_cast<unsigned char>(t[pos + 1])));
    if (candidate) {
      for (size_t k : keyLengths) {
        if (k > n - pos) continue;
        auto bucket = buckets[k].find(KeyAt(t + pos, k));
        if (bucket == buckets[k].end()) continue;
        std::vector<int>& ids = bucket->second;
        for (size_t j = 0; j < ids.size();) {
          Pattern& p = patterns[static_cast<size_t>(ids[j])];
          if (p.bytes.size() <= n - pos && std::memcmp(t + pos, p.bytes.data(), p.bytes.size()) == 0) {
            p.position = static_cast<int>(pos) + 1;
            --unresolved;
            ids[j] = ids.back();
            ids.pop_back();
          } else {
            ++j;
          }
        }
      }
    }
    pos += IsLeadByte(b0) ? 2 : 1;
  }

  for (size_t i = 0; i < sought.size(); ++i)
    if (patternOf[i] >= 0) result[i] = patterns[static_cast<size_t>(patternOf[i])].position;
  return result;
}

}  // namespace vm
