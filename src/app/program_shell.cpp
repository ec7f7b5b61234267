/*
 * Writes the unattended batch log and tells of logs that did not fully reach the disk. The writer
 * opens the batch log at its first line, under a mutex, so any thread may write. A list batch run
 * starts with the time, the first argument and the list file. It ends only after the unwritten-log
 * check has run, so a failure that check notes comes before the exit code is read.
 */
#include "app/program_shell.h"

#include "app/exit_codes.h"
#include "log/messages.h"
#include "platform/path_text.h"
#include "text/date_mask.h"
#include "text/ui_texts.h"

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
  ReportUnwrittenLogs();
  WriteUnattendedLog(text::FormatDate("%HH:%II:%SS", context.clock.Now()) + " Exit Code " +
                     std::to_string(context.exitCode.load()));
}

void ProgramShell::ReportUnwrittenLogs() {
  if (logsReported_) return;
  const bool batchLogFailed = batchLog.Failed(), runLogFailed = context.runLog.Failed();
  if (!batchLogFailed && !runLogFailed) return;
  // This is set before the box is shown, so any later call returns at once.
  logsReported_ = true;
  context.NoteFailure(kExitOutputMissing);
  std::string files;
  if (batchLogFailed) files += "\r" + platform::PathForDisplay(context.workingDirectory / kBatchLogFile);
  if (runLogFailed) files += "\r" + platform::PathForDisplay(context.runLog.Path());
  log::ShowMessage(context.dialogs, text::UiText(text::Ui::MsgLogNotWritten) + files, "-1", "MF1532", "16");
}

}  // namespace vmk::app
