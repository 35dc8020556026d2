// The text layer of PDF files for characters beyond the basic plane. The PDF writer maps each
// drawn glyph back to its character only within the basic plane, so rare ideographs (𩽾𩾌鱼)
// would print but be missing when the text is copied or searched. Memos note such characters as
// they draw them on a PDF device; once the file is written, its character maps are completed.
#pragma once

#include <QString>

class QFont;
class QPaintDevice;
class QPainter;

namespace kelpo::report {

// Notes the characters beyond the basic plane of a line drawn with `font` by `painter`, when it
// writes PDF (a PDF writer or a printer); nothing for other devices or other lines.
void notePdfText(QPainter& painter, const QString& line, const QFont& font);

// Completes the character maps of the PDF file `fileName` written on `device` with the
// characters noted for it, and forgets them; radicals that the maps give for ideographs drawn
// with the radicals' glyphs become those ideographs. A map is only extended where the glyphs it lacks
// are exactly the noted characters; anything unexpected leaves the file as it is. False when the
// file could not be read or written back.
bool completePdfTextLayer(QPaintDevice* device, const QString& fileName);

// Forgets what was noted for `device` (a print job that wrote no file).
void forgetPdfText(QPaintDevice* device);

}  // namespace kelpo::report
