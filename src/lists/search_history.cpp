#include "lists/search_history.h"

#include <memory>
#include <optional>
#include <vector>

#include "lists/review_store.h"
#include "lists/sqlite_handles.h"
#include "lists/table_file.h"
#include "platform/path_text.h"
#include "text/cp1252.h"
#include "text/date_mask.h"
#include "text/sql_text.h"
#include "text/ui_texts.h"

namespace vmk::lists {
namespace {

constexpr const char* kColumns =
    "Datum LONG, Suche1 TEXT, Suche2 TEXT, Suche3 TEXT, Suche4 TEXT, Treffer1 CHAR(5), Treffer2 CHAR(5), "
    "Treffer3 CHAR(5), Treffer4 CHAR(5), Listendatum1 TEXT, Listendatum2 TEXT, Listendatum3 TEXT, "
    "Listendatum4 TEXT, PDFLink TEXT";

// The statement head, then every value as a string literal joined by "','".
std::string InsertStatement(const char* head, const std::vector<std::string>& values) {
  std::string statement = head;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) statement += "','";
    statement += text::EscapeSqlValue(values[i]);
  }
  return statement + "')";
}

// The row as the history holds it, every column read as text (NULL as the empty text); nothing when it
// cannot be read.
std::optional<std::vector<std::string>> StoredRow(sqlite3* db, long long rowid) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM History WHERE rowid = ?", -1, &raw, nullptr);
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  if (raw == nullptr) return std::nullopt;
  sqlite3_bind_int64(raw, 1, rowid);
  if (sqlite3_step(raw) != SQLITE_ROW) return std::nullopt;
  std::vector<std::string> columns;
  for (int i = 0; i < sqlite3_column_count(raw); ++i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, i));
    columns.emplace_back(
        text == nullptr ? "" : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(raw, i))));
  }
  return columns;
}

// Every history row is also a row of the review log beside it, so that a row changed or deleted later
// shows in the log's check.
HistoryResult LogRow(const std::filesystem::path& file, long long rowid,
                     const std::optional<std::vector<std::string>>& columns, long long time) {
  const ReviewStore store(file.parent_path() / kReviewFile);
  if (columns && store.LogHistoryRow(rowid, *columns, time)) return {};
  return {HistoryResult::Stage::LogFailed,
          text::Win1252("Prüfprotokoll nicht fortgeschrieben: ") + platform::PathForDisplay(store.File())};
}

// Older files lack the table; the History table itself stays as the viewers know it.
constexpr const char* kCreateMethodTable =
    "CREATE TABLE IF NOT EXISTS Suchverfahren (HistoryRow INTEGER, Phonetik TEXT, Verfahren TEXT)";

// The search method of the History row just written, beside it; the database's error text when it could
// not be stored, else the empty text.
std::string WriteSearchMethod(sqlite3* db, long long rowid, int mode, int similarityThreshold) {
  const std::string statement =
      std::string(kCreateMethodTable) + "; " +
      InsertStatement(
          "INSERT INTO Suchverfahren (HistoryRow,Phonetik,Verfahren) VALUES ('",
          {std::to_string(rowid), std::to_string(mode), SearchMethodName(mode, similarityThreshold)});
  char* error = nullptr;
  if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return "";
  std::string text = error != nullptr ? error : sqlite3_errmsg(db);
  sqlite3_free(error);
  return text;
}

// A search method that could not be stored fails the insert, but the History row it belongs to stays
// and is logged like every other.
HistoryResult Execute(const std::filesystem::path& file, const std::string& statement, int mode,
                      int similarityThreshold, long long time) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  Connection db(raw);
  if (rc != SQLITE_OK) {
    return {HistoryResult::Stage::OpenFailed, raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  char* error = nullptr;
  if (sqlite3_exec(raw, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    HistoryResult result{HistoryResult::Stage::InsertFailed, error != nullptr ? error : sqlite3_errmsg(raw)};
    sqlite3_free(error);
    return result;
  }
  const long long rowid = sqlite3_last_insert_rowid(raw);
  const std::string methodError = WriteSearchMethod(raw, rowid, mode, similarityThreshold);
  const auto columns = StoredRow(raw, rowid);
  db.reset();
  const HistoryResult logged = LogRow(file, rowid, columns, time);
  if (!methodError.empty()) return {HistoryResult::Stage::InsertFailed, methodError};
  return logged;
}

}  // namespace

std::string SearchMethodName(int mode, int similarityThreshold) {
  using text::Ui;
  switch (mode) {
    case screening::kSdx:
      return text::UiText(Ui::ModeSoundex);
    case screening::kDoubleMetaphone:
      return text::UiText(Ui::ModeDoubleMetaphone);
    case screening::kAllPhonetics:
      return text::UiText(Ui::ModeAllPhonetics);
    case screening::kSimilarity:
      return text::SimilarityModeText(similarityThreshold);
    default:
      return text::UiText(Ui::ModePlainText);
  }
}

void CreateHistoryDatabase(const std::filesystem::path& file, log::RunLog& runLog) {
  CreateTableOnce(file, "History", std::string("CREATE TABLE History (") + kColumns + ")", runLog);
}

HistoryResult RecordSingleSearch(const std::filesystem::path& file, const SingleSearchRecord& record,
                                 const platform::Clock& clock) {
  const long long now = text::WallSeconds(clock.Now());
  std::vector<std::string> values = {std::to_string(now)};
  values.insert(values.end(), record.terms.begin(), record.terms.end());
  for (int hits : record.hitCounts) values.push_back(std::to_string(hits));
  values.insert(values.end(), record.listDates.begin(), record.listDates.end());
  values.push_back(record.pdfPath);
  return Execute(file,
                 InsertStatement("INSERT INTO History (Datum,Suche1,Suche2,Suche3,Suche4,Treffer1,Treffer2,"
                                 "Treffer3,Treffer4,Listendatum1,Listendatum2,Listendatum3,Listendatum4,"
                                 "PDFLink) VALUES ('",
                                 values),
                 record.mode, record.similarityThreshold, now);
}

HistoryResult RecordListSearch(const std::filesystem::path& file, const std::string& pdfPath,
                               const std::string& listSearchText, int mode, int similarityThreshold,
                               const platform::Clock& clock) {
  const long long now = text::WallSeconds(clock.Now());
  return Execute(file,
                 InsertStatement("INSERT INTO History (Datum,Suche1,PDFLink) VALUES ('",
                                 {std::to_string(now), listSearchText, pdfPath}),
                 mode, similarityThreshold, now);
}

}  // namespace vmk::lists
