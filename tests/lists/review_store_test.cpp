// The review store: decisions on matched entries per customer, how an entry stands when its listed data
// changed, the fingerprints of listed entries, and the hash-chained log with its check.
#include "lists/review_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/process_runs.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::lists {
namespace {

namespace fs = std::filesystem;
using screening::ListId;
using testing::Entry;
using testing::TempDir;
using text::Win1252;

// Runs statements on a database file as someone with the sqlite3 program would.
void Sql(const fs::path& file, const std::string& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // sqlite3_exec runs every statement in the text in turn.
  const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  // The check comes after close so that a failed statement does not leave the database open; the
  // message carries SQLite's error.
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The kinds of the log rows in their order.
std::vector<std::string> LogKinds(const fs::path& file) {
  std::vector<std::string> kinds;
  sqlite3* db = nullptr;
  // A read-only open does not create a missing file; the prepare then fails and the list stays
  // empty.
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  // Nr orders the log rows in the order they were appended.
  if (sqlite3_prepare_v2(db, "SELECT Art FROM Protokoll ORDER BY Nr", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW)
      kinds.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return kinds;
}

// kFirm has an ID and is keyed by it, while kPerson has none and is keyed by its four terms.
const Customer kFirm{"K-1001", {"Dragunov Handel", "", "Hafenstrasse 5", ""}};
const Customer kPerson{"", {"Viktor", "Dragunov", "", ""}};
// Both reviewers share a name and differ only by login.
const Reviewer kAnna{"Muster GmbH", "anna"};
const Reviewer kBernd{"Muster GmbH", "bernd"};

// The fingerprint is "fp-" plus the number, so a test passes another fingerprint to Review to
// stand for changed listed data.
Decision MakeDecision(const Customer& customer, ListId list, const std::string& number, Verdict verdict,
                      const std::string& reason, const Reviewer& reviewer = kAnna, long long time = 1000) {
  Decision decision;
  decision.customer = customer;
  decision.list = list;
  decision.number = number;
  decision.name = "Viktor Dragunov";
  decision.fingerprint = "fp-" + number;
  decision.verdict = verdict;
  decision.reason = reason;
  decision.reviewer = reviewer;
  decision.time = time;
  return decision;
}

// Constructing store_ does not create its file, as the first test checks.
class ReviewStoreTest : public ::testing::Test {
 protected:
  TempDir dir_;
  fs::path file_ = dir_ / kReviewFile;
  ReviewStore store_{file_};
};

// The texts are compared as Windows-1252 bytes. The key is "ID:" plus the ID when one is set,
// otherwise "Begriffe:" plus the four terms joined by ";".
TEST(ReviewTexts, WindowsTextsAndCustomerKeys) {
  EXPECT_EQ(VerdictText(Verdict::NoHit), "kein Treffer");
  EXPECT_EQ(VerdictText(Verdict::ConfirmedHit), Win1252("Treffer bestätigt"));
  EXPECT_EQ(ReviewStateText(ReviewState::Open), "offen");
  EXPECT_EQ(ReviewStateText(ReviewState::Reviewed), Win1252("geprüft"));
  EXPECT_EQ(ReviewStateText(ReviewState::Changed), Win1252("geändert"));
  EXPECT_EQ(CustomerKey(kFirm), "ID:K-1001");
  EXPECT_EQ(CustomerKey(kPerson), "Begriffe:Viktor;Dragunov;;");
}

TEST_F(ReviewStoreTest, ADecisionIsKeptReplacedAndWithdrawn) {
  EXPECT_TRUE(store_.Decisions().empty()) << "no file yet";
  EXPECT_FALSE(fs::exists(file_));
  ASSERT_TRUE(
      store_.Decide(MakeDecision(kFirm, ListId::EU, "EU.1", Verdict::NoHit, "Geburtsdatum weicht ab")));
  ASSERT_TRUE(
      store_.Decide(MakeDecision(kPerson, ListId::EU, "EU.1", Verdict::ConfirmedHit, "Passnummer gleich")));

  // The same entry decided for two customers gives two decisions. At equal times the later
  // decision comes first, so kFirm's, made first, is at index 1.
  std::vector<Decision> decisions = store_.Decisions();
  ASSERT_EQ(decisions.size(), 2u) << "one decision per customer and entry";
  const Decision& stored = decisions[1];
  EXPECT_EQ(stored.customer.id, "K-1001");
  EXPECT_EQ(stored.customer.terms, kFirm.terms);
  EXPECT_EQ(stored.list, ListId::EU);
  EXPECT_EQ(stored.number, "EU.1");
  EXPECT_EQ(stored.name, "Viktor Dragunov");
  EXPECT_EQ(stored.fingerprint, "fp-EU.1");
  EXPECT_EQ(stored.verdict, Verdict::NoHit);
  EXPECT_EQ(stored.reason, "Geburtsdatum weicht ab");
  EXPECT_EQ(stored.reviewer.name, "Muster GmbH");
  EXPECT_EQ(stored.reviewer.login, "anna");
  EXPECT_EQ(stored.time, 1000);
  EXPECT_FALSE(stored.reopened);

  // The same customer and entry decided again: the newer decision replaces the older one.
  ASSERT_TRUE(store_.Decide(
      MakeDecision(kFirm, ListId::EU, "EU.1", Verdict::ConfirmedHit, "Adresse bestätigt", kBernd, 2000)));
  decisions = store_.Decisions();
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_EQ(decisions[0].customer.id, "K-1001") << "newest first";
  EXPECT_EQ(decisions[0].verdict, Verdict::ConfirmedHit);
  EXPECT_EQ(decisions[0].reviewer.login, "bernd");

  // The same number in another list is another entry.
  EXPECT_FALSE(store_.Withdraw(kFirm, ListId::UN, "EU.1", kAnna, 3000));
  EXPECT_TRUE(store_.Withdraw(kFirm, ListId::EU, "EU.1", kAnna, 3000));
  EXPECT_FALSE(store_.Withdraw(kFirm, ListId::EU, "EU.1", kAnna, 3001)) << "nothing left to withdraw";
  decisions = store_.Decisions();
  ASSERT_EQ(decisions.size(), 1u);
  EXPECT_EQ(decisions[0].customer.id, "");
  // The log keeps all three decisions, including the replaced one, followed by the withdrawal.
  EXPECT_EQ(LogKinds(file_),
            (std::vector<std::string>{"Entscheidung", "Entscheidung", "Entscheidung", "Widerruf"}));
}

// A reason that is empty or only blanks is refused, and nothing is stored or logged.
TEST_F(ReviewStoreTest, ADecisionWithoutReasonIsRefused) {
  for (const char* reason : {"", "   "}) {
    SCOPED_TRACE(std::string("reason \"") + reason + "\"");
    EXPECT_FALSE(store_.Decide(MakeDecision(kFirm, ListId::UK, "RUS0001", Verdict::NoHit, reason)));
  }
  EXPECT_TRUE(store_.Decisions().empty());
  EXPECT_TRUE(LogKinds(file_).empty());
}

TEST_F(ReviewStoreTest, AnEntryChangedSinceItsDecisionIsReopenedAndLoggedOnce) {
  // Review works without a file and reports Open.
  EXPECT_EQ(store_.Review(kFirm, ListId::US, "36", "fp-36", 10).state, ReviewState::Open) << "no file yet";
  ASSERT_TRUE(store_.Create());
  const EntryReview open = store_.Review(kFirm, ListId::US, "36", "fp-36", 10);
  EXPECT_EQ(open.state, ReviewState::Open);
  EXPECT_FALSE(open.verdict.has_value());

  ASSERT_TRUE(store_.Decide(MakeDecision(kFirm, ListId::US, "36", Verdict::NoHit, "andere Firma")));
  struct Step {
    const char* what;
    std::string fingerprint;
    ReviewState state;
  };
  // Once the fingerprint differs, the state stays Changed, even when the fingerprint later returns
  // to the decided one; only a new decision makes it current again.
  const Step steps[] = {
      {"as decided", "fp-36", ReviewState::Reviewed},
      {"listed data changed", "fp-36-neu", ReviewState::Changed},
      {"looked at again", "fp-36-neu", ReviewState::Changed},
      {"changed back: still to be decided again", "fp-36", ReviewState::Changed},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const EntryReview review = store_.Review(kFirm, ListId::US, "36", step.fingerprint, 20);
    EXPECT_EQ(review.state, step.state);
    EXPECT_EQ(review.verdict, Verdict::NoHit) << "the decision in force is told also when changed";
  }
  // The stored decision carries the reopened flag.
  EXPECT_TRUE(store_.Decisions()[0].reopened);
  // kPerson has no decision for this entry, so it is Open.
  EXPECT_EQ(store_.Review(kPerson, ListId::US, "36", "fp-36", 20).state, ReviewState::Open)
      << "another customer's entry";

  // Decided again on the changed data: current once more.
  Decision again = MakeDecision(kFirm, ListId::US, "36", Verdict::ConfirmedHit, "neu geprüft");
  again.fingerprint = "fp-36-neu";
  // Deciding with the new fingerprint clears reopened and makes the state Reviewed again.
  ASSERT_TRUE(store_.Decide(again));
  EXPECT_EQ(store_.Review(kFirm, ListId::US, "36", "fp-36-neu", 30).state, ReviewState::Reviewed);
  EXPECT_FALSE(store_.Decisions()[0].reopened);
  // The re-opening is logged once, although three reviews saw the entry as Changed.
  EXPECT_EQ(LogKinds(file_),
            (std::vector<std::string>{"Entscheidung", Win1252("Wiedereröffnung"), "Entscheidung"}));
}

// The search covers customer ID, terms, entry number, entry name, reason, login and reviewer name.
// It ignores case, including umlauts in Windows-1252, and treats "%" and "_" as plain characters.
// Results are newest first: the firm at time 200 comes before Müller at time 100.
TEST_F(ReviewStoreTest, DecisionsAreFoundByAnyOfTheirTextsWithoutRegardToCase) {
  Decision muller = MakeDecision({"K-7", {Win1252("Jürgen Müller"), "", "", ""}}, ListId::UN, "QDi.001",
                                 Verdict::NoHit, "Geburtsjahr 1961 statt 1975", kAnna, 100);
  muller.name = "ERIC BADEGE";
  Decision firm = MakeDecision(kFirm, ListId::UK, "RUS0001", Verdict::ConfirmedHit, "Adresse und Name gleich",
                               kBernd, 200);
  firm.name = "WINTERBOURNE 50% Holding";
  ASSERT_TRUE(store_.Decide(muller));
  ASSERT_TRUE(store_.Decide(firm));
  struct Case {
    std::string search;
    std::vector<std::string> numbers;
  };
  const Case cases[] = {
      {"", {"RUS0001", "QDi.001"}},
      {"k-7", {"QDi.001"}},                     // customer number
      {Win1252("MÜLLER"), {"QDi.001"}},         // a term, umlaut in the other case
      {"qdi.0", {"QDi.001"}},                   // entry number
      {"winterbourne", {"RUS0001"}},            // entry name
      {"1961", {"QDi.001"}},                    // reason
      {"BERND", {"RUS0001"}},                   // login
      {"muster gmbh", {"RUS0001", "QDi.001"}},  // reviewer's name
      {"50%", {"RUS0001"}},                     // no SQL pattern: "%" is a character
      {"%", {"RUS0001"}},
      {"_", {}},
      {"Dragunov Handel;", {}},  // the key's separators are no text of the decision
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::Cp1252ToUtf8(c.search));
    std::vector<std::string> found;
    for (const Decision& decision : store_.Decisions(c.search)) found.push_back(decision.number);
    EXPECT_EQ(found, c.numbers);
  }
}

// Two clerks on one installation: each decision keeps its own reviewer, and both see both at once.
TEST_F(ReviewStoreTest, TwoUsersOnOneFileKeepTheirOwnReviewer) {
  // Two store objects on one file each see both decisions, newest first.
  const ReviewStore anna(file_), bernd(file_);
  ASSERT_TRUE(
      anna.Decide(MakeDecision(kFirm, ListId::EU, "EU.1", Verdict::NoHit, "andere Person", kAnna, 1)));
  ASSERT_TRUE(
      bernd.Decide(MakeDecision(kPerson, ListId::EU, "EU.1", Verdict::ConfirmedHit, "gleich", kBernd, 2)));
  for (const ReviewStore* store : {&anna, &bernd}) {
    const std::vector<Decision> decisions = store->Decisions();
    ASSERT_EQ(decisions.size(), 2u);
    EXPECT_EQ(decisions[0].reviewer.login, "bernd");
    EXPECT_EQ(decisions[0].verdict, Verdict::ConfirmedHit);
    EXPECT_EQ(decisions[1].reviewer.login, "anna");
    EXPECT_EQ(decisions[1].verdict, Verdict::NoHit);
  }
  EXPECT_EQ(bernd.Review(kFirm, ListId::EU, "EU.1", "fp-EU.1", 3).state, ReviewState::Reviewed);
}

// Runs deciding at the same moment in separate processes append to one chain, never to two branches.
TEST_F(ReviewStoreTest, ProcessesDecidingTogetherKeepOneChain) {
  // Four processes make ten decisions each with distinct numbers, so there are 40 decisions and 40
  // log rows in one chain.
  constexpr int kRuns = 4, kEach = 10;
  ASSERT_TRUE(store_.Create());
  EXPECT_TRUE(testing::RunTogetherInProcesses(kRuns, [&](int run) {
    const ReviewStore store(file_);
    for (int i = 0; i < kEach; ++i) {
      const std::string number = std::to_string(run) + "-" + std::to_string(i);
      if (!store.Decide(MakeDecision(kFirm, ListId::US, number, Verdict::NoHit, "Lauf"))) return false;
    }
    return true;
  }));
  // The history file named here does not exist, but no history rows are logged, and the check
  // still finds the chain intact.
  const ChainCheck check = VerifyChain(file_, dir_ / "Historie.sqlite");
  EXPECT_TRUE(check.intact) << check.firstBroken << check.error;
  EXPECT_EQ(check.rows, kRuns * kEach);
  EXPECT_EQ(store_.Decisions().size(), static_cast<std::size_t>(kRuns * kEach));
}

// ---------------------------------------------------------------- the log's check

// A log of every kind of row: decisions, a replacement, a withdrawal, a re-opening and history rows,
// with the history they name.
class ChainTest : public ReviewStoreTest {
 protected:
  // SetUp builds seven log rows: 1 history, 2 to 4 decisions (4 replaces 2's entry), 5 withdrawal,
  // 6 re-opening and 7 history.
  void SetUp() override {
    Sql(history_,
        "CREATE TABLE History (Datum LONG, Suche1 TEXT, Suche2 TEXT, Suche3 TEXT, Suche4 TEXT, Treffer1 "
        "CHAR(5), Treffer2 CHAR(5), Treffer3 CHAR(5), Treffer4 CHAR(5), Listendatum1 TEXT, Listendatum2 "
        "TEXT, "
        "Listendatum3 TEXT, Listendatum4 TEXT, PDFLink TEXT)");
    LogHistory(
        "INSERT INTO History VALUES (1796979907, 'Dragunov', '', '', '', '1', '0', '0', '0', 'd1', 'd2', "
        "'d3', 'd4', '/save/a.pdf')",
        1796979907);
    ASSERT_TRUE(store_.Decide(MakeDecision(kFirm, ListId::EU, "EU.1", Verdict::NoHit, "a", kAnna, 10)));
    ASSERT_TRUE(store_.Decide(MakeDecision(kPerson, ListId::UN, "QDi.1", Verdict::NoHit, "b", kBernd, 11)));
    ASSERT_TRUE(
        store_.Decide(MakeDecision(kFirm, ListId::EU, "EU.1", Verdict::ConfirmedHit, "c", kBernd, 12)));
    ASSERT_TRUE(store_.Withdraw(kPerson, ListId::UN, "QDi.1", kAnna, 13));
    // "fp-neu" differs from the decided "fp-EU.1", so this Review logs the re-opening.
    ASSERT_EQ(store_.Review(kFirm, ListId::EU, "EU.1", "fp-neu", 14).state, ReviewState::Changed);
    // The second history row leaves most columns NULL and gets rowid 2.
    LogHistory("INSERT INTO History (Datum, Suche1, PDFLink) VALUES (1796979999, 'Listensuche', '')",
               1796979999);
    ASSERT_EQ(LogKinds(file_).size(), 7u);
  }

  // Inserts a history row and logs it, read back as stored, as the history does.
  void LogHistory(const std::string& insert, long long time) {
    Sql(history_, insert);
    sqlite3* db = nullptr;
    sqlite3_open(history_.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM History ORDER BY rowid DESC LIMIT 1", -1, &statement,
                       nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    std::vector<std::string> columns;
    // The loop starts at 1 to leave out the rowid column.
    for (int i = 1; i < sqlite3_column_count(statement); ++i) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      columns.emplace_back(value != nullptr ? value : "");
    }
    const long long rowid = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ASSERT_TRUE(store_.LogHistoryRow(rowid, columns, time));
  }

  ChainCheck Check() const { return VerifyChain(file_, history_); }

  fs::path history_ = dir_ / "Historie.sqlite";
};

TEST_F(ChainTest, AnUntouchedLogIsIntact) {
  const ChainCheck check = Check();
  EXPECT_TRUE(check.intact) << check.firstBroken << check.error;
  EXPECT_EQ(check.rows, 7);
  EXPECT_EQ(check.firstBroken, "");
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(LogKinds(file_),
            (std::vector<std::string>{"Historie", "Entscheidung", "Entscheidung", "Entscheidung", "Widerruf",
                                      Win1252("Wiedereröffnung"), "Historie"}));
}

// Each case changes fresh copies of the intact files. The check names the first row that no longer
// matches: "Protokollzeile N" for a log row, or "Historie Zeile R" with the history rowid. A
// deleted log row shows at the next row (deleting 3 names 4, deleting 1 names 2), and tampering
// leaves error empty.
TEST_F(ChainTest, TheFirstChangedRowIsNamed) {
  struct Case {
    const char* what;
    const char* file;  // "log" or "history"
    std::string statement;
    std::string named;
  };
  const Case cases[] = {
      {"a decision's content", "log", "UPDATE Protokoll SET Inhalt = replace(Inhalt, 'a', 'x') WHERE Nr = 2",
       "Protokollzeile 2"},
      {"a time", "log", "UPDATE Protokoll SET Zeit = Zeit + 1 WHERE Nr = 4", "Protokollzeile 4"},
      {"a kind", "log", "UPDATE Protokoll SET Art = 'Entscheidung' WHERE Nr = 5", "Protokollzeile 5"},
      {"a hash copied from another row", "log",
       "UPDATE Protokoll SET Pruefsumme = (SELECT Pruefsumme FROM Protokoll WHERE Nr = 2) WHERE Nr = 3",
       "Protokollzeile 3"},
      {"a row deleted: the next one no longer follows", "log", "DELETE FROM Protokoll WHERE Nr = 3",
       "Protokollzeile 4"},
      {"the first row deleted", "log", "DELETE FROM Protokoll WHERE Nr = 1", "Protokollzeile 2"},
      {"two rows changed: the first one counts", "log", "UPDATE Protokoll SET Zeit = 0 WHERE Nr IN (3, 6)",
       "Protokollzeile 3"},
      {"a history row changed", "history", "UPDATE History SET Treffer1 = 0 WHERE rowid = 1",
       "Historie Zeile 1"},
      {"a NULL of a history row filled", "history", "UPDATE History SET Suche2 = 'x' WHERE rowid = 2",
       "Historie Zeile 2"},
      {"a history row deleted", "history", "DELETE FROM History WHERE rowid = 2", "Historie Zeile 2"},
  };
  const fs::path logCopy = dir_ / "log.sqlite", historyCopy = dir_ / "history.sqlite";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::copy_file(file_, logCopy, fs::copy_options::overwrite_existing);
    fs::copy_file(history_, historyCopy, fs::copy_options::overwrite_existing);
    // The case's file field picks which copy the statement changes.
    Sql(std::string(c.file) == "log" ? logCopy : historyCopy, c.statement);
    const ChainCheck check = VerifyChain(logCopy, historyCopy);
    EXPECT_FALSE(check.intact);
    EXPECT_EQ(check.firstBroken, c.named);
    EXPECT_EQ(check.error, "");
  }
}

// With the history gone, the first log row that names a history row, rowid 1, is reported.
TEST_F(ChainTest, AHistoryGoneNamesItsFirstLoggedRow) {
  fs::remove(history_);
  EXPECT_EQ(Check().firstBroken, "Historie Zeile 1");
}

// Without a log file the check reports an intact log of zero rows and does not create the file.
TEST(ChainCheck, WithoutALogFileTheLogIsIntactAndEmpty) {
  TempDir dir;
  const ChainCheck check = VerifyChain(dir / kReviewFile, dir / "Historie.sqlite");
  EXPECT_TRUE(check.intact);
  EXPECT_EQ(check.rows, 0);
  EXPECT_FALSE(fs::exists(dir / kReviewFile)) << "the check writes nothing";
}

// A file that is not SQLite is an error, unlike tampering, which leaves error empty.
TEST(ChainCheck, AFileThatIsNoLogIsNotIntact) {
  TempDir dir;
  testing::WriteFile(dir / kReviewFile, "kein SQLite");
  const ChainCheck check = VerifyChain(dir / kReviewFile, dir / "Historie.sqlite");
  EXPECT_FALSE(check.intact);
  EXPECT_NE(check.error, "");
}

// ---------------------------------------------------------------- fingerprints of listed entries

std::string FingerprintOf(const fs::path& file, const std::vector<publish::ListEntry>& entries, ListId list,
                          const std::string& number) {
  // Each call rewrites the database with only these entries, then fingerprints one entry by list
  // and number.
  publish::SanctionsData data;
  data.entries = entries;
  EXPECT_EQ(publish::WriteSanctionsDatabase(file, data), "");
  screening::SanctionsDatabase database(file);
  return EntryFingerprint(database, list, number);
}

// The fingerprint is 64 characters long and ignores row order, columns outside names, addresses
// and dates (including phonetic-key columns), and other entries. It changes when an alias row is
// added or a date is set, and it is empty for an unknown number.
TEST(EntryFingerprint, FollowsTheNamesAddressesAndDatesOfEveryRowOfTheEntry) {
  struct Case {
    ListId list;
    std::string number;
    std::vector<publish::ListEntry> rows;  // of the entry; an entry of another number follows them
    publish::ListEntry otherEntry;
    std::string dateColumn;                  // a date the list gives
    std::vector<std::string> unusedColumns;  // neither name, address nor date, and a phonetic key
  };
  const Case cases[] = {
      {ListId::EU,
       "EU.9001.11",
       {Entry(ListId::EU, {{"OfficialDocument", "EU.9001.11"}, {"WholeName", "Viktor Dragunov"}}),
        Entry(ListId::EU, {{"OfficialDocument", "EU.9001.11"}, {"Address", "Hafenstrasse 5"}})},
       Entry(ListId::EU, {{"OfficialDocument", "EU.9002.27"}, {"WholeName", "Ivan Petrov"}}),
       "BirthDate",
       {"Remark", "SDXWholeName"}},
      {ListId::UN,
       "QDi.001",
       {Entry(ListId::UN, {{"DataId", "6908001"}, {"ReferenceNumber", "QDi.001"}, {"FirstName", "ERIC"}}),
        Entry(ListId::UN, {{"DataId", "6908001"}, {"ReferenceNumber", "QDi.001"}, {"Alias", "Badege"}})},
       Entry(ListId::UN, {{"DataId", "6908002"}, {"FirstName", "GASTON"}}),
       "ListedOn",
       {"Nationality", "DMFirstName"}},
      {ListId::UN,  // without a reference number the data id names the entry
       "6908002",
       {Entry(ListId::UN, {{"DataId", "6908002"}, {"FirstName", "GASTON"}}),
        Entry(ListId::UN, {{"DataId", "6908002"}, {"Address", "Goma"}})},
       Entry(ListId::UN, {{"DataId", "6908003"}, {"FirstName", "ANDERER"}}),
       "BirthDate",
       {"Version", "SDXFirstName"}},
      {ListId::UK,
       "RUS0001",
       {Entry(ListId::UK, {{"GroupID", "RUS0001"}, {"Name6", "WINTERBOURNE"}, {"Name1", "Alistair"}}),
        Entry(ListId::UK, {{"GroupID", "RUS0001"}, {"Name6", "WINTERBOURN"}, {"Address1", "1 High St"}})},
       Entry(ListId::UK, {{"GroupID", "RUS0002"}, {"Name6", "OTHER"}}),
       "LastUpdated",
       {"Regime", "DMName"}},
      {ListId::US,
       "36",
       {Entry(ListId::US, {{"EntityNumber", "36"}, {"Name", "AEROCARIBBEAN AIRLINES"}}),
        Entry(ListId::US, {{"EntityNumber", "36"}, {"AlternateName", "AERO-CARIBBEAN"}, {"City", "Havana"}})},
       Entry(ListId::US, {{"EntityNumber", "306"}, {"Name", "BANCO NACIONAL"}}),
       "EffectiveDate",
       {"Programs", "SDXName"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(screening::Schema(c.list).name + " " + c.number);
    const auto fingerprint = [&](std::vector<publish::ListEntry> rows, const std::string& number) {
      return FingerprintOf(dir / "lists.adb", rows, c.list, number);
    };
    std::vector<publish::ListEntry> rows = c.rows;
    rows.push_back(c.otherEntry);
    const std::string base = fingerprint(rows, c.number);
    // The size check shows the base entry was found; an unknown number gives an empty string.
    ASSERT_EQ(base.size(), 64u);

    // The reversed order also moves the other entry to the front.
    std::vector<publish::ListEntry> reordered(rows.rbegin(), rows.rend());
    EXPECT_EQ(fingerprint(reordered, c.number), base) << "another row order";

    std::vector<publish::ListEntry> alias = rows;
    publish::ListEntry aliasRow = c.rows[0];
    // The alias column depends on the list: Name1 for UK, AlternateName for US and FirstName for
    // the others.
    aliasRow.values[c.list == ListId::UK   ? "Name1"
                    : c.list == ListId::US ? "AlternateName"
                                           : "FirstName"] = "Neu";
    alias.push_back(aliasRow);
    EXPECT_NE(fingerprint(alias, c.number), base) << "an alias row more";

    std::vector<publish::ListEntry> dated = rows;
    // The date is set on the entry's second row only, and it still changes the fingerprint.
    dated[1].values[c.dateColumn] = "01.02.2026";
    EXPECT_NE(fingerprint(dated, c.number), base) << c.dateColumn;

    for (const std::string& column : c.unusedColumns) {
      std::vector<publish::ListEntry> unused = rows;
      unused[0].values[column] = "anders";
      EXPECT_EQ(fingerprint(unused, c.number), base) << column;
    }

    std::vector<publish::ListEntry> other = rows;
    // other.back() is the other entry; its address column is Address1 for UK and Address for the
    // others.
    other.back().values["Address" + std::string(c.list == ListId::UK ? "1" : "")] = "Neue Strasse 1";
    EXPECT_EQ(fingerprint(other, c.number), base) << "another entry changed";

    EXPECT_EQ(fingerprint(rows, "unbekannt"), "");
  }
}

}  // namespace
}  // namespace vmk::lists
