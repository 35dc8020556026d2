/*
 * Turns command-line bytes into a QString and back without losing any byte. validSequence decides,
 * one position at a time, whether a valid UTF-8 sequence starts there. argumentText keeps each
 * valid sequence as text and turns each other byte into one lone surrogate, U+DC00 plus the byte.
 * argumentBytes reverses that mapping to give the bytes for opening a file. argumentForDisplay
 * shows the same escapes as U+FFFD in messages.
 */
#include "tools/cli_common/arguments.h"

#include <QByteArray>

namespace kelpo::cli {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at bytes[i], or 0 when it is not one (overlong forms,
// surrogates and values past U+10FFFF are not valid).
std::size_t validSequence(const std::string& bytes, std::size_t i) {
  // Bytes are read as unsigned so that the 0x80, 0xC2 and 0xF4 bounds below compare correctly when
  // char is signed.
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // 0xC0 and 0xC1 are left out because they can only begin overlong two-byte forms, and leads from
  // 0xF5 up are left out because they would pass U+10FFFF.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    code = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    code = b & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is invalid, so only its lead byte is escaped, and
  // the bytes after it are examined again one by one.
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (at(i + k) & 0x3F);
  }
  // For example E0 80 80 decodes to 0, below 0x800, so it is overlong; ED A0 80 decodes to 0xD800,
  // a surrogate. Both return 0.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

QString argumentText(const std::string& bytes) {
  QString text;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = validSequence(bytes, i);
    if (n == 0) {
      // Bytes below 0x80 are always valid, so escapes only fall in U+DC80..U+DCFF, the range
      // argumentBytes looks for. Byte 0xFF, for example, becomes U+DCFF.
      text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[i])));
      ++i;
    } else {
      text += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(n));
      i += n;
    }
  }
  return text;
}

QStringList argumentList(int argc, char** argv) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list.push_back(argumentText(argv[i]));
  return list;
}

std::string argumentBytes(const QString& argument) {
  std::string bytes;
  QString run;  // ordinary text waiting to be encoded
  const auto flush = [&] {
    const QByteArray utf8 = run.toUtf8();
    bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    run.clear();
  };
  for (const QChar c : argument) {
    const char16_t u = c.unicode();
    // Escaped bytes are written raw, and the text gathered before them is flushed first so that
    // byte order is kept.
    if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
      flush();
      bytes.push_back(static_cast<char>(u - kEscapeBase));
    } else {
      run += c;
    }
  }
  flush();
  return bytes;
}

std::string argumentForDisplay(const QString& argument) {
  QString shown = argument;
  for (QChar& c : shown)
    if (c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF)
      c = QChar::ReplacementCharacter;
  return shown.toStdString();
}

}  // namespace kelpo::cli
