#include "report/ui/engine_start_up.h"

#include <QLocale>

#include "report/core/addin_registry.h"
#include "report/core/report_interpreter.h"
#include "report/expr/formatting.h"
#include "report/ui/printer.h"
#include "report/ui/progress_form.h"

namespace kelpo::report {

void startReportEngine() {
  // Report values print and read dates, times and numbers in the user's locale.
  InstallUserLocale(QLocale::system());
  // The printer model comes first: templates read later already ask it for paper and metrics.
  createPrinterModel();
  // Preparing and printing run inside the progress window, made once and kept.
  installProgressForm();
  // The function libraries, the parser's callbacks and the script interpreter.
  frInstallScripting();
  // Templates may hold barcode views; their class must be known before the first is read.
  registerBarCodeView();
}

}  // namespace kelpo::report
