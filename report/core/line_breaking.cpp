// Chinese line breaking on top of Qt's Unicode line-break boundaries.
#include "report/core/line_breaking.h"

#include <QTextBoundaryFinder>

namespace kelpo::report {

namespace {

bool isCjkCode(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, CJK punctuation, kana, ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // ideographs beyond the basic plane
}

// Unicode lets a line start with some marks that Chinese typesetting keeps at the end of the
// previous line (the middle dot, the ellipsis after an ideograph, ...), and end with some that
// belong to the next one; these lists close the gap.
constexpr char16_t kNoLineStart[] = u"，。、；：？！）》」』】〕〗〉］｝…‥’”·・％‰℃!),.:;?]}";
constexpr char16_t kNoLineEnd[] = u"（《「『【〔〖〈［｛“‘([{";

bool inList(const char16_t* list, char16_t c) {
  for (const char16_t* p = list; *p; ++p)
    if (*p == c) return true;
  return false;
}

bool isDigit(QChar c) { return c.isDigit(); }

// Whether the text before `at` ends with a step number and its point: "3．", "3.", "3、", "(3)",
// "（3）", the number standing at the start or after something that is not a letter or digit.
bool endsWithStepNumber(const QString& text, qsizetype at) {
  if (at < 2) return false;
  const QChar point = text[at - 1];
  qsizetype i = at - 1;
  const bool bracketed = point == u')' || point == u'）';
  if (!bracketed && point != u'．' && point != u'.' && point != u'、') return false;
  qsizetype digits = 0;
  while (i > 0 && isDigit(text[i - 1])) --i, ++digits;
  if (digits == 0) return false;
  if (bracketed) {
    if (i == 0 || (text[i - 1] != u'(' && text[i - 1] != u'（')) return false;
    --i;
  }
  return i == 0 || !text[i - 1].isLetterOrNumber();
}

}  // namespace

bool hasCjk(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
    if (isCjkCode(c)) return true;
  }
  return false;
}

std::vector<bool> cjkBreakOpportunities(const QString& text) {
  std::vector<bool> allowed(static_cast<std::size_t>(text.size()) + 1, false);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
       at = finder.toNextBoundary()) {
    if (!(finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) continue;
    // The previous visible character decides what the line ends with: spaces before a break
    // are dropped with it.
    qsizetype end = at;
    while (end > 0 && text[end - 1] == u' ') --end;
    if (end == 0) continue;
    if (inList(kNoLineStart, text[at].unicode())) continue;
    if (inList(kNoLineEnd, text[end - 1].unicode())) continue;
    if (endsWithStepNumber(text, end)) continue;
    // A quantity stays with its unit: "焖2" never ends a line before "分钟".
    if (end == at && text[at - 1].isDigit() && text[at].script() == QChar::Script_Han) continue;
    allowed[static_cast<std::size_t>(at)] = true;
  }
  return allowed;
}

}  // namespace kelpo::report
