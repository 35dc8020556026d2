// Completing the character maps of written PDF files for characters beyond the basic plane.
#include "report/core/pdf_text_layer.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "report/core/memo_view.h"

namespace kelpo::report {

namespace {

// Per device, per font face (its PostScript name, which the PDF's font carries), the characters
// beyond the basic plane in the order they were first drawn: the writer numbers glyphs in that
// order too.
using FaceChars = std::map<QByteArray, std::vector<char32_t>>;
std::map<QPaintDevice*, FaceChars>& notes() {
  static std::map<QPaintDevice*, FaceChars> all;
  return all;
}

// Asked of the painter, not the device: a widget's device answers only inside its paint event,
// and complains otherwise.
bool writesPdf(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::Pdf;
}

quint16 be16(const QByteArray& b, qsizetype at) {
  if (at < 0 || at + 2 > b.size()) return 0;
  return static_cast<quint16>(static_cast<unsigned char>(b[at]) << 8 |
                              static_cast<unsigned char>(b[at + 1]));
}

// The PostScript name (name 6) from a font's naming table.
QByteArray postscriptName(const QRawFont& font) {
  const QByteArray table = font.fontTable("name");
  const int count = be16(table, 2);
  const int strings = be16(table, 4);
  for (int i = 0; i < count; ++i) {
    const qsizetype rec = 6 + qsizetype(i) * 12;
    if (be16(table, rec + 6) != 6) continue;
    const int platform = be16(table, rec);
    const int length = be16(table, rec + 8);
    const qsizetype at = strings + be16(table, rec + 10);
    if (at + length > table.size()) continue;
    QByteArray name;
    if (platform == 3 || platform == 0) {
      for (int j = 0; j + 1 < length; j += 2) name += static_cast<char>(be16(table, at + j) & 0x7F);
    } else {
      name = table.mid(at, length);
    }
    if (!name.isEmpty()) return name;
  }
  return {};
}

// The face a character is drawn with: fallback faces are chosen per character, by coverage
// alone, so the character on its own finds the same face as in its line.
QByteArray faceOf(const QFont& font, char32_t c) {
  static std::map<std::pair<QString, char32_t>, QByteArray> cache;
  const auto key = std::make_pair(font.key(), c);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QTextLayout layout(QString::fromUcs4(&c, 1), font, &scratchDevice());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QByteArray name;
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (!runs.isEmpty()) name = postscriptName(runs.front().rawFont());
  return cache[key] = name;
}

// An indirect object of the file: its bytes from "N 0 obj" to the end of "endobj".
struct Object {
  qsizetype begin = -1, end = -1;
};

QByteArray streamOf(const QByteArray& object) {
  const qsizetype head = object.indexOf("stream\n");
  if (head < 0 || object.left(head).contains("/Filter")) return {};
  static const QRegularExpression length(R"(/Length (\d+)\s)");
  const auto m = length.match(QString::fromLatin1(object.left(head)));
  if (!m.hasMatch()) return {};
  const qsizetype size = m.captured(1).toLongLong();
  if (head + 7 + size > object.size()) return {};
  return object.mid(head + 7, size);
}

int reference(const QByteArray& object, const char* key) {
  const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral(R"(\s*\[?\s*(\d+) 0 R)"));
  const auto m = re.match(QString::fromLatin1(object));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Codes a ToUnicode map already gives characters for.
std::set<int> mappedCodes(const QByteArray& cmap) {
  std::set<int> codes;
  const QString text = QString::fromLatin1(cmap);
  static const QRegularExpression ranges(R"(beginbfrange(.*?)endbfrange)",
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression range(
      R"(<([0-9A-Fa-f]+)>\s*<([0-9A-Fa-f]+)>\s*(<[0-9A-Fa-f]*>|\[[^\]]*\]))");
  for (auto it = ranges.globalMatch(text); it.hasNext();) {
    const QString body = it.next().captured(1);
    for (auto r = range.globalMatch(body); r.hasNext();) {
      const auto m = r.next();
      const int from = m.captured(1).toInt(nullptr, 16), to = m.captured(2).toInt(nullptr, 16);
      for (int c = from; c <= to && c - from < 0x10000; ++c) codes.insert(c);
    }
  }
  static const QRegularExpression chars(R"(beginbfchar(.*?)endbfchar)",
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression one(R"(<([0-9A-Fa-f]+)>\s*<[0-9A-Fa-f]*>)");
  for (auto it = chars.globalMatch(text); it.hasNext();) {
    const QString body = it.next().captured(1);
    for (auto r = one.globalMatch(body); r.hasNext();)
      codes.insert(r.next().captured(1).toInt(nullptr, 16));
  }
  return codes;
}

// The ideograph a radical stands for. Chinese faces draw the radicals with the glyphs of their
// ideographs, and the PDF writer, mapping a glyph back to the lowest character that has it, would
// put 口 as the radical ⼝ and 黄 as ⻩ into the text, which then cannot be found. Kangxi
// radicals decompose to their ideographs; the supplement's radicals follow Unicode's table of
// equivalent ideographs.
char16_t ideographOf(char16_t c) {
  if (c >= 0x2F00 && c <= 0x2FDF) {
    const QString d = QChar(c).decomposition();
    return d.size() == 1 ? d[0].unicode() : c;
  }
  static const std::map<char16_t, char16_t> kSupplement = {
      {0x2E81, 0x5382}, {0x2E82, 0x4E5B}, {0x2E83, 0x4E5A}, {0x2E84, 0x4E59}, {0x2E85, 0x4EBB},
      {0x2E86, 0x5182}, {0x2E88, 0x5200}, {0x2E89, 0x5202}, {0x2E8A, 0x535C}, {0x2E8B, 0x353E},
      {0x2E8C, 0x5C0F}, {0x2E8D, 0x5C0F}, {0x2E8E, 0x5140}, {0x2E8F, 0x5C23}, {0x2E90, 0x5C22},
      {0x2E92, 0x5DF3}, {0x2E93, 0x5E7A}, {0x2E94, 0x5F51}, {0x2E96, 0x5FC4}, {0x2E97, 0x5FC3},
      {0x2E98, 0x624C}, {0x2E99, 0x6535}, {0x2E9B, 0x65E1}, {0x2E9C, 0x65E5}, {0x2E9D, 0x6708},
      {0x2E9E, 0x6B7A}, {0x2E9F, 0x6BCD}, {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35}, {0x2EA2, 0x6C3A},
      {0x2EA3, 0x706C}, {0x2EA4, 0x722B}, {0x2EA5, 0x722B}, {0x2EA6, 0x4E2C}, {0x2EA7, 0x725B},
      {0x2EA8, 0x72AD}, {0x2EA9, 0x738B}, {0x2EAB, 0x76EE}, {0x2EAC, 0x793A}, {0x2EAD, 0x793B},
      {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F}, {0x2EB1, 0x7F53}, {0x2EB2, 0x7F52}, {0x2EB3, 0x34C1},
      {0x2EB4, 0x5197}, {0x2EB6, 0x7F8A}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080}, {0x2EBB, 0x807F},
      {0x2EBC, 0x8089}, {0x2EBE, 0x8279}, {0x2EBF, 0x8279}, {0x2EC0, 0x8279}, {0x2EC1, 0x864E},
      {0x2EC2, 0x8864}, {0x2EC3, 0x8980}, {0x2EC4, 0x897F}, {0x2EC5, 0x89C1}, {0x2EC6, 0x89D2},
      {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D}, {0x2ECB, 0x8F66}, {0x2ECC, 0x8FB6}, {0x2ECD, 0x8FB6},
      {0x2ECE, 0x8FB6}, {0x2ECF, 0x9091}, {0x2ED0, 0x9485}, {0x2ED1, 0x9577}, {0x2ED2, 0x9578},
      {0x2ED3, 0x957F}, {0x2ED4, 0x95E8}, {0x2ED6, 0x961D}, {0x2ED7, 0x96E8}, {0x2ED8, 0x9752},
      {0x2ED9, 0x97E6}, {0x2EDA, 0x9875}, {0x2EDB, 0x98CE}, {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},
      {0x2EDF, 0x98E0}, {0x2EE0, 0x9963}, {0x2EE2, 0x9A6C}, {0x2EE3, 0x9AA8}, {0x2EE4, 0x9B3C},
      {0x2EE5, 0x9C7C}, {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364}, {0x2EE8, 0x9EA6}, {0x2EE9, 0x9EC4},
      {0x2EEA, 0x9EFE}, {0x2EEB, 0x6589}, {0x2EEC, 0x9F50}, {0x2EED, 0x6B6F}, {0x2EEE, 0x9F7F},
      {0x2EEF, 0x7ADC}, {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C}, {0x2EF2, 0x4E80}, {0x2EF3, 0x9F9F}};
  const auto it = kSupplement.find(c);
  return it == kSupplement.end() ? c : it->second;
}

// A ToUnicode map with every radical it gives replaced by its ideograph.
QByteArray withIdeographs(const QByteArray& cmap) {
  QList<QByteArray> lines = cmap.split('\n');
  bool ranges = false, chars = false;
  static const QRegularExpression hex(R"(<([0-9A-Fa-f]*)>)");
  for (QByteArray& line : lines) {
    if (line.endsWith("beginbfrange")) ranges = true;
    if (line.endsWith("beginbfchar")) chars = true;
    if (line.startsWith("endbfrange")) ranges = false;
    if (line.startsWith("endbfchar")) chars = false;
    if (!(ranges || chars) || !line.startsWith('<')) continue;
    // Which tokens are destinations: after "[" in an array, else the last one of a single-code
    // range or of a character entry.
    const QString text = QString::fromLatin1(line);
    const qsizetype array = text.indexOf(u'[');
    std::vector<QRegularExpressionMatch> tokens;
    for (auto it = hex.globalMatch(text); it.hasNext();) tokens.push_back(it.next());
    QString rebuilt = text;
    for (std::size_t i = tokens.size(); i-- > 0;) {
      const auto& m = tokens[i];
      const bool destination =
          array >= 0 ? m.capturedStart() > array
                     : i + 1 == tokens.size() &&
                           (chars ||
                            (tokens.size() == 3 && tokens[0].captured(1) == tokens[1].captured(1)));
      if (!destination || m.capturedLength(1) != 4) continue;
      const auto c = static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16));
      const char16_t ideograph = ideographOf(c);
      if (ideograph != c)
        rebuilt.replace(m.capturedStart(1), 4,
                        QString::number(ideograph, 16).toUpper().rightJustified(4, u'0'));
    }
    line = rebuilt.toLatin1();
  }
  return lines.join('\n');
}

}  // namespace

void notePdfText(QPainter& painter, const QString& line, const QFont& font) {
  if (!writesPdf(painter)) return;
  QPaintDevice* device = painter.device();
  bool beyond = false;
  for (QChar c : line)
    if (c.isHighSurrogate()) beyond = true;
  if (!beyond) return;
  FaceChars& faces = notes()[device];
  for (qsizetype i = 0; i + 1 < line.size(); ++i) {
    if (!line[i].isHighSurrogate() || !line[i + 1].isLowSurrogate()) continue;
    const char32_t c = QChar::surrogateToUcs4(line[i], line[i + 1]);
    ++i;
    const QByteArray face = faceOf(font, c);
    if (face.isEmpty()) continue;
    std::vector<char32_t>& seen = faces[face];
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
}

void forgetPdfText(QPaintDevice* device) { notes().erase(device); }

bool completePdfTextLayer(QPaintDevice* device, const QString& fileName) {
  FaceChars faces;
  if (const auto found = notes().find(device); found != notes().end()) {
    faces = std::move(found->second);
    notes().erase(found);
  }

  // A job that drew no page wrote no file: there is nothing to complete.
  if (!QFile::exists(fileName)) return true;
  QFile in(fileName);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray pdf = in.readAll();
  in.close();

  // The cross-reference table: one subsection from object 0, fixed 20-byte entries.
  const qsizetype sx = pdf.lastIndexOf("startxref");
  if (sx < 0) return true;
  const qsizetype xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong();
  if (xref <= 0 || pdf.mid(xref, 4) != "xref") return true;
  qsizetype at = pdf.indexOf('\n', xref) + 1;
  const qsizetype headerEnd = pdf.indexOf('\n', at);
  const QList<QByteArray> header = pdf.mid(at, headerEnd - at).trimmed().split(' ');
  if (header.size() != 2 || header[0] != "0") return true;
  const int count = header[1].toInt();
  const qsizetype entries = headerEnd + 1;
  std::vector<Object> objects(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const QByteArray entry = pdf.mid(entries + qsizetype(i) * 20, 20);
    if (entry.size() != 20) return true;
    if (entry[17] != 'n') continue;
    Object& o = objects[static_cast<std::size_t>(i)];
    o.begin = entry.left(10).toLongLong();
    const qsizetype end = pdf.indexOf("endobj", o.begin);
    if (end < 0) return true;
    o.end = end + 6;
  }
  auto object = [&](int n) -> QByteArray {
    if (n < 0 || n >= count || objects[static_cast<std::size_t>(n)].begin < 0) return {};
    const Object& o = objects[static_cast<std::size_t>(n)];
    return pdf.mid(o.begin, o.end - o.begin);
  };

  // The composite fonts by PostScript name; a name that occurs twice (a face also drawn bold)
  // cannot be told apart and is left alone.
  std::map<QByteArray, std::vector<int>> fonts;
  static const QRegularExpression baseFont(R"(/BaseFont\s*/([^\s/<>\[\]()]+))");
  for (int i = 0; i < count; ++i) {
    const QByteArray o = object(i);
    if (!o.contains("/Subtype /Type0")) continue;
    const auto m = baseFont.match(QString::fromLatin1(o));
    if (m.hasMatch()) fonts[m.captured(1).toLatin1()].push_back(i);
  }

  std::map<int, QByteArray> replaced;
  for (const auto& [face, numbers] : fonts) {
    for (int number : numbers) {
      const QByteArray type0 = object(number);
      const int toUnicode = reference(type0, "/ToUnicode");
      const QByteArray cmapObject = object(toUnicode);
      const QByteArray cmap = streamOf(cmapObject);
      if (cmap.isEmpty()) continue;
      QByteArray completed = withIdeographs(cmap);
      const auto noted = faces.find(face);
      if (noted != faces.end() && numbers.size() == 1) {
        const std::vector<char32_t>& chars = noted->second;
        const QByteArray descriptor =
            object(reference(object(reference(type0, "/DescendantFonts")), "/FontDescriptor"));
        const QByteArray cidSet = streamOf(object(reference(descriptor, "/CIDSet")));
        const std::set<int> mapped = mappedCodes(cmap);
        std::vector<int> missing;
        for (int code = 1; code < cidSet.size() * 8; ++code)
          if ((static_cast<unsigned char>(cidSet[code / 8]) >> (7 - code % 8) & 1) &&
              !mapped.count(code))
            missing.push_back(code);
        const qsizetype endcmap = completed.indexOf("endcmap");
        if (!missing.empty() && missing.size() == chars.size() && endcmap >= 0) {
          QByteArray entries;
          for (std::size_t i = 0; i < missing.size(); ++i) {
            if (i % 100 == 0) {
              if (i > 0) entries += "endbfchar\n";
              entries += QByteArray::number(static_cast<qulonglong>(
                             std::min<std::size_t>(100, missing.size() - i))) +
                         " beginbfchar\n";
            }
            QByteArray hex;
            for (QChar u : QString::fromUcs4(&chars[i], 1))
              hex += QByteArray::number(u.unicode(), 16).rightJustified(4, '0').toUpper();
            entries += '<' + QByteArray::number(missing[i], 16).rightJustified(4, '0').toUpper() +
                       "> <" + hex + ">\n";
          }
          entries += "endbfchar\n";
          completed.insert(endcmap, entries);
        }
      }
      if (completed == cmap) continue;
      // The object again, with the new stream and its length.
      static const QRegularExpression length(R"(/Length (\d+))");
      const qsizetype head = cmapObject.indexOf("stream\n") + 7;
      const auto lm = length.match(QString::fromLatin1(cmapObject.left(head)));
      if (!lm.hasMatch()) continue;
      QByteArray rebuilt = cmapObject.left(head) + completed + cmapObject.mid(head + cmap.size());
      rebuilt.replace(lm.capturedStart(1), lm.capturedLength(1),
                      QByteArray::number(completed.size()));
      replaced[toUnicode] = rebuilt;
    }
  }
  if (replaced.empty()) return true;

  // Write the objects back with the completed maps and move every later offset by the growth.
  std::vector<std::pair<qsizetype, int>> order;  // replaced objects by position
  for (const auto& [n, bytes] : replaced)
    order.emplace_back(objects[static_cast<std::size_t>(n)].begin, n);
  std::sort(order.begin(), order.end());
  QByteArray out;
  qsizetype from = 0;
  std::vector<std::pair<qsizetype, qsizetype>> shifts;  // (old position, growth from there)
  qsizetype growth = 0;
  for (const auto& [begin, n] : order) {
    const Object& o = objects[static_cast<std::size_t>(n)];
    out += pdf.mid(from, o.begin - from);
    out += replaced[n];
    growth += replaced[n].size() - (o.end - o.begin);
    shifts.emplace_back(o.end, growth);
    from = o.end;
  }
  out += pdf.mid(from, xref - from);
  auto moved = [&](qsizetype old) {
    qsizetype g = 0;
    for (const auto& [pos, total] : shifts)
      if (old >= pos) g = total;
    return old + g;
  };
  const qsizetype newXref = out.size();
  out += pdf.mid(xref, entries - xref);
  for (int i = 0; i < count; ++i) {
    QByteArray entry = pdf.mid(entries + qsizetype(i) * 20, 20);
    if (entry[17] == 'n')
      entry.replace(0, 10,
                    QByteArray::number(moved(entry.left(10).toLongLong())).rightJustified(10, '0'));
    out += entry;
  }
  const qsizetype tableEnd = entries + qsizetype(count) * 20;
  out += pdf.mid(tableEnd, sx - tableEnd);
  out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";

  QSaveFile save(fileName);
  if (!save.open(QIODevice::WriteOnly)) return false;
  save.write(out);
  return save.commit();
}

}  // namespace kelpo::report
