// The recipe sheets 打印 chooses between: the stored sheet when every text fits its box, the
// full sheet (A4, photograph, continuing over pages) when some box would cut its text.
#pragma once

#include <QString>

class QObject;

namespace kelpo::report {
class TfrReport;
}

namespace kelpo {

// Prepares `sheet` over its data and tells whether some text box's text is taller than the
// box, measured as the box lays its text out: the stored sheet does not stretch, so the box
// would cut it. The prepared pages stay in the report.
bool recipeSheetCutsText(report::TfrReport& sheet);

// The full recipe sheet of the catalogue window `owner`: made once as its child "FullSheetReport",
// over the same detail query, with photographs resolved against `folder`.
report::TfrReport* fullRecipeSheet(QObject& owner, const QString& folder);

}  // namespace kelpo
