// Texts of recipe files from the web: markup and character references taken out on reading, and
// written so that reading them back gives exactly the text that was written.
#pragma once

#include <QString>
#include <QStringList>

namespace kelpo::exchange {

// One-line texts (names, categories, ingredient lines, steps): tags dropped, runs of white
// space made one space, the ends trimmed, then character references (&amp; &#26469; ...)
// decoded. What a reference spells is taken literally, so "&#32;" keeps a space a trim would
// drop.
QString plainLine(const QString& raw);

// Texts of several lines (description, tips, a method given as one text): line ends become
// CR LF as the catalogue stores them and the whole text is trimmed. A text with markup is read
// as a web page shows it: <br>, paragraphs and list items break lines, other tags go, and
// lines are trimmed with blank ones dropped. References are decoded last.
QString plainBlock(const QString& raw);

// The list items (<li>) of a text with markup, each read as a line; empty when there are none.
QStringList listItems(const QString& raw);

// The inverse of plainLine / plainBlock: `text` with whatever reading would change written as
// references (ampersands and "<" that would be read as markup, white space a trim or a collapse
// would lose, lone CR or LF). plainLine(escapeLine(t)) == t and plainBlock(escapeBlock(t)) ==
// t for every t, where t is CR LF lines for the block form.
QString escapeLine(const QString& text);
QString escapeBlock(const QString& text);

}  // namespace kelpo::exchange
