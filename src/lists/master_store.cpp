/*
 * Creates the master store, counts its records and serialises list runs across processes with an
 * advisory flock on the program folder. The lock lives in file-static state shared by all
 * MasterStoreHold objects of the process. The first hold opens and locks the folder, later ones
 * only count, and the last release closes the descriptor, which frees the lock.
 */
#include "lists/master_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "lists/table_file.h"

namespace vmk::lists {

namespace {

namespace fs = std::filesystem;

struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

// The process's hold: a lock on the store's folder, so the store file itself can be replaced freely.
std::mutex holdMutex;
int holdCount = 0;
int holdDescriptor = -1;

}  // namespace

MasterStoreHold::MasterStoreHold(const fs::path& programDirectory, const std::function<void()>& waiting) {
  const std::lock_guard lock(holdMutex);
  // A nested hold only raises the count and reuses the descriptor as it stands, whether it was
  // locked or failed to open.
  if (holdCount++ > 0) return;
  holdDescriptor = ::open(programDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (holdDescriptor < 0) return;  // no folder, no store: the run reports that itself
  // A free lock is taken at once without calling waiting. Otherwise waiting is told once, and the
  // blocking flock is retried after each interrupting signal.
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
  return CreateTableOnce(file, "Stammdaten",
                         "CREATE TABLE Stammdaten (ID TEXT,Name1 TEXT,Name2 TEXT,Address1 TEXT,Address2 TEXT,"
                         "Datum LONG)",
                         runLog);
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
  // count stays unset when the table is missing or unreadable while openFailed stays false, so
  // callers can tell a bad store from one that could not be opened.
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
