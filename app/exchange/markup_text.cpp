/*
 * Turns recipe-page texts into plain text and back. On reading, startsTag and tagEnd find markup,
 * breaksLine picks the tags that end a line, and referenceAt with readReference decode character
 * references; plainLine, plainBlock and listItems are built on these. On writing, escapeLine and
 * escapeBlock write as references (through escapeMarkup and numericReference) every character the
 * readers would drop, merge or take as markup, so reading the result gives the text back. The only
 * shared state is two read-only static tables.
 */
#include "app/exchange/markup_text.h"

#include <QHash>

namespace kelpo::exchange {

namespace {

// The named references recipe pages use; others stay as written.
const QHash<QString, char32_t>& namedReferences() {
  // Looked up case-sensitively by the text between '&' and ';'. A name not listed here makes
  // referenceAt return 0, so that reference stays in the text as written.
  static const QHash<QString, char32_t> table = {
      {QStringLiteral("amp"), U'&'},       {QStringLiteral("lt"), U'<'},
      {QStringLiteral("gt"), U'>'},        {QStringLiteral("quot"), U'"'},
      {QStringLiteral("apos"), U'\''},     {QStringLiteral("nbsp"), 0xA0},
      {QStringLiteral("ensp"), 0x2002},    {QStringLiteral("emsp"), 0x2003},
      {QStringLiteral("thinsp"), 0x2009},  {QStringLiteral("shy"), 0xAD},
      {QStringLiteral("zwnj"), 0x200C},    {QStringLiteral("zwj"), 0x200D},
      {QStringLiteral("deg"), 0xB0},       {QStringLiteral("frac12"), 0xBD},
      {QStringLiteral("frac14"), 0xBC},    {QStringLiteral("frac34"), 0xBE},
      {QStringLiteral("frac13"), 0x2153},  {QStringLiteral("frac23"), 0x2154},
      {QStringLiteral("frac18"), 0x215B},  {QStringLiteral("frac38"), 0x215C},
      {QStringLiteral("frac58"), 0x215D},  {QStringLiteral("frac78"), 0x215E},
      {QStringLiteral("ndash"), 0x2013},   {QStringLiteral("mdash"), 0x2014},
      {QStringLiteral("hellip"), 0x2026},  {QStringLiteral("lsquo"), 0x2018},
      {QStringLiteral("rsquo"), 0x2019},   {QStringLiteral("ldquo"), 0x201C},
      {QStringLiteral("rdquo"), 0x201D},   {QStringLiteral("sbquo"), 0x201A},
      {QStringLiteral("bdquo"), 0x201E},   {QStringLiteral("laquo"), 0xAB},
      {QStringLiteral("raquo"), 0xBB},     {QStringLiteral("times"), 0xD7},
      {QStringLiteral("divide"), 0xF7},    {QStringLiteral("plusmn"), 0xB1},
      {QStringLiteral("minus"), 0x2212},   {QStringLiteral("middot"), 0xB7},
      {QStringLiteral("bull"), 0x2022},    {QStringLiteral("copy"), 0xA9},
      {QStringLiteral("reg"), 0xAE},       {QStringLiteral("trade"), 0x2122},
      {QStringLiteral("micro"), 0xB5},     {QStringLiteral("sup1"), 0xB9},
      {QStringLiteral("sup2"), 0xB2},      {QStringLiteral("sup3"), 0xB3},
      {QStringLiteral("cent"), 0xA2},      {QStringLiteral("pound"), 0xA3},
      {QStringLiteral("euro"), 0x20AC},    {QStringLiteral("yen"), 0xA5},
      {QStringLiteral("sect"), 0xA7},      {QStringLiteral("para"), 0xB6},
      {QStringLiteral("iexcl"), 0xA1},     {QStringLiteral("iquest"), 0xBF},
      {QStringLiteral("ordm"), 0xBA},      {QStringLiteral("ordf"), 0xAA},
      {QStringLiteral("le"), 0x2264},      {QStringLiteral("ge"), 0x2265},
      {QStringLiteral("ne"), 0x2260},      {QStringLiteral("asymp"), 0x2248},
      {QStringLiteral("larr"), 0x2190},    {QStringLiteral("rarr"), 0x2192},
      {QStringLiteral("uarr"), 0x2191},    {QStringLiteral("darr"), 0x2193},
      {QStringLiteral("hearts"), 0x2665},  {QStringLiteral("star"), 0x2606},
      {QStringLiteral("agrave"), 0xE0},    {QStringLiteral("aacute"), 0xE1},
      {QStringLiteral("acirc"), 0xE2},     {QStringLiteral("atilde"), 0xE3},
      {QStringLiteral("auml"), 0xE4},      {QStringLiteral("aring"), 0xE5},
      {QStringLiteral("aelig"), 0xE6},     {QStringLiteral("ccedil"), 0xE7},
      {QStringLiteral("egrave"), 0xE8},    {QStringLiteral("eacute"), 0xE9},
      {QStringLiteral("ecirc"), 0xEA},     {QStringLiteral("euml"), 0xEB},
      {QStringLiteral("igrave"), 0xEC},    {QStringLiteral("iacute"), 0xED},
      {QStringLiteral("icirc"), 0xEE},     {QStringLiteral("iuml"), 0xEF},
      {QStringLiteral("ntilde"), 0xF1},    {QStringLiteral("ograve"), 0xF2},
      {QStringLiteral("oacute"), 0xF3},    {QStringLiteral("ocirc"), 0xF4},
      {QStringLiteral("otilde"), 0xF5},    {QStringLiteral("ouml"), 0xF6},
      {QStringLiteral("oslash"), 0xF8},    {QStringLiteral("ugrave"), 0xF9},
      {QStringLiteral("uacute"), 0xFA},    {QStringLiteral("ucirc"), 0xFB},
      {QStringLiteral("uuml"), 0xFC},      {QStringLiteral("yacute"), 0xFD},
      {QStringLiteral("yuml"), 0xFF},      {QStringLiteral("szlig"), 0xDF},
      {QStringLiteral("Agrave"), 0xC0},    {QStringLiteral("Aacute"), 0xC1},
      {QStringLiteral("Auml"), 0xC4},      {QStringLiteral("Ccedil"), 0xC7},
      {QStringLiteral("Egrave"), 0xC8},    {QStringLiteral("Eacute"), 0xC9},
      {QStringLiteral("Ntilde"), 0xD1},    {QStringLiteral("Ouml"), 0xD6},
      {QStringLiteral("Uuml"), 0xDC},      {QStringLiteral("oelig"), 0x153},
  };
  return table;
}

bool isAsciiLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A reference at `at` (which holds '&'): its length and the character it spells, or 0.
qsizetype referenceAt(QStringView s, qsizetype at, char32_t* spelled) {
  const qsizetype n = s.size();
  qsizetype i = at + 1;
  if (i < n && s[i] == u'#') {
    ++i;
    const bool hex = i < n && (s[i] == u'x' || s[i] == u'X');
    if (hex) ++i;
    const qsizetype digits = i;
    char32_t code = 0;
    // At most eight digits are read, which keeps code within char32_t. A longer run leaves i on a
    // digit rather than on ';', so the whole reference is rejected.
    while (i < n && i - digits < 8) {
      const QChar c = s[i];
      int d = -1;
      if (isAsciiDigit(c)) d = c.unicode() - u'0';
      else if (hex && c >= u'a' && c <= u'f') d = c.unicode() - u'a' + 10;
      else if (hex && c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
      if (d < 0) break;
      code = code * (hex ? 16 : 10) + static_cast<char32_t>(d);
      ++i;
    }
    // No digits, or no ';' right after them, means no reference: "&#;" and a "&#12" at the end of
    // the text both give 0.
    if (i == digits || i >= n || s[i] != u';') return 0;
    // Code points that are no characters are shown as the replacement character.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    *spelled = code;
    return i + 1 - at;
  }
  const qsizetype name = i;
  // A name starts with a letter and goes on with letters or digits. The run is bounded, so a long
  // word after a stray '&' is not scanned to its end.
  while (i < n && i - name <= 32 && (isAsciiLetter(s[i]) || (i > name && isAsciiDigit(s[i]))))
    ++i;
  // Like a number, a name must end in ';': "AT&T" and an "&amp" at the end of the text stay
  // literal.
  if (i == name || i >= n || s[i] != u';') return 0;
  const auto found = namedReferences().constFind(s.mid(name, i - name).toString());
  if (found == namedReferences().constEnd()) return 0;
  *spelled = *found;
  return i + 1 - at;
}

// A reference at `at`, and pages that escaped their references twice ("&amp;#8217;"): the
// inner reference is what they meant.
qsizetype readReference(QStringView s, qsizetype at, QString& out) {
  char32_t spelled = 0;
  const qsizetype length = referenceAt(s, at, &spelled);
  if (length == 0) return 0;
  // Only an outer "&amp;" is tried as a double escape; every other reference is decoded once.
  if (s.mid(at, 5) == u"&amp;") {
    // "&amp;" followed by a reference body: read "&" + that body as the reference.
    QString inner = QStringLiteral("&") + s.mid(at + 5, 40).toString();
    char32_t innerSpelled = 0;
    // The inner text always starts with '&', so its length includes one character that "&amp;"
    // already covers. For "&amp;#8217;", innerLength is 7 and 5 + 7 - 1 = 11 characters are
    // consumed, which is all of it. When no reference follows, "&amp;" is read as '&' alone. The
    // 40-character slice is longer than any reference referenceAt accepts.
    if (const qsizetype innerLength = referenceAt(inner, 0, &innerSpelled); innerLength > 0) {
      out += QString::fromUcs4(&innerSpelled, 1);
      return 5 + innerLength - 1;
    }
  }
  out += QString::fromUcs4(&spelled, 1);
  return length;
}

bool startsTag(QStringView s, qsizetype at) {
  // '<' starts a tag only before a letter, '!', '?' or '/' plus a letter, so "3 < 4" and "<3" stay
  // text.
  if (s[at] != u'<' || at + 1 >= s.size()) return false;
  const QChar next = s[at + 1];
  return isAsciiLetter(next) || next == u'!' || next == u'?' ||
         (next == u'/' && at + 2 < s.size() && isAsciiLetter(s[at + 2]));
}

// The end (one past '>') of the tag at `at`, or 0 when it is not closed.
qsizetype tagEnd(QStringView s, qsizetype at) {
  if (s.mid(at, 4) == u"<!--") {
    const qsizetype close = s.indexOf(u"-->", at + 4);
    return close < 0 ? 0 : close + 3;
  }
  // Any other tag ends at its first '>'. With none, 0 makes callers keep the '<' as a plain
  // character.
  const qsizetype close = s.indexOf(u'>', at + 1);
  return close < 0 ? 0 : close + 1;
}

// Tags that start a new line where a page shows them.
bool breaksLine(QStringView tag) {
  // Position 0 holds '<', and an optional '/' is skipped, so the opening and closing forms of a
  // block tag both break a line.
  qsizetype i = 1;
  if (i < tag.size() && tag[i] == u'/') ++i;
  const qsizetype start = i;
  while (i < tag.size() && (isAsciiLetter(tag[i]) || isAsciiDigit(tag[i]))) ++i;
  // Lower-cased so "<BR>" matches. The name stops at the first character that is not a letter or
  // digit, so "<br/>" gives "br".
  const QString name = tag.mid(start, i - start).toString().toLower();
  static const QStringList blocks = {
      QStringLiteral("br"),      QStringLiteral("p"),       QStringLiteral("div"),
      QStringLiteral("li"),      QStringLiteral("ol"),      QStringLiteral("ul"),
      QStringLiteral("h1"),      QStringLiteral("h2"),      QStringLiteral("h3"),
      QStringLiteral("h4"),      QStringLiteral("h5"),      QStringLiteral("h6"),
      QStringLiteral("tr"),      QStringLiteral("table"),   QStringLiteral("section"),
      QStringLiteral("article"), QStringLiteral("header"),  QStringLiteral("footer"),
      QStringLiteral("pre"),     QStringLiteral("dd"),      QStringLiteral("dt"),
      QStringLiteral("dl"),      QStringLiteral("hr"),      QStringLiteral("blockquote")};
  return blocks.contains(name);
}

bool hasMarkup(QStringView s) {
  // Only a closed tag counts. A text whose every '<' stays unclosed takes plainBlock's plain path.
  for (qsizetype i = 0; i < s.size(); ++i)
    if (startsTag(s, i) && tagEnd(s, i) > 0) return true;
  return false;
}

// The pieces of a text with markup between the tags that break lines.
QStringList blockPieces(QStringView raw) {
  // Starts with one empty piece so that last() always exists. Block tags at the ends or side by
  // side leave empty pieces ("<p>a</p>" gives "", "a", ""), and plainBlock drops those.
  QStringList pieces(QString{});
  for (qsizetype i = 0; i < raw.size();) {
    if (startsTag(raw, i)) {
      if (const qsizetype end = tagEnd(raw, i); end > 0) {
        if (breaksLine(raw.mid(i, end - i))) pieces.append(QString());
        else pieces.last() += raw.mid(i, end - i);  // inline: plainLine drops it
        i = end;
        continue;
      }
    }
    pieces.last() += raw[i];
    ++i;
  }
  return pieces;
}

QString numericReference(QChar c) { return QStringLiteral("&#%1;").arg(c.unicode()); }

// `text` with the ampersands and tag openings that reading would take as markup escaped.
void escapeMarkup(QStringView text, qsizetype i, QString& out) {
  char32_t ignored = 0;
  // An '&' is escaped only where it would begin a reference that is accepted; any other '&' reads
  // back literally. "&#38;" reads back as '&'.
  if (text[i] == u'&' && referenceAt(text, i, &ignored) > 0)
    out += QStringLiteral("&#38;");
  else if (startsTag(text, i))
    out += QStringLiteral("&lt;");
  else
    out += text[i];
}

}  // namespace

QString plainLine(const QString& raw) {
  QString out;
  // space is set only after something has been written, which drops leading white space. It is
  // written only before a following character, which drops trailing white space and merges runs
  // into one space.
  bool space = false;
  for (qsizetype i = 0; i < raw.size();) {
    const QChar c = raw[i];
    if (startsTag(raw, i)) {
      if (const qsizetype end = tagEnd(raw, i); end > 0) {
        // A block tag counts as white space, so "salt<br>pepper" reads "salt pepper". An inline
        // tag vanishes with no space: "a<b>c</b>" reads "ac".
        if (breaksLine(QStringView(raw).mid(i, end - i))) space = !out.isEmpty();
        i = end;
        continue;
      }
    }
    if (c.isSpace()) {
      space = !out.isEmpty();
      ++i;
      continue;
    }
    if (space) out += u' ';
    space = false;
    // References are decoded after white space is handled, and what they spell is appended as is,
    // so a spelled space or line end is neither merged nor trimmed.
    if (c == u'&') {
      if (const qsizetype length = readReference(raw, i, out); length > 0) {
        i += length;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

QString plainBlock(const QString& raw) {
  if (hasMarkup(raw)) {
    QStringList lines;
    for (const QString& piece : blockPieces(raw))
      if (QString line = plainLine(piece); !line.isEmpty()) lines.append(line);
    return lines.join(QStringLiteral("\r\n"));
  }
  qsizetype begin = 0, end = raw.size();
  while (begin < end && raw[begin].isSpace()) ++begin;
  while (end > begin && raw[end - 1].isSpace()) --end;
  QString out;
  for (qsizetype i = begin; i < end;) {
    const QChar c = raw[i];
    // LF, CR and CR LF each become one CR LF; a CR directly followed by LF counts as one line end.
    // On this path blank lines and inner white space are kept.
    if (c == u'\r' || c == u'\n') {
      out += QStringLiteral("\r\n");
      i += (c == u'\r' && i + 1 < end && raw[i + 1] == u'\n') ? 2 : 1;
      continue;
    }
    if (c == u'&') {
      if (const qsizetype length = readReference(raw, i, out); length > 0) {
        i += length;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

QStringList listItems(const QString& raw) {
  QStringList items;
  // inItem holds only between an item's opening tag and the next item or list boundary. Text
  // outside items, such as a heading before the list, is discarded by finish.
  bool inItem = false;
  QString current;
  auto finish = [&] {
    if (inItem)
      if (QString line = plainLine(current); !line.isEmpty()) items.append(line);
    current.clear();
  };
  for (qsizetype i = 0; i < raw.size();) {
    if (startsTag(raw, i)) {
      if (const qsizetype end = tagEnd(raw, i); end > 0) {
        const QString tag = raw.mid(i, end - i).toLower();
        // "<li>" has size 4. A longer tag needs a non-letter as its fourth character, so "<li
        // class=x>" opens an item and "<link>" does not.
        const bool opensItem = tag.startsWith(QStringLiteral("<li")) &&
                               (tag.size() == 4 || !isAsciiLetter(tag[3]));
        const bool closesList = tag.startsWith(QStringLiteral("</li")) ||
                                tag.startsWith(QStringLiteral("</ol")) ||
                                tag.startsWith(QStringLiteral("</ul"));
        // A new "<li" also ends the item before it, so items without "</li>" still split. A nested
        // "<ul>" opening is neither kind of tag, so it stays in the item's text for plainLine to
        // handle.
        if (opensItem || closesList) {
          finish();
          inItem = opensItem;
        } else {
          current += raw.mid(i, end - i);
        }
        i = end;
        continue;
      }
    }
    current += raw[i];
    ++i;
  }
  finish();
  return items;
}

QString escapeLine(const QString& text) {
  QString out;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c.isSpace()) {
      // Only one plain space between two other characters survives reading as it is.
      const bool single = c == u' ' && i > 0 && i + 1 < n && !text[i - 1].isSpace() &&
                          !text[i + 1].isSpace();
      // For example, "a  b" gives "a&#32;&#32;b", because neither space stands alone between two
      // other characters. Tabs and line ends are always written as references.
      out += single ? QString(c) : numericReference(c);
      continue;
    }
    escapeMarkup(text, i, out);
  }
  return out;
}

QString escapeBlock(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].isSpace()) ++begin;
  while (end > begin && text[end - 1].isSpace()) --end;
  QString out;
  // Leading and trailing white space goes out as references, which plainBlock's trim leaves alone.
  for (qsizetype i = 0; i < begin; ++i) out += numericReference(text[i]);
  for (qsizetype i = begin; i < end; ++i) {
    const QChar c = text[i];
    // A CR LF becomes a bare LF, which plainBlock turns back into CR LF. escapeMarkup writes every
    // '<' that could open a tag as "&lt;", so the result has no markup and takes plainBlock's
    // plain path, where inner spaces and tabs are kept as written.
    if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n') {
      out += u'\n';
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      out += numericReference(c);  // a lone one would be read as a line end
    } else {
      escapeMarkup(text, i, out);
    }
  }
  for (qsizetype i = end; i < text.size(); ++i) out += numericReference(text[i]);
  return out;
}

}  // namespace kelpo::exchange
