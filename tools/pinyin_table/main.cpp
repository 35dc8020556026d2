// Turns the readings file of the Unicode Han database (plain or bzip2-compressed) into the C++
// reading table of the pinyin search: every toneless syllable once, and for each character the
// syllables of all its readings in the general dictionary fields.
//
// Usage: kelpo_pinyin_table UNIHAN_READINGS OUTPUT_CPP
#include <bzlib.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QByteArray readCompressed(const QString& path) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path.toStdString());
  int error = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
  QByteArray out;
  char buffer[1 << 16];
  while (error == BZ_OK) {
    const int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
    if (error == BZ_OK || error == BZ_STREAM_END) out.append(buffer, n);
  }
  BZ2_bzReadClose(nullptr, bz);
  std::fclose(file);
  if (error != BZ_STREAM_END)
    throw std::runtime_error("damaged bzip2 stream in " + path.toStdString());
  return out;
}

QByteArray readInput(const QString& path) {
  if (path.endsWith(QStringLiteral(".bz2"))) return readCompressed(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot open " + path.toStdString());
  return file.readAll();
}

// "zhǎng" -> "zhang", "lǜ" -> "lv": tone marks go, ü is typed v on a keyboard.
std::string toneless(const QString& reading) {
  const QString decomposed = reading.normalized(QString::NormalizationForm_D);
  std::string out;
  for (qsizetype i = 0; i < decomposed.size(); ++i) {
    const char16_t c = decomposed[i].unicode();
    if (c == u'\u0308') {
      if (!out.empty() && out.back() == 'u') out.back() = 'v';
    } else if (c >= u'\u0300' && c <= u'\u036F') {
      continue;
    } else if (c >= u'a' && c <= u'z') {
      out += static_cast<char>(c);
    } else if (c >= u'A' && c <= u'Z') {
      out += static_cast<char>(c - u'A' + u'a');
    } else {
      return {};  // not a pinyin syllable
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelpo_pinyin_table UNIHAN_READINGS OUTPUT_CPP\n");
    return 2;
  }
  try {
    const QByteArray data = readInput(QString::fromLocal8Bit(argv[1]));
    // The fields of the everyday and the standard dictionaries together give every common
    // reading of a polyphonic character (茄 qie and jia, 长 chang and zhang).
    const std::set<QString> fields = {QStringLiteral("kMandarin"), QStringLiteral("kXHC1983"),
                                      QStringLiteral("kTGHZ2013")};
    std::map<char32_t, std::set<std::string>> readings;
    for (const QByteArray& rawLine : data.split('\n')) {
      if (rawLine.isEmpty() || rawLine.startsWith('#')) continue;
      const QStringList parts = QString::fromUtf8(rawLine).trimmed().split(u'\t');
      if (parts.size() != 3 || !fields.contains(parts[1]) || !parts[0].startsWith(u"U+")) continue;
      bool ok = false;
      const char32_t code = parts[0].mid(2).toUInt(&ok, 16);
      if (!ok) throw std::runtime_error("bad code point: " + parts[0].toStdString());
      // Dictionary fields carry "page.position:reading" entries; kMandarin bare readings.
      for (const QString& entry : parts[2].split(u' ', Qt::SkipEmptyParts)) {
        const QString reading = entry.mid(entry.lastIndexOf(u':') + 1);
        const std::string syllable = toneless(reading);
        if (syllable.empty()) continue;
        readings[code].insert(syllable);
        // Many cooks type ü as u (lu for 绿), so both spellings find it.
        if (syllable.find('v') != std::string::npos) {
          std::string u = syllable;
          for (char& c : u)
            if (c == 'v') c = 'u';
          readings[code].insert(u);
        }
      }
    }
    if (readings.size() < 20000) throw std::runtime_error("too few characters with readings");

    std::set<std::string> syllableSet;
    for (const auto& [code, set] : readings) syllableSet.insert(set.begin(), set.end());
    const std::vector<std::string> syllables(syllableSet.begin(), syllableSet.end());
    std::map<std::string, int> idOf;
    for (std::size_t i = 0; i < syllables.size(); ++i) idOf[syllables[i]] = static_cast<int>(i);

    std::string out;
    out += "// Generated at build time by kelpo_pinyin_table from the Unicode Han database.\n";
    out += "#include \"platform/pinyin_readings.h\"\n\nnamespace kelpo::chinese::generated {\n\n";
    out += "const char* const kSyllables[] = {";
    for (std::size_t i = 0; i < syllables.size(); ++i)
      out += (i % 12 == 0 ? "\n    \"" : " \"") + syllables[i] + "\",";
    out +=
        "\n};\nconst std::uint16_t kSyllableCount = " + std::to_string(syllables.size()) + ";\n\n";
    out += "const std::uint16_t kReadingIds[] = {";
    std::string table = "const HanReadings kHan[] = {";
    std::size_t next = 0;
    int column = 0;
    for (const auto& [code, set] : readings) {
      table += (column++ % 6 == 0 ? "\n    {" : " {") + std::to_string(code) + ", " +
               std::to_string(next) + ", " + std::to_string(set.size()) + "},";
      for (const std::string& s : set)
        out += (next++ % 16 == 0 ? "\n    " : " ") + std::to_string(idOf[s]) + ",";
    }
    out += "\n};\n\n" + table +
           "\n};\nconst std::size_t kHanCount = " + std::to_string(readings.size()) +
           ";\n\n}  // namespace kelpo::chinese::generated\n";

    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()))
      throw std::runtime_error(std::string("cannot write ") + argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelpo_pinyin_table: %s\n", e.what());
    return 1;
  }
}
