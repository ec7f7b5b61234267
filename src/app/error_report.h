// The program-wide error handler: a fatal signal leaves a report file behind, and the next start mails
// that report to the vendor and shows it to the user in a "Fataler Fehler" box.
#pragma once

#include <filesystem>
#include <string>

#include "app/app_context.h"

namespace vmk::app {

struct ErrorDetails {
  std::string description;
  int code = 0;
  unsigned long long address = 0;  // code address of the fault, where the platform gives one
  int line = 0;
  std::string module;
};

// The seven lines of the report, each ended by a carriage return.
std::string ErrorReportText(const ErrorDetails& details);

// The report a crashed run leaves for the next start. It lies in the data directory: that folder is
// the installation's own, writable and the same for every start, whatever working directory a start
// had (the autostart and the scheduled search start elsewhere than the desktop icon).
inline constexpr const char* kPendingErrorReportFile = "VMKFehlerbericht.txt";
std::filesystem::path PendingErrorReportFile(const std::filesystem::path& dataDirectory);

// Mails the report text through the mailer library and shows it under "Fataler Fehler" (MF400).
void ErrorReport(AppContext& context, const std::string& reportText);

// Reports the error an earlier run left behind, once: the file is removed before the report goes out,
// so a report that fails itself never repeats. True when there was one.
bool ReportPendingError(AppContext& context);

// Reports what an earlier run left behind, then installs the handler for the fatal signals
// (segmentation fault, bus error, arithmetic error, illegal instruction, abort). The handler only
// writes the report file, with the text parts prepared here, and lets the signal end the process as
// it would have; the mail and the box come from the next start.
void InstallErrorReport(AppContext& context);

}  // namespace vmk::app
