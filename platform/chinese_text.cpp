// Simplified forms through the OpenCC converter, readings from the generated table.
#include "platform/chinese_text.h"

#include <QList>
#include <algorithm>
#include <exception>
#include <memory>
#include <opencc/Config.hpp>
#include <opencc/Conversion.hpp>
#include <opencc/ConversionChain.hpp>
#include <opencc/Converter.hpp>
#include <opencc/Dict.hpp>
#include <opencc/DictEntry.hpp>
#include <opencc/Lexicon.hpp>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/pinyin_readings.h"
#include "platform/text.h"

namespace kelpo::chinese {
namespace {

// The conversion follows the phrase and character tables of the converter's own data.
class Simplifier {
 public:
  Simplifier() {
    try {
      opencc::Config config;
      converter_ = config.NewFromFile("t2s.json");
      findChangingCharacters();
    } catch (const std::exception& e) {
      throw Error(
          fromQString(QStringLiteral("无法载入繁简转换数据：%1").arg(QString::fromUtf8(e.what()))));
    }
  }

  QString convert(const QString& text) const {
    if (!needsConversion(text)) return text;
    return QString::fromStdString(converter_->Convert(text.toStdString()));
  }

 private:
  // Converting is slow next to a scan, and nearly every recipe is written simplified: the
  // characters the tables change are marked once, so text without any of them is known to
  // stay as it is. Of a phrase that changes, the characters that differ in its result are
  // marked (all of them when the result's length differs), so a text holding the phrase
  // always holds a marked character.
  void findChangingCharacters() {
    changing_.assign(kLimit, false);
    for (const opencc::ConversionPtr& conversion :
         converter_->GetConversionChain()->GetConversions()) {
      const opencc::LexiconPtr lexicon = conversion->GetDict()->GetLexicon();
      for (const std::unique_ptr<opencc::DictEntry>& entry : *lexicon) {
        const std::string key = entry->Key();
        const std::string value = entry->GetDefault();
        if (key == value) continue;
        const QList<uint> from = QString::fromStdString(key).toUcs4();
        const QList<uint> to = QString::fromStdString(value).toUcs4();
        for (qsizetype i = 0; i < from.size(); ++i)
          if (from[i] < kLimit && (from.size() != to.size() || from[i] != to[i]))
            changing_[from[i]] = true;
      }
    }
  }

  bool needsConversion(const QString& text) const {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
      char32_t c = text[i].unicode();
      if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(static_cast<char16_t>(c), text[++i].unicode());
      if (c < kLimit && changing_[c]) return true;
    }
    return false;
  }

  // Past the last Han block the tables hold nothing.
  static constexpr char32_t kLimit = 0x32000;
  opencc::ConverterPtr converter_;
  std::vector<bool> changing_;
};

const Simplifier& simplifier() {
  static const Simplifier instance;
  return instance;
}

}  // namespace

QString toSimplified(const QString& text) { return simplifier().convert(text); }

std::span<const std::uint16_t> readingsOf(char32_t c) {
  using namespace generated;
  const HanReadings* end = kHan + kHanCount;
  const HanReadings* found =
      std::lower_bound(kHan, end, c, [](const HanReadings& h, char32_t v) { return h.code < v; });
  if (found == end || found->code != c) return {};
  return {kReadingIds + found->first, found->count};
}

std::string_view syllable(std::uint16_t id) {
  return id < generated::kSyllableCount ? generated::kSyllables[id] : std::string_view();
}

std::uint16_t syllableCount() { return generated::kSyllableCount; }

}  // namespace kelpo::chinese
