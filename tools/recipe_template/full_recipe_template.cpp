// The full recipe sheet: the stored template's content on A4 with the recipe's photograph, and
// the long texts on stretched bands that may split, so a long method goes on over the page.
#include <QDateTime>

#include "platform/text.h"
#include "tools/recipe_template/recipe_template.h"
#include "tools/recipe_template/template_parts.h"

namespace kelpo::report {

using namespace parts;

void buildFullRecipeTemplate(TfrReport& report) {
  report.clear();
  report.printToDefault = true;
  report.doublePass = false;
  TfrPage* page = report.pages.add();
  page->changePaper(9, 2100, 2970, 0xFFFF, 0);
  page->useMargins = true;
  page->marginTop = page->marginBottom = 36;

  addRecipeBody(*page, addBand(*page, "报表标题1", TfrBandType::btReportTitle, 40, 316),
                40, "ADOQuery3");
  addPageFooter(*page, 990, false);

  report.info = TfrReportInfo{};
  report.info.name = utf8ToEngine("完整菜谱");
}

double templateTimeStamp() {
  const QDateTime now = QDateTime::currentDateTime();
  return static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) +
         now.time().msecsSinceStartOfDay() / 86400000.0;
}

std::string fullRecipeTemplateStream() {
  TfrReport report;
  buildFullRecipeTemplate(report);
  return report.saveToStream(templateTimeStamp());
}

}  // namespace kelpo::report
