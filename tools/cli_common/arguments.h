// Command-line arguments as Qt strings without losing a byte: file names are taken exactly as
// the system gives them, even when they are not valid UTF-8.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace kelpo::cli {

// UTF-8 text as is; every byte that is not part of a valid UTF-8 sequence becomes the lone
// surrogate U+DC80 + (byte - 0x80), which no real text contains, so argumentBytes gives the
// original bytes back.
QString argumentText(const std::string& bytes);
QStringList argumentList(int argc, char** argv);

// The bytes an argument was given as: the name to open a file with.
std::string argumentBytes(const QString& argument);

// The argument as UTF-8 for messages (escaped bytes shown as U+FFFD).
std::string argumentForDisplay(const QString& argument);

}  // namespace kelpo::cli
