// Completing the character maps of written PDF files for characters beyond the basic plane.
#include "report/core/pdf_text_layer.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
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

bool writesPdf(const QPaintDevice* device) {
  const QPaintEngine* engine = device ? device->paintEngine() : nullptr;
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

}  // namespace

void notePdfText(QPaintDevice* device, const QString& line, const QFont& font) {
  if (!writesPdf(device)) return;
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
  const auto found = notes().find(device);
  if (found == notes().end()) return true;
  const FaceChars faces = std::move(found->second);
  notes().erase(found);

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
  for (const auto& [face, chars] : faces) {
    const auto f = fonts.find(face);
    if (f == fonts.end() || f->second.size() != 1) continue;
    const QByteArray type0 = object(f->second.front());
    const int toUnicode = reference(type0, "/ToUnicode");
    const QByteArray descriptor =
        object(reference(object(reference(type0, "/DescendantFonts")), "/FontDescriptor"));
    const QByteArray cidSet = streamOf(object(reference(descriptor, "/CIDSet")));
    QByteArray cmapObject = object(toUnicode);
    const QByteArray cmap = streamOf(cmapObject);
    if (cidSet.isEmpty() || cmap.isEmpty()) continue;
    const std::set<int> mapped = mappedCodes(cmap);
    std::vector<int> missing;
    for (int code = 1; code < cidSet.size() * 8; ++code)
      if ((static_cast<unsigned char>(cidSet[code / 8]) >> (7 - code % 8) & 1) &&
          !mapped.count(code))
        missing.push_back(code);
    if (missing.size() != chars.size()) continue;
    QByteArray entries;
    for (std::size_t i = 0; i < missing.size(); ++i) {
      if (i % 100 == 0) {
        if (i > 0) entries += "endbfchar\n";
        entries += QByteArray::number(
                       static_cast<qulonglong>(std::min<std::size_t>(100, missing.size() - i))) +
                   " beginbfchar\n";
      }
      const QString utf16 = QString::fromUcs4(&chars[i], 1);
      QByteArray hex;
      for (QChar u : utf16)
        hex += QByteArray::number(u.unicode(), 16).rightJustified(4, '0').toUpper();
      entries += '<' + QByteArray::number(missing[i], 16).rightJustified(4, '0').toUpper() + "> <" +
                 hex + ">\n";
    }
    entries += "endbfchar\n";
    const qsizetype endcmap = cmapObject.indexOf("endcmap");
    static const QRegularExpression length(R"(/Length (\d+))");
    const auto lm = length.match(QString::fromLatin1(cmapObject));
    if (endcmap < 0 || !lm.hasMatch()) continue;
    cmapObject.insert(endcmap, entries);
    cmapObject.replace(lm.capturedStart(1), lm.capturedLength(1),
                       QByteArray::number(lm.captured(1).toLongLong() + entries.size()));
    replaced[toUnicode] = cmapObject;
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
