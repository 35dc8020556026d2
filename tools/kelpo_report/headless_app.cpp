#include "tools/kelpo_report/headless_app.h"

#include <cstdio>

#include "platform/fonts.h"
#include "platform/text.h"
#include "report/core/addin_registry.h"
#include "report/core/prepared_pages.h"

namespace kelpo::tools {

HeadlessApplication::OffscreenUnlessSet::OffscreenUnlessSet() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

HeadlessApplication::HeadlessApplication() : app_(argc_, argv_) {
  registerFontSubstitutions();
  report::registerBarCodeView();
  // An object that cannot be drawn is left out of the output and named once on stderr.
  report::frDrawFailureHandler() = [](int page, const std::string& object,
                                      const std::string& message) {
    std::fprintf(stderr, "error: page %d: object \"%s\" cannot be drawn: %s\n", page + 1,
                 engineToUtf8(object).c_str(), engineToUtf8(message).c_str());
  };
}

}  // namespace kelpo::tools
