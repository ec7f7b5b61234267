/*
 * Keeps the matched entries of a run in the master store file: MatchesOfRun collects them from the
 * working copy's ListMatch, SaveKeptMatches writes them as table LetzteTreffer in one transaction,
 * and ReadKeptMatches reads them back. Each set is a map keyed by customer key, list index and
 * entry number, so each customer's entry appears once.
 */
#include "lists/kept_matches.h"

#include <charconv>
#include <memory>

#include "lists/list_matches.h"
#include "lists/master_store.h"
#include "lists/review_store.h"
#include "lists/sqlite_handles.h"

namespace vmk::lists {
namespace {

Connection OpenStore(const std::filesystem::path& storeDirectory) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2((storeDirectory / kMasterStoreFile).c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // The handle is wrapped before the result is checked, so db owns whatever sqlite3_open_v2 handed
  // back, also after a failed open.
  Connection db(raw);
  if (opened != SQLITE_OK) return nullptr;
  // A store locked by another connection is waited on for kBusyTimeoutMs instead of failing at
  // once.
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return Statement(raw);
}

std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The length comes from sqlite3_column_bytes, so the text is not cut at an embedded zero byte; a
  // NULL column reads as "".
  return text == nullptr
             ? ""
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

void Bind(sqlite3_stmt* statement, int position, const std::string& value) {
  // SQLITE_TRANSIENT has sqlite copy the value, so the bound string need not outlive the call.
  sqlite3_bind_text(statement, position, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

KeptMatchKey KeyOf(const KeptMatch& match) {
  return {CustomerKey({match.id, match.terms}), screening::Index(match.list), match.number};
}

}  // namespace

KeptMatches MatchesOfRun(screening::SanctionsDatabase& database) {
  KeptMatches matches;
  ReadRecordMatches(database, [&](const RecordMatchList& record) {
    for (const MatchedEntry& entry : record.entries) {
      KeptMatch match{record.id,  record.terms, entry.list,   entry.number,
                      entry.name, entry.state,  entry.verdict};
      // A later match with the same key replaces the earlier one.
      matches[KeyOf(match)] = std::move(match);
    }
  });
  return matches;
}

bool SaveKeptMatches(const std::filesystem::path& storeDirectory, const KeptMatches& matches) {
  const Connection db = OpenStore(storeDirectory);
  if (!db) return false;
  const auto run = [&](const char* sql) {
    return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  // BEGIN IMMEDIATE takes the write lock before anything is dropped, so the drop, the create and
  // the inserts are kept together or not at all.
  if (!run("BEGIN IMMEDIATE")) return false;
  bool saved = run("DROP TABLE IF EXISTS LetzteTreffer") &&
               run("CREATE TABLE LetzteTreffer (ID TEXT, Such1 TEXT, Such2 TEXT, Such3 TEXT, Such4 TEXT, "
                   "List INTEGER, Number TEXT, Name TEXT, State TEXT, Verdict TEXT)");
  // Declared after db, so the statement is finalized before the connection closes.
  const Statement insert = Prepare(db.get(), "INSERT INTO LetzteTreffer VALUES (?,?,?,?,?,?,?,?,?,?)");
  saved = saved && insert != nullptr;
  // The loop stops at the first failed insert, and the whole transaction is then rolled back.
  for (auto it = matches.begin(); saved && it != matches.end(); ++it) {
    const KeptMatch& match = it->second;
    sqlite3_reset(insert.get());
    Bind(insert.get(), 1, match.id);
    for (int i = 0; i < 4; ++i) Bind(insert.get(), 2 + i, match.terms[static_cast<std::size_t>(i)]);
    sqlite3_bind_int(insert.get(), 6, screening::Index(match.list));
    Bind(insert.get(), 7, match.number);
    Bind(insert.get(), 8, match.name);
    Bind(insert.get(), 9, match.state);
    Bind(insert.get(), 10, match.verdict);
    saved = sqlite3_step(insert.get()) == SQLITE_DONE;
  }
  // A failed COMMIT also returns false.
  return run(saved ? "COMMIT" : "ROLLBACK") && saved;
}

KeptMatches ReadKeptMatches(const std::filesystem::path& storeDirectory) {
  KeptMatches matches;
  const Connection db = OpenStore(storeDirectory);
  if (!db) return matches;
  // Without the table, or without the store, the result is empty; columns are read by position in
  // the order SaveKeptMatches created them.
  const Statement select = Prepare(db.get(), "SELECT * FROM LetzteTreffer");
  while (select && sqlite3_step(select.get()) == SQLITE_ROW) {
    KeptMatch match;
    match.id = Text(select.get(), 0);
    for (int i = 0; i < 4; ++i) match.terms[static_cast<std::size_t>(i)] = Text(select.get(), 1 + i);
    match.list = static_cast<screening::ListId>(sqlite3_column_int(select.get(), 5));
    match.number = Text(select.get(), 6);
    match.name = Text(select.get(), 7);
    match.state = Text(select.get(), 8);
    match.verdict = Text(select.get(), 9);
    matches[KeyOf(match)] = std::move(match);
  }
  return matches;
}

}  // namespace vmk::lists
