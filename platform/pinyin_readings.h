// The reading table of the Han characters, generated at build time from the Unicode Han
// database (kelpo_pinyin_table); only chinese_text.cpp reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelpo::chinese::generated {

// Toneless syllables in byte order, lower case, ü written v.
extern const char* const kSyllables[];
extern const std::uint16_t kSyllableCount;

// One entry per character with a reading, ordered by code point: its syllables are
// kReadingIds[first, first + count).
struct HanReadings {
  char32_t code;
  std::uint32_t first;
  std::uint8_t count;
};
extern const HanReadings kHan[];
extern const std::size_t kHanCount;
extern const std::uint16_t kReadingIds[];

}  // namespace kelpo::chinese::generated
