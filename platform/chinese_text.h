// Chinese text services of the recipe search: traditional characters written simplified, and
// the Mandarin readings (toneless pinyin) of Han characters.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelpo::chinese {

// `text` with traditional characters in their simplified form, phrases first (so 乾隆 keeps
// its 乾 while 乾燥 becomes 干燥). Text that holds no character the conversion changes comes
// back as it is, without the cost of a conversion. Raises Error when the conversion data
// cannot be loaded.
QString toSimplified(const QString& text);

// Ids of the toneless syllables a character is read with, every reading of a polyphonic one
// (茄: jia, qie); empty for a character without a Mandarin reading. A ü syllable is there both
// as typed with v and with u (绿: lu, lv).
std::span<const std::uint16_t> readingsOf(char32_t c);

// The syllable of an id, lower case ASCII ("zhang"); ids run from 0 below syllableCount().
std::string_view syllable(std::uint16_t id);
std::uint16_t syllableCount();

}  // namespace kelpo::chinese
