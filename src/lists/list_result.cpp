/*
 * Keeps the ListResult table of a search run in the working copy, and reads or empties the master
 * records of KSD.adb that the run screens. Rows are written as statement texts through the working
 * copy's Query, usually inside one ListResultTransaction, and read back as ListResultEntry values:
 * the first four columns are the terms and the last four the hit counts. The master store is
 * opened anew for each read or delete, read-write and without being created.
 */
#include "lists/list_result.h"

#include <charconv>
#include <memory>

#include "lists/master_store.h"
#include "lists/sqlite_handles.h"
#include "text/sql_text.h"

namespace vmk::lists {

namespace {

namespace fs = std::filesystem;

// Text that does not start with a digit, such as an empty or NULL column, leaves the value at 0;
// "12abc" gives 12.
int Number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

Connection OpenMasterStore(const fs::path& programDirectory) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2((programDirectory / kMasterStoreFile).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Connection db(raw);
  // Only a connection that opened gets the busy timeout, so a run that meets another writer of the
  // store waits up to kBusyTimeoutMs instead of failing at once.
  if (opened == SQLITE_OK) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

}  // namespace

bool CreateListResultTable(screening::SanctionsDatabase& database) {
  database.Query("PRAGMA synchronous = OFF", [](const screening::Row&) {});
  // Its result is ignored, so a table that does not exist yet does not stop the creation below.
  database.Query("DROP TABLE ListResult", [](const screening::Row&) {});
  return database.Query(
      "CREATE TABLE ListResult (Such1 TEXT, Such2 TEXT, Such3 TEXT, Such4 TEXT, Treff1 INT(5), Treff2 "
      "INT(5), "
      "Treff3 INT(5), Treff4 INT(5))",
      [](const screening::Row&) {});
}

bool InsertListResult(screening::SanctionsDatabase& database, const ListResultEntry& entry) {
  std::string statement = "INSERT INTO ListResult VALUES ('";
  // Terms are escaped and quoted, hit counts written bare: terms A, B, C, D with hits 1, 0, 0, 2
  // give VALUES ('A','B','C','D',1,0,0,2).
  for (std::size_t i = 0; i < 4; ++i)
    statement += (i > 0 ? "','" : "") + text::EscapeSqlValue(entry.terms[i]);
  statement += "',";
  for (std::size_t i = 0; i < 4; ++i) statement += (i > 0 ? "," : "") + std::to_string(entry.hits[i]);
  statement += ")";
  return database.Query(statement, [](const screening::Row&) {});
}

std::int64_t LastInsertedRow(screening::SanctionsDatabase& database) {
  return sqlite3_last_insert_rowid(database.Handle());
}

ListResultTransaction::ListResultTransaction(screening::SanctionsDatabase& database) : database_(database) {
  // The destructor commits only a BEGIN that succeeded; otherwise each insert runs in its own
  // autocommit.
  begun_ = database_.Query("BEGIN", [](const screening::Row&) {});
}

ListResultTransaction::~ListResultTransaction() {
  if (begun_) database_.Query("COMMIT", [](const screening::Row&) {});
}

bool ReadListResults(screening::SanctionsDatabase& database, bool hitsOnly,
                     const std::function<void(const ListResultEntry&)>& visit) {
  const char* statement =
      hitsOnly ? "SELECT * FROM ListResult WHERE Treff1>0 OR Treff2 > 0 OR Treff3>0 OR Treff4>0"
               : "SELECT * FROM ListResult";
  return database.Query(statement, [&](const screening::Row& row) {
    ListResultEntry entry;
    for (std::size_t i = 0; i < 4 && i < row.size(); ++i) entry.terms[i] = row[i];
    // Columns 4 to 7 hold the counts; a row shorter than eight columns keeps the default 0 for the
    // rest.
    for (std::size_t i = 0; i < 4 && i + 4 < row.size(); ++i) entry.hits[i] = Number(row[i + 4]);
    visit(entry);
  });
}

bool ReadMasterRecords(
    const fs::path& programDirectory,
    const std::function<bool(const std::string&, const std::array<std::string, 4>&)>& visit,
    std::string& error) {
  Connection db = OpenMasterStore(programDirectory);
  sqlite3_stmt* statement = nullptr;
  if (!db || sqlite3_prepare_v2(db.get(), "SELECT * From Stammdaten", -1, &statement, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db.get()) : "out of memory";
    return false;
  }
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    std::array<std::string, 4> terms;
    for (int i = 0; i < 4; ++i) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i + 1));
      if (value != nullptr)
        terms[static_cast<std::size_t>(i)].assign(
            value, static_cast<std::size_t>(sqlite3_column_bytes(statement, i + 1)));
    }
    // A NULL ID is passed as empty text. A visitor returning false ends the loop as if all rows
    // were read, so the call still returns true.
    if (!visit(id == nullptr ? "" : id, terms)) {
      step = SQLITE_DONE;
      break;
    }
  }
  const bool done = step == SQLITE_DONE;
  if (!done) error = sqlite3_errmsg(db.get());
  sqlite3_finalize(statement);
  return done;
}

bool EmptyMasterStore(const fs::path& programDirectory) {
  Connection db = OpenMasterStore(programDirectory);
  return db && sqlite3_exec(db.get(), "DELETE FROM Stammdaten", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace vmk::lists
