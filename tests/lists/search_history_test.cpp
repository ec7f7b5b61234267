/*
 * Tests the search-history store: CreateHistoryDatabase sets up a History table in an SQLite file,
 * and RecordSingleSearch and RecordListSearch each add a History row, a Suchverfahren row naming
 * the search method, and an entry in the review log that sits beside the file. Each test reads the
 * file back directly through sqlite3 with the Rows helper and compares the stored text column for
 * column, then checks the review chain with VerifyChain. The fixture creates the database in SetUp
 * with a fake clock fixed to one second, so every row a test writes carries the same Datum.
 * Failure tests check which stage HistoryResult reports and the database's error text.
 */
#include "lists/search_history.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "lists/review_store.h"
#include "support/process_runs.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::lists {
namespace {

using testing::FakeClock;
using testing::TempDir;

// The rows a query gives, each as its values joined by "|", NULL written as "<null>".
std::vector<std::string> Rows(const std::filesystem::path& file,
                              const char* query = "SELECT * FROM History") {
  // A failed prepare, for example on a missing table, leaves the result empty rather than raising
  // an error; finalize and close still run afterwards.
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  std::vector<std::string> rows;
  if (sqlite3_prepare_v2(db, query, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        // sqlite3_column_text gives a null pointer for SQL NULL, so the marker text keeps a NULL
        // column apart from one holding an empty string.
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row += (i > 0 ? "|" : "") + std::string(value != nullptr ? value : "<null>");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every record call in the fixture uses this time, so all rows share one Datum, and the
    // seconds string checked below follows from it.
    clock_.now = {2026, 12, 11, 9, 5, 7};
    // Each fixture test starts from a file that already holds the History table; tests needing
    // another starting state use their own TempDir.
    CreateHistoryDatabase(file_, runLog_);
  }
  TempDir dir_;
  // The review log kReviewFile is looked for in this same directory by VerifyChain.
  std::filesystem::path file_ = dir_ / "Historie.sqlite";
  FakeClock clock_;
  log::RunLog runLog_{clock_};
};

TEST_F(HistoryTest, CreatedOnceWithExactlyTheColumnList) {
  sqlite3* db = nullptr;
  sqlite3_open(file_.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master", -1, &statement, nullptr);
  // Right after creation sqlite_master must hold exactly one entry, the History table with this
  // exact column text; Suchverfahren is absent because only the first row makes it.
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
            "CREATE TABLE History (Datum LONG, Suche1 TEXT, Suche2 TEXT, Suche3 TEXT, Suche4 TEXT, Treffer1 "
            "CHAR(5), "
            "Treffer2 CHAR(5), Treffer3 CHAR(5), Treffer4 CHAR(5), Listendatum1 TEXT, Listendatum2 TEXT, "
            "Listendatum3 TEXT, Listendatum4 TEXT, PDFLink TEXT)");
  EXPECT_NE(sqlite3_step(statement), SQLITE_ROW);
  sqlite3_finalize(statement);
  sqlite3_close(db);

  // With one row stored, a second creation that rebuilt or emptied the table would bring the count
  // to zero.
  ASSERT_TRUE(RecordListSearch(file_, "/x.pdf", "Listensuche", 0, 88, clock_).Ok());
  CreateHistoryDatabase(file_, runLog_);  // a second start leaves the file as it is
  EXPECT_EQ(Rows(file_).size(), 1u);
}

TEST_F(HistoryTest, RowsOfBothKindsKeepTheirValuesApostrophesIncluded) {
  SingleSearchRecord record{{"O'Brien", "", "Main St", ""},
                            {0, 0, 0, 0},
                            {"Datenbank vom   : 28.01.2026", "Datenbank vom   : -", "d3", "d4"},
                            "/save/VMK_ES_2026-12-11-09-05-07.pdf"};
  ASSERT_TRUE(RecordSingleSearch(file_, record, clock_).Ok());
  record.pdfPath.clear();
  // Two rows with the same Datum and search words both stay, so nothing in the table treats Datum
  // as unique.
  ASSERT_TRUE(RecordSingleSearch(file_, record, clock_).Ok());  // the same second: both rows remain
  // A list search fills only Datum, Suche1 and PDFLink; the other eleven columns stay NULL,
  // whereas a single search writes empty strings and zeros.
  ASSERT_TRUE(RecordListSearch(file_, "/save/KESTO_LS.pdf", "Listensuche", 0, 88, clock_).Ok());
  // The fake clock's time as the integer stored in Datum.
  const std::string seconds = "1796979907";
  EXPECT_EQ(
      Rows(file_),
      (std::vector<std::string>{
          seconds + "|O'Brien||Main St||0|0|0|0|Datenbank vom   : 28.01.2026|Datenbank vom   : -|d3|d4|"
                    "/save/VMK_ES_2026-12-11-09-05-07.pdf",
          seconds + "|O'Brien||Main St||0|0|0|0|Datenbank vom   : 28.01.2026|Datenbank vom   : -|d3|d4|",
          seconds + "|Listensuche|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|"
                    "<null>|/save/KESTO_LS.pdf"}));
}

TEST_F(HistoryTest, FailuresSayWhereTheyHappened) {
  TempDir other;
  // Opening a missing file fails rather than creating it, and the check after it confirms nothing
  // was left on disk.
  EXPECT_EQ(RecordListSearch(other / "missing.sqlite", "", "Listensuche", 0, 88, clock_).stage,
            HistoryResult::Stage::OpenFailed);
  EXPECT_FALSE(std::filesystem::exists(other / "missing.sqlite"));
  // An empty file opens as a database, so the failure comes only at the insert, and SQLite's
  // message is passed through unchanged.
  testing::WriteFile(other / "Historie.sqlite", "");  // a file without the table is never repaired
  const HistoryResult result = RecordListSearch(other / "Historie.sqlite", "", "Listensuche", 0, 88, clock_);
  EXPECT_EQ(result.stage, HistoryResult::Stage::InsertFailed);
  EXPECT_EQ(result.error, "no such table: History");
}

// The method of each search stands beside its History row, in a table the first such row makes: files
// of earlier versions hold History alone and keep working.
TEST_F(HistoryTest, EachRowsSearchMethodStandsBesideIt) {
  // mode and similarityThreshold are set inside the loop; the threshold shows in the method text
  // only for mode 4.
  SingleSearchRecord record{{"Bank Melli", "", "", ""}, {1, 0, 0, 0}, {"d1", "d2", "d3", "d4"}, ""};
  for (int mode : {0, 1, 2, 3, 4}) {
    record.mode = mode;
    record.similarityThreshold = 93;
    ASSERT_TRUE(RecordSingleSearch(file_, record, clock_).Ok()) << mode;
  }
  ASSERT_TRUE(RecordListSearch(file_, "/y.pdf", "Listensuche", 4, 88, clock_).Ok());
  ASSERT_TRUE(RecordListSearch(file_, "/z.pdf", "Listensuche", 2, 88, clock_).Ok());
  EXPECT_EQ(Rows(file_).size(), 7u);
  // HistoryRow is stored as an integer equal to the History rowid, 1 to 7 in recording order; the
  // mode number lands in Phonetik, and for mode 4 the threshold of the record or of the list call
  // appears in Verfahren.
  EXPECT_EQ(Rows(file_, "SELECT HistoryRow, typeof(HistoryRow), Phonetik, Verfahren FROM Suchverfahren"),
            (std::vector<std::string>{
                "1|integer|0|Klartext", "2|integer|1|Soundex", "3|integer|2|Double Metaphone",
                "4|integer|3|Alle Phonetiken", text::Win1252("5|integer|4|Ähnlichkeit (Schwelle 93 %)"),
                text::Win1252("6|integer|4|Ähnlichkeit (Schwelle 88 %)"), "7|integer|2|Double Metaphone"}));
  EXPECT_EQ(Rows(file_, "SELECT sql FROM sqlite_master WHERE name = 'Suchverfahren'"),
            (std::vector<std::string>{
                "CREATE TABLE Suchverfahren (HistoryRow INTEGER, Phonetik TEXT, Verfahren TEXT)"}));
}

// A method that cannot be stored is said like a failed insert; the History row stays and is logged.
TEST_F(HistoryTest, AMethodTheFileCannotTakeFailsTheInsert) {
  // A Suchverfahren table with a different column list exists before any row, so the first insert
  // into it fails.
  sqlite3* db = nullptr;
  sqlite3_open(file_.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE Suchverfahren (Anders TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const SingleSearchRecord record{{"Bank Melli", "", "", ""}, {}, {"d1", "d2", "d3", "d4"}, "", 4, 90};
  // Both kinds of record are checked against the same mismatched table.
  for (const HistoryResult& result : {RecordSingleSearch(file_, record, clock_),
                                      RecordListSearch(file_, "", "Listensuche", 4, 90, clock_)}) {
    EXPECT_EQ(result.stage, HistoryResult::Stage::InsertFailed);
    EXPECT_EQ(result.error, "table Suchverfahren has no column named HistoryRow");
  }
  // Both History rows stay although each call reported InsertFailed.
  EXPECT_EQ(Rows(file_).size(), 2u);
  // The review log still chains both rows, so logging still happened after the method insert
  // failed.
  const ChainCheck check = VerifyChain(dir_ / kReviewFile, file_);
  EXPECT_TRUE(check.intact) << check.firstBroken << check.error;
  EXPECT_EQ(check.rows, 2);
}

// Every row is also a row of the review log beside the history, as the history stores it, so that a
// row changed later shows in the log's check.
TEST_F(HistoryTest, EveryRowIsLoggedAsStoredInTheReviewLogBesideIt) {
  const SingleSearchRecord record{
      {"O'Brien", "", "Main St", ""}, {2, 0, 0, 1}, {"d1", "d2", "d3", "d4"}, "/x.pdf"};
  ASSERT_TRUE(RecordSingleSearch(file_, record, clock_).Ok());
  ASSERT_TRUE(RecordListSearch(file_, "/y.pdf", "Listensuche", 0, 88, clock_).Ok());
  const std::filesystem::path review = dir_ / kReviewFile;
  ChainCheck check = VerifyChain(review, file_);
  EXPECT_TRUE(check.intact) << check.firstBroken << check.error;
  EXPECT_EQ(check.rows, 2);

  sqlite3* db = nullptr;
  sqlite3_open(file_.c_str(), &db);
  // Changing a row after it was logged: the chain check compares log entries with the rows as they
  // are now and names the first mismatch by its History row number.
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE History SET PDFLink = '/z.pdf' WHERE rowid = 2", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  check = VerifyChain(review, file_);
  EXPECT_FALSE(check.intact);
  EXPECT_EQ(check.firstBroken, "Historie Zeile 2");
}

TEST_F(HistoryTest, ARowTheReviewLogCannotTakeIsSaid) {
  // A directory in place of the review log file makes appending to it fail.
  std::filesystem::create_directory(dir_ / kReviewFile);
  const HistoryResult result = RecordListSearch(file_, "", "Listensuche", 0, 88, clock_);
  EXPECT_EQ(result.stage, HistoryResult::Stage::LogFailed);
  EXPECT_EQ(result.error,
            text::Win1252("Prüfprotokoll nicht fortgeschrieben: ") + (dir_ / kReviewFile).string());
  // The History insert comes before logging, and a failed log does not undo it.
  EXPECT_EQ(Rows(file_).size(), 1u) << "the history keeps its row";
}

// Runs started together on a new installation all create the history; none may empty the file another
// made, and every one of them must find the tables afterwards.
TEST(HistoryCreation, RunsStartingTogetherAllKeepTheirRows) {
  // Several processes per round, over ten rounds, because a race between creation and the first
  // insert may show only in some rounds.
  constexpr int kRuns = 6;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::filesystem::path file = dir / "Historie.sqlite";
    EXPECT_TRUE(testing::RunTogetherInProcesses(kRuns, [&](int run) {
      FakeClock clock;
      log::RunLog runLog(clock);
      // Each process creates the history itself, as a fresh start would, then writes one row; run
      // % 5 spreads the modes 0 to 4.
      CreateHistoryDatabase(file, runLog);
      return RecordListSearch(file, "", "Lauf " + std::to_string(run), run % 5, 88, clock).Ok();
    }));
    EXPECT_EQ(Rows(file).size(), static_cast<std::size_t>(kRuns));
    // Each process's row has its method row too, even when another process made the Suchverfahren
    // table in between.
    EXPECT_EQ(Rows(file, "SELECT * FROM Suchverfahren").size(), static_cast<std::size_t>(kRuns))
        << "the first rows of runs together all find the method table";
    const ChainCheck check = VerifyChain(dir / kReviewFile, file);
    EXPECT_TRUE(check.intact) << check.firstBroken << check.error;
    EXPECT_EQ(check.rows, kRuns) << "every row logged once, in one chain";
  }
}

// An interrupted first start leaves the file without its table; the next start gives it the table,
// which loses nothing: the file held nothing.
TEST(HistoryCreation, AFileWithoutTheTableGetsItAtTheNextStart) {
  TempDir dir;
  const std::filesystem::path file = dir / "Historie.sqlite";
  // Unlike in FailuresSayWhereTheyHappened, this empty file goes through CreateHistoryDatabase,
  // which gives it the table.
  testing::WriteFile(file, "");
  FakeClock clock;
  log::RunLog runLog(clock);
  CreateHistoryDatabase(file, runLog);
  EXPECT_TRUE(RecordListSearch(file, "", "Listensuche", 0, 88, clock).Ok());
  EXPECT_EQ(Rows(file).size(), 1u);
}

}  // namespace
}  // namespace vmk::lists
