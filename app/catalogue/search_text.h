// The form in which the recipe search compares texts, so that spellings a cook sees as the same
// text meet: traditional characters simplified, full-width letters and digits as ASCII, ASCII
// letters lower case.
#pragma once

#include <QString>

namespace kelpo::recipes {

QString searchForm(const QString& text);

// ASCII letters lower case and nothing else changed: the text comparison of the database's
// LIKE, which the exact matches follow.
QString asciiLower(const QString& text);

}  // namespace kelpo::recipes
