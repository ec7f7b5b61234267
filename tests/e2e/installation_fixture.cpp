/*
 * Runs the installed program in child processes for the end-to-end tests and reads what it leaves
 * behind. RunProgram and StartProgram build argv and the environment before fork, so that the
 * child only redirects its streams, changes folder and calls execve. RunProgram drains stdout and
 * stderr with poll until both close or the timeout kills the child; StartProgram discards them and
 * leaves the process id to the caller. The other helpers split CR LF text and semicolon fields,
 * read the SQLite history and master store, list and snapshot folders, probe flock locks and
 * extract PDF text through pdftotext.
 */
#include "e2e/installation_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "lists/master_store.h"
#include "log/run_log.h"
#include "platform/clock.h"
#include "text/date_mask.h"

extern char** environ;

namespace vmk::e2e {

namespace {

// The pointers point into texts and end with the null that execve needs, so texts must stay alive
// and unchanged until the exec.
std::vector<char*> CStrings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The caller's VELDMARK_ROOT and display variables are dropped, then the test's root is added and
// the extras are appended last, which is how a test can still pass a display.
std::vector<std::string> ProgramEnvironment(const fs::path& root, const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // No display either: the interactive starts of these tests end at once instead of opening a window.
    const std::string_view variable(*entry);
    // Each prefix includes '=', so only those exact names are dropped; for example "DISPLAY_X=1"
    // is kept.
    const bool dropped = variable.starts_with("VELDMARK_ROOT=") || variable.starts_with("DISPLAY=") ||
                         variable.starts_with("WAYLAND_DISPLAY=") || variable.starts_with("QT_QPA_PLATFORM=");
    if (!dropped) environment.emplace_back(*entry);
  }
  environment.push_back("VELDMARK_ROOT=" + root.string());
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

std::vector<std::string> ProgramArguments(const fs::path& program,
                                          const std::vector<std::string>& arguments) {
  // argv[0] is the program path, and execve also uses it as the file to run.
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

}  // namespace

pid_t StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& workingDirectory, const fs::path& root,
                   const std::vector<std::string>& extraEnvironment) {
  // Everything the child needs is built before fork, since the child may only make
  // async-signal-safe calls.
  std::vector<std::string> argv = ProgramArguments(program, arguments),
                           environment = ProgramEnvironment(root, extraEnvironment);
  std::vector<char*> argvPointers = CStrings(argv), environmentPointers = CStrings(environment);
  const std::string folder = workingDirectory.string();
  // Opened with O_CLOEXEC: the original descriptor closes at exec, while the dup2 copies on stdout
  // and stderr stay open.
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    // Exit code 126 marks a failed chdir and 127 a failed exec, which the parent sees as the exit
    // code.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    _exit(127);
  }
  // The parent only closes its copy of /dev/null; it neither waits for nor reaps the child, which
  // the caller does with the pid.
  close(nothing);
  return pid;
}

RunResult RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                     const fs::path& workingDirectory, const fs::path& root,
                     const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> argv = ProgramArguments(program, arguments),
                           environment = ProgramEnvironment(root, extraEnvironment);
  std::vector<char*> argvPointers = CStrings(argv), environmentPointers = CStrings(environment);
  const std::string folder = workingDirectory.string();

  RunResult result;
  int out[2], err[2];
  // If a pipe cannot be made, no process starts and the result keeps exitCode -1.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec: the test program has threads.
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    _exit(127);
  }
  // The parent closes its write ends, otherwise read would never see end of file once the child
  // exits.
  close(out[1]);
  close(err[1]);
  pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  // Loops until both streams have ended; the 100 ms poll timeout lets the deadline be checked even
  // while the child writes nothing.
  for (int open = 2; open > 0;) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      result.timedOut = true;
      break;
    }
    // A timeout or a poll error both just retry until the deadline.
    if (poll(streams, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Streams that have ended are marked with fd -1, which poll ignores.
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(streams[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // End of file (0) or a read error ends that stream.
        close(streams[i].fd);
        streams[i].fd = -1;
        --open;
      }
    }
  }
  // After a timeout kill, streams can still be open here.
  for (const pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
  int status = 0;
  // A child killed by a signal, including a timed-out run, keeps exitCode -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\nb" gives {"a", "b"}, "a\r\n" gives {"a"}, and an empty text gives no lines; a lone '\n'
  // stays inside its line.
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line, std::size_t count) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Splits at no more than count - 1 semicolons, and the last field keeps the rest: "a;b;c" with
  // count 2 gives {"a", "b;c"}. Fewer semicolons give fewer fields.
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const std::size_t end = line.find(';', start);
    if (end == std::string::npos) break;
    fields.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

bool IsClockTime(const std::string& text) {
  // Checks only the HH:MM:SS shape, so "29:00:00" also matches.
  return std::regex_match(text, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
}

long long NowWallSeconds() {
  return text::WallSeconds(platform::DefaultClock().Now());
}

std::vector<HistoryRow> ReadHistory(const fs::path& file) {
  std::vector<HistoryRow> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The handle is closed even when the open fails, since sqlite3_open_v2 can return a handle
    // then too.
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << file;
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  // A failed prepare is reported and leaves statement null, so the loop below reads nothing.
  if (sqlite3_prepare_v2(db, "SELECT * FROM History ORDER BY rowid", -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
  }
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    HistoryRow row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const unsigned char* value = sqlite3_column_text(statement, column);
      // Columns are keyed by name, and SQL NULL becomes nullopt so it is not confused with an
      // empty text.
      row[sqlite3_column_name(statement, column)] =
          value == nullptr ? std::nullopt : std::optional<std::string>(reinterpret_cast<const char*>(value));
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string DescriptionOf(const std::array<std::string, 4>& dates) {
  // One date per key, in the order of the array.
  return "[Version]\r\nKESTO2=21072\r\n[Date]\r\nEUK2=" + dates[0] + "\r\nUNK2=" + dates[1] +
         "\r\nUKK2=" + dates[2] + "\r\nUSK2=" + dates[3] + "\r\n";
}

std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(prefix)) files.push_back(entry.path());
  // Sorted by path, so callers can index the results in a stable order.
  std::sort(files.begin(), files.end());
  return files;
}

std::string PdfText(const fs::path& pdf) {
  std::string text;
  // "-" sends the text to stdout for the pipe; the single quotes keep spaces in the path as one
  // argument. If popen fails, the text is empty.
  FILE* pipe = ::popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  ::pclose(pipe);
  return text;
}

FolderSnapshot FilesBelow(const fs::path& folder) {
  FolderSnapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Entries that are not regular files are recorded with size 0; keys are paths relative to the
    // folder.
    const std::uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
    files[fs::relative(entry.path(), folder).string()] = {size, entry.last_write_time()};
  }
  return files;
}

bool HeldByAnotherProcess(const fs::path& file) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  // Any failure of the non-blocking exclusive lock counts as held; a lock that was taken is
  // released by the close below, and a file that cannot be opened counts as not held.
  const bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
  close(descriptor);
  return held;
}

// The stored master data as the import leaves them, for "/b" and "/TIME".
void StoreRecord(const fs::path& folder, const std::string& name) {
  log::RunLog runLog;
  // The store is created first, so the table exists for the insert; the row sets only the second
  // column and a trailing 0.
  lists::CreateMasterStore(folder, runLog);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / lists::kMasterStoreFile).c_str(), &db), SQLITE_OK);
  const std::string insert = "INSERT INTO Stammdaten VALUES ('','" + name + "','','','',0)";
  EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace vmk::e2e
