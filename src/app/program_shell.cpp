#include "app/program_shell.h"

#include "text/date_mask.h"

namespace vmk::app {

void ProgramShell::WriteUnattendedLog(const std::string& line1252) {
  const std::lock_guard lock(batchLogMutex_);
  if (!batchLog.IsOpen()) batchLog.OpenAppend(context.workingDirectory / kBatchLogFile);
  log::WriteBatchLog(batchLog, line1252);
}

void ProgramShell::StartListBatchLog() {
  WriteUnattendedLog(text::FormatDate("%HH:%II:%SS", context.clock.Now()));
  std::string call = Argument(0);
  if (!listFile.empty()) call += " " + listFile;
  WriteUnattendedLog(call);
}

void ProgramShell::EndListBatchLog() {
  WriteUnattendedLog(text::FormatDate("%HH:%II:%SS", context.clock.Now()) + " Exit Code " +
                     std::to_string(context.exitCode.load()));
}

}  // namespace vmk::app
