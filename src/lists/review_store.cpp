/*
 * Records reviewers' decisions on matches between customers and listed entries, and keeps a
 * hash-chained log of every decision, withdrawal, re-opening and history row in the same SQLite
 * file. Each change opens its own connection and takes the write lock with BEGIN IMMEDIATE. It
 * then changes Entscheidung and appends one Protokoll row whose hash covers the previous row's
 * hash, so the change and its log row commit together or not at all. Each decision stores its
 * entry's fingerprint, a hash of the listed data; Review compares it with the current one and
 * re-opens decisions whose entry changed. VerifyChain recomputes the chain and compares logged
 * history rows with the history database.
 */
#include "lists/review_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "lists/sqlite_handles.h"
#include "lists/table_file.h"
#include "text/cp1252.h"
#include "text/sha256.h"

namespace vmk::lists {
namespace {

using screening::ListId;

// The primary key allows one decision per customer key, list and entry number; a new decision on
// the same three replaces the old row.
constexpr const char* kCreateDecisions =
    "CREATE TABLE IF NOT EXISTS Entscheidung (Kunde TEXT NOT NULL, KundenNr TEXT, Begriff1 TEXT, "
    "Begriff2 TEXT, Begriff3 TEXT, Begriff4 TEXT, Liste INTEGER NOT NULL, Nummer TEXT NOT NULL, Name TEXT, "
    "Fingerabdruck TEXT, Urteil INTEGER, Begruendung TEXT, Benutzer TEXT, Anmeldung TEXT, Zeit INTEGER, "
    "Wiedereroeffnet INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (Kunde, Liste, Nummer))";
constexpr const char* kCreateLog =
    "CREATE TABLE IF NOT EXISTS Protokoll (Nr INTEGER PRIMARY KEY, Zeit INTEGER, Art TEXT, Inhalt TEXT, "
    "Vorgaenger TEXT, Pruefsumme TEXT)";
// SelectDecision and Decisions select these columns in this order and ReadDecision takes them by
// position, so the three must change together.
constexpr const char* kDecisionColumns =
    "Kunde, KundenNr, Begriff1, Begriff2, Begriff3, Begriff4, Liste, Nummer, Name, Fingerabdruck, Urteil, "
    "Begruendung, Benutzer, Anmeldung, Zeit, Wiedereroeffnet";

// The kinds of log rows (Windows-1252).
const std::string& KindDecision() {
  // Function-local statics build each text once, on first use, in Windows-1252; VerifyChain
  // compares the Art column with these exact bytes.
  static const std::string kind = "Entscheidung";
  return kind;
}
const std::string& KindWithdrawal() {
  static const std::string kind = "Widerruf";
  return kind;
}
const std::string& KindReopening() {
  static const std::string kind = text::Win1252("Wiedereröffnung");
  return kind;
}
const std::string& KindHistory() {
  static const std::string kind = "Historie";
  return kind;
}

// What the first log row follows: a fixed text's hash, so that a log that lost its first rows shows.
const std::string& ChainStart() {
  static const std::string start = text::Sha256Hex(text::Win1252("Veldmark Prüfprotokoll"));
  return start;
}

Connection Open(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  Connection db(raw);
  // On failure an empty Connection is returned, which every caller tests before going on.
  if (rc != SQLITE_OK) return nullptr;
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  // A failed prepare leaves raw null, so the Statement is empty and callers test it instead of a
  // return code.
  sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  return Statement(raw);
}

void Bind(sqlite3_stmt* statement, int position, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as a CustomerKey result may
  // be bound.
  sqlite3_bind_text(statement, position, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}
void Bind(sqlite3_stmt* statement, int position, long long value) {
  sqlite3_bind_int64(statement, position, value);
}

// A value read as text, NULL as the empty text.
std::string Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The byte count is taken after the text, so bytes after an embedded NUL are kept.
  return text == nullptr
             ? ""
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction taken at its start, so that two processes never append to the log from the same
// last row; rolled back unless committed.
class WriteTransaction {
 public:
  // IMMEDIATE takes the write lock before the first read, so no other process can append between
  // AppendToLog's read of the last row and its insert. A lock still busy after the timeout leaves
  // begun_ false.
  explicit WriteTransaction(sqlite3* db) : db_(db), begun_(Exec(db, "BEGIN IMMEDIATE")) {}
  ~WriteTransaction() {
    // A caller that returns early after Begun leaves committed_ false, so its partial writes are
    // rolled back here.
    if (begun_ && !committed_) Exec(db_, "ROLLBACK");
  }
  WriteTransaction(const WriteTransaction&) = delete;
  WriteTransaction& operator=(const WriteTransaction&) = delete;

  bool Begun() const { return begun_; }
  bool Commit() {
    committed_ = begun_ && Exec(db_, "COMMIT");
    return committed_;
  }

 private:
  sqlite3* db_;
  bool begun_;
  bool committed_ = false;
};

// The canonical text of a row's content: every field as its length, ":" and its bytes, so no two
// different field lists give the same text.
void AddField(std::string& content, std::string_view field) {
  // Fields({"ab", "", "x"}) gives "2:ab0:1:x": each field is announced by its length, so a colon
  // or digit inside a field cannot shift the boundaries.
  content += std::to_string(field.size());
  content += ':';
  content += field;
}
std::string Fields(std::initializer_list<std::string_view> fields) {
  std::string content;
  for (std::string_view field : fields) AddField(content, field);
  return content;
}
// The fields of a canonical text; nothing when it is not one.
std::optional<std::vector<std::string>> SplitFields(std::string_view content) {
  std::vector<std::string> fields;
  // "2:ab0:1:x" splits as "ab", then "" (length 0), then "x". A leading colon or no colon at all
  // means there is no length to read.
  while (!content.empty()) {
    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(content.data(), content.data() + colon, length);
    // The length must be digits only and fit in what is left after the colon, so "5:ab" is refused
    // rather than read past its end.
    if (error != std::errc() || end != content.data() + colon || length > content.size() - colon - 1)
      return std::nullopt;
    fields.emplace_back(content.substr(colon + 1, length));
    content.remove_prefix(colon + 1 + length);
  }
  return fields;
}

std::string RowHash(const std::string& previous, const std::string& number, const std::string& time,
                    const std::string& kind, const std::string& content) {
  // Number and time enter as decimal text, which is what VerifyChain reads back from the integer
  // columns, so both sides hash the same bytes.
  return text::Sha256Hex(Fields({previous, number, time, kind, content}));
}

// Appends one row to the log inside the caller's write transaction.
bool AppendToLog(sqlite3* db, long long time, const std::string& kind, const std::string& content) {
  // An empty log starts at number 1 after ChainStart; otherwise the row follows the highest Nr and
  // chains to its checksum.
  long long number = 1;
  std::string previous = ChainStart();
  const Statement last = Prepare(db, "SELECT Nr, Pruefsumme FROM Protokoll ORDER BY Nr DESC LIMIT 1");
  if (!last) return false;
  const int step = sqlite3_step(last.get());
  if (step == SQLITE_ROW) {
    number = sqlite3_column_int64(last.get(), 0) + 1;
    previous = Text(last.get(), 1);
  } else if (step != SQLITE_DONE) {
    return false;
  }
  const std::string numberText = std::to_string(number), timeText = std::to_string(time);
  const Statement insert = Prepare(
      db, "INSERT INTO Protokoll (Nr, Zeit, Art, Inhalt, Vorgaenger, Pruefsumme) VALUES (?, ?, ?, ?, ?, ?)");
  if (!insert) return false;
  Bind(insert.get(), 1, number);
  Bind(insert.get(), 2, time);
  Bind(insert.get(), 3, kind);
  Bind(insert.get(), 4, content);
  Bind(insert.get(), 5, previous);
  Bind(insert.get(), 6, RowHash(previous, numberText, timeText, kind, content));
  // This runs inside the caller's WriteTransaction, so a failed insert here also leaves the
  // caller's change uncommitted.
  return sqlite3_step(insert.get()) == SQLITE_DONE;
}

bool EnsureTables(sqlite3* db) {
  // IF NOT EXISTS makes this repeatable on every write: an existing file keeps its tables and an
  // empty new file gets them.
  return Exec(db, kCreateDecisions) && Exec(db, kCreateLog);
}

// The file opened for a change that also makes it: created with its tables when missing.
Connection OpenCreating(const std::filesystem::path& file) {
  return Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::string ListText(ListId list) {
  // The list as the decimal of its index, the same number Entscheidung stores in Liste, for the
  // log texts.
  return std::to_string(screening::Index(list));
}

// Selects the decision on a customer and entry; the values start at column 0 in kDecisionColumns' order.
Statement SelectDecision(sqlite3* db, const std::string& key, ListId list, const std::string& number) {
  Statement select = Prepare(db, std::string("SELECT ") + kDecisionColumns +
                                     " FROM Entscheidung WHERE Kunde = ? AND Liste = ? AND Nummer = ?");
  if (!select) return nullptr;
  Bind(select.get(), 1, key);
  Bind(select.get(), 2, static_cast<long long>(screening::Index(list)));
  Bind(select.get(), 3, number);
  return select;
}

Decision ReadDecision(sqlite3_stmt* row) {
  Decision decision;
  decision.customer.id = Text(row, 1);
  for (int i = 0; i < 4; ++i) decision.customer.terms[static_cast<std::size_t>(i)] = Text(row, 2 + i);
  const long long list = sqlite3_column_int64(row, 6);
  // A Liste value outside 0 to 3 is read as EU, and any Urteil other than 1 reads as NoHit.
  decision.list = list >= 0 && list <= 3 ? static_cast<ListId>(list) : ListId::EU;
  decision.number = Text(row, 7);
  decision.name = Text(row, 8);
  decision.fingerprint = Text(row, 9);
  decision.verdict = sqlite3_column_int64(row, 10) == 1 ? Verdict::ConfirmedHit : Verdict::NoHit;
  decision.reason = Text(row, 11);
  decision.reviewer = {Text(row, 12), Text(row, 13)};
  decision.time = sqlite3_column_int64(row, 14);
  decision.reopened = sqlite3_column_int64(row, 15) != 0;
  return decision;
}

bool Contains(const std::string& upperSearch, const std::string& value) {
  return text::ToUpper1252(value).find(upperSearch) != std::string::npos;
}

// ---------------------------------------------------------------- fingerprints of listed entries

// Per list: the condition on the entry's number (the first of the numbers that is not empty, as the
// matched entries are named), and the names, addresses and dates of a row: the columns the searches
// read, and the dates the list gives (birth, listing, update, validity).
struct EntryColumns {
  const char* numberCondition;
  std::vector<const char*> columns;
};

EntryColumns ColumnsOf(ListId list) {
  switch (list) {
    case ListId::EU:
      return {"OfficialDocument = ?1",
              {"Name", "LastName", "FirstName", "MiddleName", "WholeName", "Address", "AddrOther", "RegDate",
               "BirthDate"}};
    case ListId::UN:
      // ?1 appears twice: an entry without a reference number is found by its DataId, with the
      // same bound number.
      return {"(ReferenceNumber = ?1 OR ((ReferenceNumber IS NULL OR ReferenceNumber = '') AND DataId = ?1))",
              {"FirstName", "SecondName", "Comments1", "Alias", "Address", "ListedOn", "LastUpdate",
               "BirthDate", "SortDate"}};
    case ListId::UK:
      return {"GroupID = ?1",
              {"Name6", "Name1", "Name2", "Name3", "Name4", "Name5", "Address1", "Address2", "Address3",
               "Address4", "Address5", "Address6", "BirthDate", "ListedOn", "LastUpdated"}};
    case ListId::US:
      return {"EntityNumber = ?1", {"Name", "AlternateName", "Address", "City", "EffectiveDate", "Expired"}};
  }
  return {"", {}};
}

}  // namespace

std::string VerdictText(Verdict verdict) {
  return verdict == Verdict::ConfirmedHit ? text::Win1252("Treffer bestätigt") : "kein Treffer";
}

std::string ReviewStateText(ReviewState state) {
  switch (state) {
    case ReviewState::Open:
      return "offen";
    case ReviewState::Reviewed:
      return text::Win1252("geprüft");
    case ReviewState::Changed:
      return text::Win1252("geändert");
  }
  return "";
}

std::string CustomerKey(const Customer& customer) {
  // A customer with an ID is keyed by it alone, so its decisions still match when its terms
  // change. Without an ID the four terms are joined: A, B, C, D give "Begriffe:A;B;C;D".
  if (!customer.id.empty()) return "ID:" + customer.id;
  const auto& t = customer.terms;
  return "Begriffe:" + t[0] + ";" + t[1] + ";" + t[2] + ";" + t[3];
}

std::string EntryFingerprint(screening::SanctionsDatabase& database, ListId list, const std::string& number) {
  // An empty fingerprint marks an entry that cannot be identified; Decide refuses to store a
  // decision with it.
  if (number.empty() || !database.IsOpen()) return "";
  const EntryColumns entry = ColumnsOf(list);
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < entry.columns.size(); ++i)
    sql += (i > 0 ? ", " : "") + std::string(entry.columns[i]);
  sql += " FROM " + screening::Schema(list).table + " WHERE " + entry.numberCondition;
  const Statement select = Prepare(database.Handle(), sql);
  if (!select) return "";
  Bind(select.get(), 1, number);
  std::vector<std::string> rows;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    std::string row;
    // Each value is framed as length:bytes, with NULL as empty, so every row text has one field
    // per selected column.
    for (int i = 0; i < sqlite3_column_count(select.get()); ++i) AddField(row, Text(select.get(), i));
    rows.push_back(std::move(row));
  }
  if (step != SQLITE_DONE || rows.empty()) return "";
  // Every row text is a fixed number of self-delimiting fields, so the sorted texts joined are one
  // unambiguous text whatever order the list stores its rows in.
  std::sort(rows.begin(), rows.end());
  std::string all;
  for (const std::string& row : rows) all += row;
  return text::Sha256Hex(all);
}

std::string LoginName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no suggested size, and then 16384 bytes are used.
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0')
    return found->pw_name;
  // When the password database has no name for the effective user, the environment is asked; the
  // result is empty when neither knows one.
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

ReviewStore::ReviewStore(std::filesystem::path file) : file_(std::move(file)) {}

bool ReviewStore::Create() const {
  const Connection db = OpenCreating(file_);
  if (!db) return false;
  WriteTransaction transaction(db.get());
  // True only when both tables exist and the transaction committed; an existing file only gets the
  // tables it lacks.
  return transaction.Begun() && EnsureTables(db.get()) && transaction.Commit();
}

bool ReviewStore::Decide(const Decision& decision) const {
  // A decision needs a reason with more than blanks.
  if (text::TrimBlanks(decision.reason).empty()) return false;
  // Without its number or the data it was listed with, an entry cannot be told from the others of its
  // list: a decision on it would stand for all of them.
  if (decision.number.empty() || decision.fingerprint.empty()) return false;
  const Connection db = OpenCreating(file_);
  if (!db) return false;
  WriteTransaction transaction(db.get());
  if (!transaction.Begun() || !EnsureTables(db.get())) return false;
  // Wiedereroeffnet is written as 0, so deciding again clears a re-opening.
  const Statement insert =
      Prepare(db.get(), std::string("INSERT OR REPLACE INTO Entscheidung (") + kDecisionColumns +
                            ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
  if (!insert) return false;
  const std::string key = CustomerKey(decision.customer);
  const auto& terms = decision.customer.terms;
  const long long verdict = decision.verdict == Verdict::ConfirmedHit ? 1 : 0;
  Bind(insert.get(), 1, key);
  Bind(insert.get(), 2, decision.customer.id);
  for (int i = 0; i < 4; ++i) Bind(insert.get(), 3 + i, terms[static_cast<std::size_t>(i)]);
  Bind(insert.get(), 7, static_cast<long long>(screening::Index(decision.list)));
  Bind(insert.get(), 8, decision.number);
  Bind(insert.get(), 9, decision.name);
  Bind(insert.get(), 10, decision.fingerprint);
  Bind(insert.get(), 11, verdict);
  Bind(insert.get(), 12, decision.reason);
  Bind(insert.get(), 13, decision.reviewer.name);
  Bind(insert.get(), 14, decision.reviewer.login);
  Bind(insert.get(), 15, decision.time);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) return false;
  // The log keeps the row's fields except two: the time, which becomes the log row's own Zeit, and
  // the re-opened flag, which is 0 here.
  const std::string content =
      Fields({key, decision.customer.id, terms[0], terms[1], terms[2], terms[3], ListText(decision.list),
              decision.number, decision.name, decision.fingerprint, std::to_string(verdict), decision.reason,
              decision.reviewer.name, decision.reviewer.login});
  // The commit comes only after the log row is in, so a decision is never stored without its log
  // row.
  return AppendToLog(db.get(), decision.time, KindDecision(), content) && transaction.Commit();
}

bool ReviewStore::Withdraw(const Customer& customer, ListId list, const std::string& number,
                           const Reviewer& reviewer, long long time) const {
  const Connection db = Open(file_, SQLITE_OPEN_READWRITE);
  if (!db) return false;
  WriteTransaction transaction(db.get());
  if (!transaction.Begun()) return false;
  const std::string key = CustomerKey(customer);
  const Statement remove =
      Prepare(db.get(), "DELETE FROM Entscheidung WHERE Kunde = ? AND Liste = ? AND Nummer = ?");
  if (!remove) return false;
  Bind(remove.get(), 1, key);
  Bind(remove.get(), 2, static_cast<long long>(screening::Index(list)));
  Bind(remove.get(), 3, number);
  // No deleted row means there was no such decision. The call returns false, logs nothing, and the
  // transaction rolls back in its destructor.
  if (sqlite3_step(remove.get()) != SQLITE_DONE || sqlite3_changes(db.get()) == 0) return false;
  return AppendToLog(db.get(), time, KindWithdrawal(),
                     Fields({key, ListText(list), number, reviewer.name, reviewer.login})) &&
         transaction.Commit();
}

EntryReview ReviewStore::Review(const Customer& customer, ListId list, const std::string& number,
                                const std::string& fingerprint, long long time) const {
  const Connection db = Open(file_, SQLITE_OPEN_READWRITE);
  if (!db) return {};
  const std::string key = CustomerKey(customer);
  const auto read = [&]() -> std::optional<Decision> {
    const Statement select = SelectDecision(db.get(), key, list, number);
    if (!select || sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
    return ReadDecision(select.get());
  };
  // A decision once re-opened stays so until it is made again, even should the list change back.
  const auto review = [&](const Decision& decision) -> EntryReview {
    const bool current = decision.fingerprint == fingerprint && !decision.reopened;
    return {current ? ReviewState::Reviewed : ReviewState::Changed, decision.verdict};
  };
  std::optional<Decision> decision = read();
  if (!decision) return {};
  // The fast path reads without the write lock, since an unchanged or already re-opened decision
  // needs no write.
  if (decision->reopened || decision->fingerprint == fingerprint) return review(*decision);

  // The listed data changed since the decision: re-opened and logged once. Looked at again under the
  // write lock, since another run may have re-opened or decided it meanwhile.
  WriteTransaction transaction(db.get());
  // When the write lock cannot be had, the result is still Changed because the fingerprint
  // differs, and the mark is left to a later review.
  if (!transaction.Begun()) return review(*decision);
  decision = read();
  if (!decision) return {};
  if (decision->reopened || decision->fingerprint == fingerprint) return review(*decision);
  const Statement mark = Prepare(
      db.get(), "UPDATE Entscheidung SET Wiedereroeffnet = 1 WHERE Kunde = ? AND Liste = ? AND Nummer = ?");
  if (mark) {
    Bind(mark.get(), 1, key);
    Bind(mark.get(), 2, static_cast<long long>(screening::Index(list)));
    Bind(mark.get(), 3, number);
    // The mark and its log row commit together; if either fails, the destructor rolls back and the
    // result is still Changed.
    if (sqlite3_step(mark.get()) == SQLITE_DONE &&
        AppendToLog(db.get(), time, KindReopening(),
                    Fields({key, ListText(list), number, decision->fingerprint, fingerprint})))
      transaction.Commit();
  }
  return {ReviewState::Changed, decision->verdict};
}

std::vector<Decision> ReviewStore::Decisions(const std::string& search) const {
  std::vector<Decision> decisions;
  const Connection db = Open(file_, SQLITE_OPEN_READONLY);
  if (!db) return decisions;
  const Statement select = Prepare(db.get(), std::string("SELECT ") + kDecisionColumns +
                                                 " FROM Entscheidung ORDER BY Zeit DESC, rowid DESC");
  if (!select) return decisions;
  // The search and each value are uppercased in Windows-1252, so matching ignores case; an empty
  // search keeps every decision, newest Zeit first.
  const std::string upper = text::ToUpper1252(search);
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    Decision decision = ReadDecision(select.get());
    const auto& t = decision.customer.terms;
    const bool wanted =
        upper.empty() ||
        std::any_of(t.begin(), t.end(), [&](const std::string& term) { return Contains(upper, term); }) ||
        Contains(upper, decision.customer.id) || Contains(upper, decision.number) ||
        Contains(upper, decision.name) || Contains(upper, decision.reason) ||
        Contains(upper, decision.reviewer.name) || Contains(upper, decision.reviewer.login);
    if (wanted) decisions.push_back(std::move(decision));
  }
  return decisions;
}

bool ReviewStore::LogHistoryRow(long long historyRow, const std::vector<std::string>& columns,
                                long long time) const {
  const Connection db = OpenCreating(file_);
  if (!db) return false;
  WriteTransaction transaction(db.get());
  if (!transaction.Begun() || !EnsureTables(db.get())) return false;
  // The first field is the history rowid and the rest are its columns, the form VerifyChain splits
  // and compares.
  std::string content = Fields({std::to_string(historyRow)});
  for (const std::string& column : columns) AddField(content, column);
  return AppendToLog(db.get(), time, KindHistory(), content) && transaction.Commit();
}

ChainCheck VerifyChain(const std::filesystem::path& reviewFile, const std::filesystem::path& historyFile) {
  ChainCheck check;
  std::error_code missing;
  if (!std::filesystem::exists(reviewFile, missing)) {
    // A review file that does not exist has no log and counts as intact; only a failing existence
    // check is an error.
    check.intact = !missing;
    if (missing) check.error = missing.message();
    return check;
  }
  const Connection db = Open(reviewFile, SQLITE_OPEN_READONLY);
  if (!db) {
    check.error = "cannot open " + reviewFile.string();
    return check;
  }
  const Statement rows =
      Prepare(db.get(), "SELECT Nr, Zeit, Art, Inhalt, Vorgaenger, Pruefsumme FROM Protokoll ORDER BY Nr");
  if (!rows) {
    check.error = sqlite3_errmsg(db.get());
    return check;
  }
  // The history is read only when a logged row names it; a history that cannot be read has no rows.
  const Connection history = Open(historyFile, SQLITE_OPEN_READONLY);
  // A missing or unreadable history leaves historyRow empty, and every logged history row then
  // reports as broken.
  const Statement historyRow =
      history ? Prepare(history.get(), "SELECT * FROM History WHERE rowid = ?") : nullptr;
  const auto historyColumns = [&](const std::string& rowid) -> std::optional<std::vector<std::string>> {
    if (!historyRow) return std::nullopt;
    // The statement is reused for each logged history row and must be reset before it is bound
    // again.
    sqlite3_reset(historyRow.get());
    Bind(historyRow.get(), 1, rowid);
    if (sqlite3_step(historyRow.get()) != SQLITE_ROW) return std::nullopt;
    std::vector<std::string> columns;
    for (int i = 0; i < sqlite3_column_count(historyRow.get()); ++i)
      columns.push_back(Text(historyRow.get(), i));
    return columns;
  };

  std::string previous = ChainStart();
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    ++check.rows;
    const std::string number = Text(rows.get(), 0), time = Text(rows.get(), 1), kind = Text(rows.get(), 2),
                      content = Text(rows.get(), 3), before = Text(rows.get(), 4), hash = Text(rows.get(), 5);
    // A row fails when it does not name the previous row's checksum or its own checksum does not
    // match its fields. A changed, removed or reordered row therefore breaks the chain from there
    // on.
    if (before != previous || RowHash(before, number, time, kind, content) != hash) {
      check.firstBroken = "Protokollzeile " + number;
      return check;
    }
    if (kind == KindHistory()) {
      // The row's content is the history row's rowid and its columns as they were written.
      const auto logged = SplitFields(content);
      if (!logged || logged->empty()) {
        check.firstBroken = "Protokollzeile " + number;
        return check;
      }
      const std::string& rowid = logged->front();
      const auto now = historyColumns(rowid);
      // The four-iterator equal also demands the same column count, so an added or dropped column
      // counts as a change.
      if (!now || !std::equal(now->begin(), now->end(), logged->begin() + 1, logged->end())) {
        check.firstBroken = "Historie Zeile " + rowid;
        return check;
      }
    }
    previous = hash;
  }
  // A read error ends the check with intact false and the error text, even when the rows so far
  // were sound.
  if (step != SQLITE_DONE) {
    check.error = sqlite3_errmsg(db.get());
    return check;
  }
  check.intact = true;
  return check;
}

}  // namespace vmk::lists
