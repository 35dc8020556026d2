// Start-up: the catalogue window, the hidden about window, the message loop.
#include "app/start_up.h"

#include <QTimer>
#include <memory>

#include "app/catalogue/catalogue_folder.h"
#include "app/frm_main.h"
#include "app/kelpo_application.h"
#include "app/my_soft.h"
#include "platform/error.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "report/core/prepared_pages.h"
#include "report/expr/engine_strings.h"
#include "report/ui/engine_start_up.h"
#include "report/ui/passw_form.h"
#include "report/ui/preview_form.h"
#include "report/ui/print_run.h"

namespace kelpo {

int runKelpo(KelpoApplication& app, void (*created)(TFrmMain&), const QString& catalogueFolder) {
  QString folder = catalogueFolder;
  if (folder.isEmpty()) {
    folder = recipes::catalogueFolder();
    // A user's first start: the catalogue begins as a copy of the sample. Without a sample
    // the window's opening names the missing file.
    recipes::prepareCatalogueFolder(folder);
  }
  // The report engine's program-wide objects, in the order the command-line tools use too.
  report::startReportEngine();
  // Protected templates read from files ask for their password.
  report::installPasswForm();
  // 打印 shows the prepared recipe sheet in the preview window.
  report::installPreviewForm();
  // The preview's print button asks the print dialog, then the print run prints.
  report::installPrintRun();
  // A prepared object that cannot be drawn is left out of its page and named once in the error
  // message box; the box waits until the drawing (a repaint, a print run) is over.
  report::frDrawFailureHandler() = [](int, const std::string& object, const std::string& message) {
    const QString text = toQString(report::frLoadStr(55202) + " " + object + "\r\r" + message);
    QTimer::singleShot(0, [text] { showMessage(text); });
  };
  std::unique_ptr<TFrmMain> window;
  try {
    window = std::make_unique<TFrmMain>(folder);
  } catch (const DatabaseError& e) {
    // Without its database the program cannot work: the message names the file by its full
    // path, and the program ends with a failure status instead of running on without a window.
    messageBox(toQString(e.what()), QCoreApplication::applicationName(), MessageIcon::Critical);
    return 1;
  } catch (const std::exception& e) {
    reportError(e);
    return 1;
  }
  // The tree could not be built: the window has said so and asked the program to end.
  if (window->terminating()) return 1;
  // The about window created at start-up is never shown; 说明 shows a fresh one.
  auto* about = new TMySoft(window.get());
  about->setObjectName(QStringLiteral("MySoft"));
  about->hide();
  window->show();
  if (created != nullptr) created(*window);
  return app.exec();
}

}  // namespace kelpo
