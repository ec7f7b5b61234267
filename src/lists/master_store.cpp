#include "lists/master_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "log/messages.h"

namespace vmk::lists {

namespace {

namespace fs = std::filesystem;

struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

bool HoldsStoreTable(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Stammdaten'", -1,
                         &statement, nullptr) != SQLITE_OK)
    return false;
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return found;
}

// The process's hold: a lock on the store's folder, so the store file itself can be replaced freely.
std::mutex holdMutex;
int holdCount = 0;
int holdDescriptor = -1;

}  // namespace

MasterStoreHold::MasterStoreHold(const fs::path& programDirectory, const std::function<void()>& waiting) {
  const std::lock_guard lock(holdMutex);
  if (holdCount++ > 0) return;
  holdDescriptor = ::open(programDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (holdDescriptor < 0) return;  // no folder, no store: the run reports that itself
  if (::flock(holdDescriptor, LOCK_EX | LOCK_NB) == 0) return;
  if (waiting) waiting();
  while (::flock(holdDescriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
}

MasterStoreHold::~MasterStoreHold() {
  const std::lock_guard lock(holdMutex);
  if (--holdCount > 0 || holdDescriptor < 0) return;
  ::close(holdDescriptor);
  holdDescriptor = -1;
}

bool CreateStoreFile(const fs::path& file, log::RunLog& runLog) {
  // Opening creates a missing file and never empties one another run made meanwhile; the look and the
  // creation in one write transaction let exactly one of the runs starting together create the table.
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) return false;
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  bool holds = HoldsStoreTable(raw);
  if (!holds)
    holds =
        log::ExecuteLogged(raw,
                           "CREATE TABLE Stammdaten (ID TEXT,Name1 TEXT,Name2 TEXT,Address1 TEXT,Address2 "
                           "TEXT,Datum LONG)",
                           0, runLog);
  return sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && holds;
}

void CreateMasterStore(const fs::path& programDirectory, log::RunLog& runLog) {
  CreateStoreFile(programDirectory / kMasterStoreFile, runLog);
}

MasterCount CountMasterRecords(const fs::path& programDirectory) {
  const fs::path file = programDirectory / kMasterStoreFile;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Connection db(raw);
  MasterCount result;
  if (opened != SQLITE_OK) {
    result.openFailed = true;
    result.error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
    return result;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);  // another run may be writing the store for a moment
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM Stammdaten", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    result.count = sqlite3_column_int64(statement, 0);
  } else {
    result.error = sqlite3_errmsg(raw);
  }
  sqlite3_finalize(statement);
  return result;
}

}  // namespace vmk::lists
