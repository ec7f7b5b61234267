#include "app/end_program.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app/program_shell.h"

namespace vmk::app {

void EndProgram(const std::filesystem::path& workingDirectory, int exitCode) {
  std::error_code ignored;
  std::filesystem::remove(workingDirectory / kLockFile, ignored);
  std::fflush(nullptr);
  std::exit(exitCode);  // closes every open file and database handle the run still holds
}

void ProgramShell::End() {
  ReportUnwrittenLogs();
  if (endProgram) endProgram();
  context.selectionCopy.Delete();
  EndProgram(context.workingDirectory, context.exitCode);
}

}  // namespace vmk::app
