// Pinyin matching of the recipe search: a typed run of letters matches consecutive characters
// when it splits into pieces that each begin a reading of one character (full syllables
// "xihongshi", initials "xhs", syllable beginnings "xihs").
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace kelpo::recipes {

// Every distinct character of the indexed texts once, with its readings; texts are held as
// sequences of these ids.
class CharacterTable {
 public:
  // Stands between lines: no match runs across it.
  static constexpr std::uint32_t kBreak = 0;

  CharacterTable();
  // A text in search form as ids: spaces are left out, so "西 红柿" still reads xihongshi,
  // and line breaks become kBreak.
  std::vector<std::uint32_t> encode(const QString& searchForm);
  std::size_t size() const { return characters_.size(); }

 private:
  friend class PinyinQuery;
  struct Character {
    char32_t code;
    std::span<const std::uint16_t> readings;
  };
  std::uint32_t idOf(char32_t c);

  std::vector<Character> characters_;
  QHash<char32_t, std::uint32_t> ids_;
};

class PinyinQuery {
 public:
  // The longest query in characters; a longer text is no pinyin anyone types.
  static constexpr int kMaxLength = 63;

  // `searchForm` is the typed text in search form; spaces and apostrophes ("xi'an") only
  // separate syllables and are dropped. Characters other than letters match only themselves.
  PinyinQuery(const QString& searchForm, const CharacterTable& table);
  // False when the text holds no ASCII letter (nothing pinyin could add) or is too long.
  bool usable() const { return length_ > 0; }
  bool matches(std::span<const std::uint32_t> text) const;

 private:
  int length_ = 0;
  // For character id c and query position p, bit p + k is set when the character can take
  // the next k query characters from position p; rows of length_ words.
  std::vector<std::uint64_t> steps_;
};

}  // namespace kelpo::recipes
