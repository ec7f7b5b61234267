/*
 * Checks the review log's chain against the working directory's history file and turns the result
 * into one Windows-1252 line. That line goes to standard output as UTF-8, when an output stream is
 * set, and to the unattended log; a chain that does not hold is noted as a failure before the
 * batch log closes and the program ends.
 */
#include "app/log_check_run.h"

#include "app/exit_codes.h"
#include "lists/search_history.h"
#include "text/cp1252.h"

namespace vmk::app {

std::string LogCheckText(const lists::ChainCheck& check) {
  if (check.intact)
    return text::Win1252("Prüfprotokoll intakt: ") + std::to_string(check.rows) +
           text::Win1252(" Zeilen geprüft");
  // A chain that is not intact but names no broken row is reported as unreadable, with the check's
  // error text.
  if (!check.firstBroken.empty()) return text::Win1252("Prüfprotokoll verändert: ") + check.firstBroken;
  return text::Win1252("Prüfprotokoll nicht lesbar: ") + check.error;
}

void RunLogCheck(ProgramShell& shell) {
  AppContext& context = shell.context;
  shell.StartListBatchLog();  // start time and switch, as the other unattended runs begin
  const lists::ChainCheck check =
      lists::VerifyChain(context.workingDirectory / lists::kReviewFile, context.HistoryFile());
  const std::string line = LogCheckText(check);
  if (shell.standardOutput != nullptr)
    *shell.standardOutput << text::Cp1252ToUtf8(line) << '\n' << std::flush;
  shell.WriteUnattendedLog(line);
  if (!check.intact) context.NoteFailure(kExitChainBroken);
  shell.EndListBatchLog();
  shell.End();
}

}  // namespace vmk::app
