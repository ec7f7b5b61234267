/*
 * Opens or creates the SQLite file and checks sqlite_master for the named table inside one
 * immediate write transaction. The create statement runs only when the table is absent. Runs that
 * start together queue on the write lock, waiting up to kBusyTimeoutMs.
 */
#include "lists/table_file.h"

#include <sqlite3.h>

#include <memory>

#include "log/messages.h"

namespace vmk::lists {
namespace {

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

bool HoldsTable(sqlite3* db, const std::string& table) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &statement,
                         nullptr) != SQLITE_OK)
    return false;
  sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return found;
}

}  // namespace

bool CreateTableOnce(const std::filesystem::path& file, const std::string& table,
                     const std::string& createStatement, log::RunLog& runLog) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle is owned even when opening fails, because SQLite may hand back a connection on
  // error that still needs closing.
  const std::unique_ptr<sqlite3, Closer> db(raw);
  if (rc != SQLITE_OK) return false;
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // IMMEDIATE takes the write lock before the look, so no second run can see "absent" while
  // another is creating.
  if (sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const bool holds = HoldsTable(raw, table) || log::ExecuteLogged(raw, createStatement, 0, runLog);
  return sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && holds;
}

}  // namespace vmk::lists
