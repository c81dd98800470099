#include "pinyin/pinyin_table.h"

#include <cstdint>

namespace vm {

namespace pinyin_data {
extern const char* const kSyllables[];
extern const uint16_t kIndex[];
}  // namespace pinyin_data

namespace {
constexpr unsigned kFirstLead = 0xB0, kLastLead = 0xF7, kFirstTrail = 0xA1, kLastTrail = 0xFE;
constexpr unsigned kTrailsPerLead = kLastTrail - kFirstTrail + 1;
}  // namespace

std::string GetPinyin(std::string_view character) {
  if (character.size() != 2) return {};
  unsigned lead = static_cast<unsigned char>(character[0]);
  unsigned trail = static_cast<unsigned char>(character[1]);
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return {};
  return pinyin_data::kSyllables[pinyin_data::kIndex[(lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail)]];
}

}  // namespace vm
