// What the start-up keeps for the whole run beside the application context: the command line, the log
// and batch-log files, the list dates and the update stamp, and the one way out of the program.
#pragma once

#include <array>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "log/line_file.h"

namespace vmk::app {

inline constexpr const char* kParameterFile = "Parameter.txt";
inline constexpr const char* kRunLogFile = "RunLog.txt";
inline constexpr const char* kBatchLogFile = "EBatchLog.txt";
inline constexpr const char* kLockFile = "KESTO.lock";
// Held by the interactive start whose window is open, for the life of its process.
inline constexpr const char* kWindowLockFile = "Programmfenster.lock";

struct ProgramShell {
  explicit ProgramShell(AppContext& context) : context(context) {}

  AppContext& context;
  std::vector<std::string> arguments;  // Windows-1252, without the program's own name
  // The same as the system gave them (UTF-8), to tell a file name Windows-1252 cannot hold.
  std::vector<std::string> givenArguments;
  std::string listFile;    // "/b", "/e": the file, double quotes removed
  log::LineFile batchLog;  // open while a single-search batch runs
  std::array<std::string, 4> listDates;
  std::optional<long long> updateStamp;  // elapsed seconds the update countdown counts from, once known
  std::string updateServer;              // base URL of the vendor's update server, "" when none is configured

  // Ends the process and never returns (a test may throw instead).
  std::function<void()> endProgram;
  // A line for the person who started the program, for what this build cannot show in a window.
  std::function<void(const std::string& text1252)> notice;
  // Where a run that answers on standard output ("/verify") writes its answer, in UTF-8.
  std::ostream* standardOutput = &std::cout;

  // The window, where the run mode and the display allow one: built at step 7 over the window model.
  std::function<void()> buildWindow;
  // The window's event loop, until the window is closed; without a window the interactive start ends.
  std::function<void()> runEventLoop;
  // Serves the window's events once; the main thread calls it while it waits for a worker.
  std::function<void()> processEvents;

  const std::string& Argument(std::size_t index) const {
    static const std::string kNone;
    return index < arguments.size() ? arguments[index] : kNone;
  }
  [[noreturn]] void End();

  // The log of the unattended runs: every box of such a run, and the start and end of its job. The batch
  // log is opened for appending at the first line when the run has not opened it yet. Any thread.
  void WriteUnattendedLog(const std::string& line1252);
  // The first lines of a list batch run, as its switch is taken: start time, switch and argument.
  void StartListBatchLog();
  // The last line of an unattended list run: end time and exit code.
  void EndListBatchLog();
  // A log whose lines did not all reach the disk (a full disk) is told once, and the run does not end
  // as done.
  void ReportUnwrittenLogs();

 private:
  std::mutex batchLogMutex_;
  bool logsReported_ = false;
};

}  // namespace vmk::app
