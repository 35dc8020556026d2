// Measuring the stored recipe sheet's boxes, and the full sheet that stands in for it.
#include "app/recipe_sheet.h"

#include <QObject>

#include "platform/text.h"
#include "report/core/band.h"
#include "report/core/report.h"
#include "report/core/view.h"
#include "report/expr/datasets.h"
#include "report/expr/names.h"
#include "tools/recipe_template/recipe_template.h"

namespace kelpo {

bool recipeSheetCutsText(report::TfrReport& sheet) {
  bool cuts = false;
  const auto previous = sheet.OnBeginBand;
  // Each band's boxes are measured as the band is printed, when their expressions see the row.
  sheet.OnBeginBand = [&cuts, &previous](report::TfrBand* band) {
    if (previous) previous(band);
    for (report::TfrView* view : band->objects) {
      auto* memo = dynamic_cast<report::TfrMemoView*>(view);
      if (memo == nullptr || view->parent != band) continue;
      report::frCurView() = view;
      if (memo->CalcHeight() > memo->dy) cuts = true;
    }
    report::frCurView() = band->view;
  };
  try {
    sheet.PrepareReport();
  } catch (...) {
    sheet.OnBeginBand = previous;
    throw;
  }
  sheet.OnBeginBand = previous;
  return cuts;
}

report::TfrReport* fullRecipeSheet(QObject& owner, const QString& folder) {
  const QString name = QStringLiteral("FullSheetReport");
  auto* sheet = owner.findChild<report::TfrReport*>(name, Qt::FindDirectChildrenOnly);
  if (sheet == nullptr) {
    sheet = new report::TfrReport(&owner);
    sheet->setObjectName(name);
    sheet->loadFromStream(report::fullRecipeTemplateStream());
    sheet->Dataset = owner.findChild<report::TfrDataset*>(QStringLiteral("frDBDataSet1"),
                                                          Qt::FindDirectChildrenOnly);
  }
  // The photograph is found in the catalogue folder, as the windows find it.
  const std::string programFolder = fromQString(folder);
  sheet->OnGetValue = [programFolder](const std::string& value, report::Value& result) {
    if (report::sameName(value, "ProgramFolder")) result = report::Value(programFolder);
  };
  return sheet;
}

}  // namespace kelpo
