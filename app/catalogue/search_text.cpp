// Search forms of texts.
#include "app/catalogue/search_text.h"

#include "platform/chinese_text.h"

namespace kelpo::recipes {

QString asciiLower(const QString& text) {
  QString out = text;  // shared with `text` until a letter changes
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= u'A' && c <= u'Z') out[i] = QChar(static_cast<char16_t>(c + 32));
  }
  return out;
}

QString searchForm(const QString& text) {
  const QString simplified = chinese::toSimplified(text);
  QString out = simplified;
  for (qsizetype i = 0; i < simplified.size(); ++i) {
    char16_t c = simplified[i].unicode();
    // Chinese input methods often give full-width letters, digits and spaces.
    if (c >= 0xFF01 && c <= 0xFF5E)
      c = static_cast<char16_t>(c - 0xFEE0);
    else if (c == 0x3000)
      c = u' ';
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != simplified[i].unicode()) out[i] = QChar(c);
  }
  return out;
}

}  // namespace kelpo::recipes
