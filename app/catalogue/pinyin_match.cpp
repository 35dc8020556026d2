// Character table and pinyin queries.
#include "app/catalogue/pinyin_match.h"

#include <bit>

#include "platform/chinese_text.h"

namespace kelpo::recipes {

// Id 0 is taken by kBreak, a character with code 0 and no readings. Its pinyin row stays all zero,
// so a match never carries across a line break.
CharacterTable::CharacterTable() { characters_.push_back({0, {}}); }

// Ids are handed out in order of first sight, so an id is always an index into characters_. The
// readings are looked up once for each distinct character.
std::uint32_t CharacterTable::idOf(char32_t c) {
  const auto found = ids_.constFind(c);
  if (found != ids_.constEnd()) return found.value();
  const auto id = static_cast<std::uint32_t>(characters_.size());
  characters_.push_back({c, chinese::readingsOf(c)});
  ids_.insert(c, id);
  return id;
}

std::vector<std::uint32_t> CharacterTable::encode(const QString& searchForm) {
  std::vector<std::uint32_t> ids;
  ids.reserve(static_cast<std::size_t>(searchForm.size()));
  const qsizetype n = searchForm.size();
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = searchForm[i].unicode();
    // A surrogate pair becomes one code point, so a character outside the BMP gets one id; an
    // unpaired surrogate keeps an id of its own.
    if (QChar::isHighSurrogate(c) && i + 1 < n && searchForm[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(static_cast<char16_t>(c), searchForm[++i].unicode());
    if (c == U' ' || c == U'\t') continue;
    if (c == U'\r' || c == U'\n') {
      // Runs of line ends, such as CR LF or blank lines, give a single kBreak; a text that starts
      // with a line end starts with one.
      if (ids.empty() || ids.back() != kBreak) ids.push_back(kBreak);
      continue;
    }
    ids.push_back(idOf(c));
  }
  return ids;
}

PinyinQuery::PinyinQuery(const QString& searchForm, const CharacterTable& table) {
  std::u32string query;
  bool letters = false;
  for (const char32_t c : searchForm.toUcs4()) {
    if (c == U' ' || c == U'\t' || c == U'\'' || c == U'\u2019') continue;
    letters = letters || (c >= U'a' && c <= U'z');
    query += c;
  }
  // At most 63 characters, so bit n of a 64-bit word can still mark the whole query as matched.
  if (!letters || query.size() > kMaxLength) return;
  length_ = static_cast<int>(query.size());

  const std::size_t n = query.size();
  // One row of n words for each character id the table holds now; matches must only be given ids
  // that existed when the query was built.
  steps_.assign(table.characters_.size() * n, 0);
  for (std::size_t id = 1; id < table.characters_.size(); ++id) {
    const CharacterTable::Character& ch = table.characters_[id];
    std::uint64_t* row = &steps_[id * n];
    for (std::size_t p = 0; p < n; ++p) {
      // A character equal to the query's character at p takes that one position, letters included.
      if (ch.code == query[p]) row[p] |= std::uint64_t{1} << (p + 1);
      if (query[p] < U'a' || query[p] > U'z') continue;
      for (const std::uint16_t reading : ch.readings) {
        const std::string_view s = chinese::syllable(reading);
        // Each leading run of the syllable that the query repeats ends a possible step. With query
        // "xhs" and reading "xi", position 0 gets bit 1 only, since 'i' differs from 'h'.
        for (std::size_t k = 0; k < s.size() && p + k < n; ++k) {
          if (query[p + k] != static_cast<unsigned char>(s[k])) break;
          row[p] |= std::uint64_t{1} << (p + k + 1);
        }
      }
    }
  }
}

bool PinyinQuery::matches(std::span<const std::uint32_t> text) const {
  if (length_ == 0) return false;
  const auto n = static_cast<std::size_t>(length_);
  const std::uint64_t done = std::uint64_t{1} << n;
  // Bit p: the query's first p characters are matched by the characters just read; bit 0
  // is always set, as a match may begin at any character.
  std::uint64_t reach = 1;
  for (const std::uint32_t id : text) {
    const std::uint64_t* row = &steps_[id * n];
    std::uint64_t next = 1;
    // Each set bit p of reach is a partial match to extend by this character. With "xhs" over 西红柿
    // (readings xi, hong, shi), reach goes 1, 3, 5, and the third character sets bit 3, which is
    // done.
    for (std::uint64_t open = reach; open != 0; open &= open - 1)
      next |= row[std::countr_zero(open)];
    if (next & done) return true;
    reach = next;
  }
  return false;
}

}  // namespace kelpo::recipes
