// The report engine's program-wide objects, started in one place and one order for the
// program and the command-line tools alike, so both lay out and draw pages the same way.
#pragma once

namespace kelpo::report {

// Starts, in this order: the user's locale for report values, the printer model (attached to
// the system's printers, the virtual printer standing in), the progress window, the function
// libraries with the parser and the script interpreter, and the barcode view's registration.
// Needs a QApplication; calling it again changes nothing. Templates must be read only after
// it, because pages ask the printer model for their paper and metrics.
void startReportEngine();

}  // namespace kelpo::report
