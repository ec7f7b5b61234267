/*
 * Tests of RunSingleSearch against a small pack of sanctions lists, one entry set per list (EU,
 * UN, UK, US), covering hit counts per phonetic mode, the rows of the hit reports, refusals, batch
 * result lines, history and method rows, the whitelist, the run log and the paths where the
 * search, report or history cannot be completed. Each test goes through the fixture: SetUp writes
 * the pack into dir_, creates the history database and points the save path at saveDir_; Run sets
 * the mode and the four search fields and calls RunSingleSearch. Results are then read back from
 * the search state, the window model, the recorded dialogs and desktop, the context's batch
 * fields, the PDF files in saveDir_ and the history database.
 */
#include "app/single_search_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/exit_codes.h"
#include "lists/review_store.h"
#include "lists/search_history.h"
#include "platform/folders.h"
#include "screening/sanctions_db.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::app {
namespace {

using screening::ListId;
using screening::RunMode;
using testing::Entry;
using testing::FakeClock;
using testing::ReadFile;
using testing::RecordingDialogs;
using testing::TempDir;

// Holds one run environment per test; tests that need other list data write a new pack over the
// one from SetUp.
class SingleSearchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publish::SanctionsData data;
    // Two EU rows differ in their name column (Name against WholeName), and the EU "Banc Meli" row
    // only matches phonetically, so the modes give different EU and US counts.
    data.entries = {
        Entry(ListId::EU, {{"Name", "Bank Melli Iran"}, {"Address", "Tehran"}}),
        Entry(ListId::EU, {{"WholeName", "Banc Meli"}, {"Address", "Tehran"}}),
        Entry(ListId::EU, {{"Name", "Schmidt Maschinenbau"}, {"Address", "Berlin"}}),
        Entry(ListId::UN, {{"FirstName", "BANK MELLI IRAN"}, {"Address", "Tehran"}}),
        Entry(ListId::UK, {{"Name6", "BANK MELLI"}, {"Address1", "Tehran"}}),
        Entry(ListId::US, {{"Name", "MELLI BANK"}, {"Address", "Ferdowsi Ave"}, {"City", "Tehran"}}),
    };
    testing::WriteDatabasePack(dir_.path(), data);
    search_.selection = {"1", "001", "1", "00001"};  // one name field per list
    // Each batch run must finish through this hook exactly once; the batch tests reset batchEnds_
    // and expect it to be 1 after each run.
    context_.finishBatchRun = [this] { ++batchEnds_; };
    // The history database exists from the start, so every completed search can add a row; tests
    // of a broken history remove or replace this file first.
    lists::CreateHistoryDatabase(context_.HistoryFile(), runLog_);
    model_.SetSavePath(saveDir_.path().string() + "/");
  }

  // The reports written so far, which is how often the search handed over to the report.
  int Reports() const {
    // The count covers every run of the test so far, so tests compare a count before and after a
    // run (595) or check the total after several runs (487).
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir_.path()))
      count += entry.path().extension() == ".pdf";
    return count;
  }

  // Mode defaults to plain text; the mode is set before the fields and the run, so each call fully
  // decides which query the run uses.
  void Run(std::array<std::string, 4> fields, int mode = screening::kPlainText) {
    search_.mode = mode;
    model_.SetSearchFields(fields);
    RunSingleSearch(context_);
  }

  // Index 0 is EU, 1 UN, 2 UK, 3 US, the order the hit reports come in (see 534 to 539).
  std::array<std::string, 4> CountLabels() const {
    std::array<std::string, 4> labels;
    const auto reports = model_.HitReports();
    for (std::size_t i = 0; i < 4; ++i) labels[i] = reports[i].countLabel;
    return labels;
  }

  TempDir dir_, saveDir_, workDir_;
  FakeClock clock_;
  MainWindowModel model_;
  screening::SearchState search_;
  log::RunLog runLog_{clock_};
  RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  AppContext context_{model_,    search_, runLog_,     dialogs_,       desktop_,
                      settings_, clock_,  dir_.path(), workDir_.path()};
  int batchEnds_ = 0;
};

TEST_F(SingleSearchRunTest, HitCountsOfEveryModeFollowTheListQueries) {
  struct Case {
    int mode;
    std::array<int, 4> hits;
  };
  // Plain text needs a word of the term; SDX also finds "Banc Meli"; Double Metaphone encodes the whole
  // term, which the EU entry known only by its Name column and the US "MELLI BANK" do not carry; all
  // phonetics need plain text, SDX and Double Metaphone at once.
  const Case cases[] = {{0, {1, 1, 1, 1}}, {1, {2, 1, 1, 1}}, {2, {1, 1, 1, 0}}, {3, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    // The blanks around "Bank Melli" are trimmed before the search, as the stored term at 489
    // shows.
    Run({"  Bank Melli ", "", "Tehran", ""}, c.mode);
    EXPECT_EQ(search_.hitCounts, c.hits);
    EXPECT_EQ(CountLabels()[3], "Anzahl Treffer  :     " + std::to_string(c.hits[3]));
    // The run must not leave a KESTO.adb file behind in the data folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "KESTO.adb"));
  }
  // Four runs and four reports: each mode writes a report even when a list has no hit.
  EXPECT_EQ(Reports(), 4);
  EXPECT_TRUE(dialogs_.boxes.empty());
  EXPECT_EQ(search_.terms[0], "Bank Melli");
}

// Short words inside a name ("ABD", "AL") have no SDX key and must not widen the search: each listed
// form of the name is found, none of the unrelated entries beside it in any mode.
TEST_F(SingleSearchRunTest, NameWithShortWordsFindsNoUnrelatedEntryInAnyMode) {
  publish::SanctionsData data;
  data.entries = {
      Entry(ListId::EU, {{"Name", "Nashwan Abd Al-Razzaq Abd Al-Baqi"},
                         {"WholeName", "Nashwan Abd Al-Razzaq Abd Al-Baqi"},
                         {"Address", "Mosul"}}),
      Entry(ListId::EU, {{"Name", "Bank Melli Iran"}, {"Address", "Tehran"}}),
      Entry(ListId::EU, {{"Name", "Petrov Sergei"}, {"Address", "Moskau"}}),
      Entry(ListId::UN, {{"FirstName", "NASHWAN"}, {"SecondName", "ABD AL-RAZZAQ ABD AL-BAQI"}}),
      Entry(ListId::UN, {{"FirstName", "GASTON"}, {"SecondName", "IYAMUREMYE"}, {"Address", "Kigali"}}),
      Entry(ListId::UK, {{"Name6", "ABD AL-BAQI"}, {"Name1", "Nashwan"}, {"Name2", "Abd Al-Razzaq"}}),
      Entry(ListId::UK, {{"Name6", "BANK MELLI"}, {"Address1", "Tehran"}}),
      Entry(ListId::US, {{"Name", "BANCO NACIONAL DE CUBA"}, {"City", "Havana"}}),
      Entry(ListId::US, {{"Name", "MELLI BANK"}, {"Address", "Ferdowsi Ave"}, {"City", "Tehran"}}),
  };
  // Overwrites the pack from SetUp, so only these nine entries are searched in every mode below.
  testing::WriteDatabasePack(dir_.path(), data);
  const std::array<std::string, 4> listed = {"Nashwan Abd Al-Razzaq Abd Al-Baqi", "NASHWAN", "ABD AL-BAQI",
                                             ""};
  // Double Metaphone encodes the whole term, which only the EU whole-name column holds whole.
  const std::array<int, 4> hits[] = {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}};
  for (int mode = screening::kPlainText; mode <= screening::kAllPhonetics; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Run({"NASHWAN ABD AL-RAZZAQ ABD AL-BAQI", "", "", ""}, mode);
    EXPECT_EQ(search_.hitCounts, hits[mode]);
    const auto reports = model_.HitReports();
    for (std::size_t list = 0; list < 4; ++list) {
      // Row 1 of each hit is the one name field selected.
      for (std::size_t row = 1; row < reports[list].rows.size(); row += 3) {
        EXPECT_EQ(reports[list].rows[row].value, listed[list]) << "list " << list;
      }
    }
  }
}

TEST_F(SingleSearchRunTest, HitReportsShowTheSelectedFieldAndThePhoneticRows) {
  // With phonetic display on, the report also carries the encoded rows, such as SDEXName at 535.
  search_.phoneticDisplay = true;
  Run({"Bank Melli", "", "Tehran", ""}, screening::kSdx);
  const auto reports = model_.HitReports();
  const auto& eu = reports[0].rows;
  // Two EU hits of 22 rows each: rows 0 to 21 and 22 to 43, each block ending in the ten-asterisk
  // marker row, which is why markers holds 21 and 43.
  ASSERT_EQ(eu.size(), 2u * (1 + 1 + 1 + 18 + 1));
  EXPECT_EQ(eu[1], (screening::HitRow{"Entity", "Bank Melli Iran"}));
  EXPECT_EQ(eu[3], (screening::HitRow{"SDEXName", "B8300000 M7000000 I9800000"}));
  EXPECT_EQ(eu[21].label, std::string(10, '*'));
  EXPECT_EQ(reports[0].markers, (std::vector<std::size_t>{21, 43}));
  EXPECT_EQ(reports[1].rows[1], (screening::HitRow{"Name 1", "BANK MELLI IRAN"}));
  EXPECT_EQ(reports[3].rows[1], (screening::HitRow{"Name", "MELLI BANK"}));
  EXPECT_EQ(reports[3].rows.back().label, std::string(10, '*'));
}

TEST_F(SingleSearchRunTest, InteractiveRefusalsShowTheirMessageAndGiveTheButtonBack) {
  struct Case {
    const char* name;
    std::array<std::string, 4> fields;
    const char* title;
    std::string text;
    int icon;
  };
  const Case cases[] = {
      {"one letter",
       {" B ", "", "", ""},
       "Warnung",
       "Bitte geben Sie einen Suchbegriff mit mindestens 2 Buchstaben ein\nMF688",
       48},
      {"no term", {"  ", "", "", ""}, "INFO", "Bitte geben Sie mindestens 1 Suchbegriff ein\nMF594", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.boxes.clear();
    // The start button is put into a known state before the run, so the checks at 568 and 569 show
    // that the refused run left it visible and enabled.
    model_.SetStartButton(true, false);
    Run(c.fields);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, c.title);
    EXPECT_EQ(dialogs_.boxes[0].text, c.text);
    EXPECT_EQ(dialogs_.boxes[0].icon, c.icon);
    EXPECT_TRUE(model_.StartButtonVisible());
    EXPECT_TRUE(model_.StartButtonEnabled());
    EXPECT_EQ(model_.PageStatusColour(), kStatusWhite);
  }
  // Neither refusal writes a report or leaves the unpacked database behind.
  EXPECT_EQ(Reports(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "KESTO.adb"));
}

// The history rows, each as its fourteen values joined by "|".
std::vector<std::string> HistoryRows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::vector<std::string> rows;
  sqlite3_exec(
      db, "SELECT * FROM History",
      [](void* out, int count, char** values, char**) {
        std::string row;
        for (int i = 0; i < count; ++i)
          row += (i > 0 ? "|" : "") + std::string(values[i] ? values[i] : "<null>");
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

TEST_F(SingleSearchRunTest, BatchResultLineFollowsTheTermsAndThePdfOption) {
  struct Case {
    const char* name;
    std::string option;
    std::array<std::string, 4> fields;
    std::string line;  // "<pdf>" stands for the path of the report written
    int reports, historyRows;
  };
  // The batch line has four fields joined by ";"; refused terms give search status -1 and a count
  // of -1.
  const std::string tooShort = "0;-1;Fehlerhafte Suchbegriffe (zu wenig Zeichen);-1";
  // The cases show the PDF option: "2" writes a report always, "1" only when there are hits, "0"
  // or empty never; refused terms write neither a report nor a history row.
  const Case cases[] = {
      {"one letter", "2", {"Bank", "X", "", ""}, tooShort, 0, 0},
      {"whitelist removed every word",
       "2",
       {"GmbH", "", "", ""},
       "0;-1;Fehlerhafte Suchbegriffe (Kein Suchbegriff vorhanden);-1",
       0,
       0},
      {"no PDF, hits", "0", {"Bank", "", "", ""}, "0;0;Keine Pdf Datei erzeugt;1", 0, 1},
      {"no PDF setting, no hits", "", {"Zzyzx", "", "", ""}, "0;0;Keine Pdf Datei erzeugt;0", 0, 1},
      {"PDF on hits, none", "1", {"Zzyzx", "", "", ""}, "0;0;Keine Pdf Datei erzeugt;0", 0, 1},
      {"PDF on hits, hits", "1", {"Bank", "", "", ""}, "0;0;<pdf>;1", 1, 1},
      {"PDF always, no hits", "2", {"Zzyzx", "", "", ""}, "0;0;<pdf>;0", 1, 1},
  };
  context_.runMode = RunMode::SingleSearchBatch;
  // Batch runs apply the whitelist, so a term made only of "gmbh" is left with no word, as in the
  // second case.
  testing::WriteFile(dir_ / "WL.dat", "gmbh\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reports and history rows build up over the cases, so each case is judged by what its own run
    // added.
    const int reportsBefore = Reports();
    const std::size_t rowsBefore = HistoryRows(context_.HistoryFile()).size();
    batchEnds_ = 0;
    context_.batchPdfOption = c.option;
    // Reset before each run so the checked line is the one this run wrote.
    context_.batchResultLine = "0";
    Run(c.fields);
    EXPECT_EQ(batchEnds_, 1);
    EXPECT_EQ(Reports() - reportsBefore, c.reports);
    const auto rows = HistoryRows(context_.HistoryFile());
    ASSERT_EQ(rows.size() - rowsBefore, static_cast<std::size_t>(c.historyRows));
    std::string expected = c.line;
    if (const auto at = expected.find("<pdf>"); at != std::string::npos) {
      const std::string line = context_.batchResultLine;
      // For a line like "0;0;/s/r.pdf;1", dropping the 4-character prefix "0;0;" and the
      // 2-character suffix ";1" leaves "/s/r.pdf".
      const std::string path = line.substr(4, line.size() - 6);
      EXPECT_TRUE(std::filesystem::exists(path)) << line;
      // The last history column is the report path, so the batch line and the history row must
      // name the same file.
      EXPECT_EQ(rows.back().substr(rows.back().rfind('|') + 1), path);
      expected.replace(at, 5, path);
    } else if (c.historyRows > 0) {
      EXPECT_EQ(rows.back().back(), '|');  // no PDF link
    }
    EXPECT_EQ(context_.batchResultLine, expected);
  }
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(SingleSearchRunTest, BatchWithoutReportShowsAFailedHistoryRowUnderItsBranchCode) {
  context_.runMode = RunMode::SingleSearchBatch;
  // Without a history file the row cannot be inserted; since "Zzyzx" has no hits, option "1"
  // writes no report and option "0" writes none either, and each branch reports under its own
  // code.
  std::filesystem::remove(context_.HistoryFile());
  for (const auto& [option, code] : {std::pair{"1", "MF713"}, std::pair{"0", "MF743"}}) {
    dialogs_.boxes.clear();
    context_.batchPdfOption = option;
    context_.batchResultLine = "0";
    Run({"Zzyzx", "", "", ""});
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, "FEHLER");
    // The last six characters are the newline and the five-character code, e.g. "\nMF713".
    EXPECT_EQ(dialogs_.boxes[0].text.substr(dialogs_.boxes[0].text.size() - 6), "\n" + std::string(code));
  }
  // An empty file opens as a database but has no History table, so the insert fails with SQLite's
  // own message followed by MF717.
  testing::WriteFile(context_.HistoryFile(), "");  // opens, but holds no History table
  dialogs_.boxes.clear();
  context_.batchPdfOption = "1";
  Run({"Zzyzx", "", "", ""});
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "no such table: History\nMF717");
}

// A history row the review log beside it could not take is said like a row that was not inserted.
TEST_F(SingleSearchRunTest, BatchWithoutReportShowsAnUnloggedHistoryRowUnderTheInsertCode) {
  context_.runMode = RunMode::SingleSearchBatch;
  const std::filesystem::path review = context_.HistoryFile().parent_path() / lists::kReviewFile;
  // A directory at the review file's path keeps the review log from being written; the history row
  // is still inserted (678), yet the run reports it under the same code as a failed insert.
  std::filesystem::create_directory(review);
  context_.batchPdfOption = "1";
  context_.batchResultLine = "0";
  Run({"Zzyzx", "", "", ""});
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text,
            text::Win1252("Prüfprotokoll nicht fortgeschrieben: ") + review.string() + "\nMF717");
  EXPECT_EQ(HistoryRows(context_.HistoryFile()).size(), 1u);
}

TEST_F(SingleSearchRunTest, InteractiveReportIsRecordedAndOpenedWhenTheSwitchIsOn) {
  Run({"Bank", "", "", ""});
  // With the switch off the report is written but not handed to the desktop.
  EXPECT_TRUE(desktop_.opened.empty());
  model_.SetOpenPdfAfterSearch(true);
  Run({"Bank", "", "", ""});
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(desktop_.opened[0]));
  const auto rows = HistoryRows(context_.HistoryFile());
  ASSERT_EQ(rows.size(), 2u);
  // The row holds the term, three empty fields, the four hit counts, five more empty fields and
  // then the opened report's path.
  EXPECT_EQ(rows[1], "1796979907|Bank||||1|1|1|1|||||" + desktop_.opened[0].string());
  EXPECT_NE(rows[0], rows[1]);  // two reports in one second keep two files
  EXPECT_EQ(model_.PageStatusText(), "");
  EXPECT_TRUE(model_.StartButtonEnabled());
}

// The history names the method each search used, beside its row; the row itself keeps its columns.
TEST_F(SingleSearchRunTest, TheSearchMethodIsRecordedBesideTheHistoryRow) {
  // Two runs, so the method rows should point at history rows 1 and 2 and carry the mode numbers 2
  // and 3 with their names.
  Run({"Bank", "", "", ""}, screening::kDoubleMetaphone);
  Run({"Bank", "", "", ""}, screening::kAllPhonetics);
  sqlite3* db = nullptr;
  sqlite3_open(context_.HistoryFile().c_str(), &db);
  std::vector<std::string> methods;
  sqlite3_exec(
      db, "SELECT HistoryRow || '|' || Phonetik || '|' || Verfahren FROM Suchverfahren",
      [](void* out, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(out)->push_back(values[0]);
        return 0;
      },
      &methods, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(methods, (std::vector<std::string>{"1|2|Double Metaphone", "2|3|Alle Phonetiken"}));
  EXPECT_EQ(HistoryRows(context_.HistoryFile()).size(), 2u);
}

TEST_F(SingleSearchRunTest, InteractiveWhitelistRunsWithTheSwitchAndShowsTheShortenedTerms) {
  testing::WriteFile(dir_ / "WL.dat", "Iran\r\n");
  Run({"Bank Iran", "", "", ""});
  // With the switch off the whitelist word stays in the field.
  EXPECT_EQ(model_.SearchFields()[0], "Bank Iran");
  model_.SetWhitelistSwitch(true);
  Run({"Bank Iran", "", "", ""});
  // With the switch on the shortened term is written back into the window field and is also the
  // term searched.
  EXPECT_EQ(model_.SearchFields()[0], "Bank");
  EXPECT_EQ(search_.terms[0], "Bank");
}

TEST_F(SingleSearchRunTest, LogModeRecordsTheStepsOfTheSearch) {
  // Binding the log to the model as status sink is what makes the last log step show as the status
  // text at 752.
  ASSERT_TRUE(runLog_.Open(dir_ / "RunLog.txt"));
  runLog_.SetStatusSink(&model_);
  Run({"Bank", "", "", ""}, screening::kAllPhonetics);
  runLog_.Close();
  // The fake clock gives every line the same time, so the whole expected log can be built as one
  // string with CRLF line ends.
  const std::string prefix = "09:05:07  Uhr / ";
  std::string expected;
  for (const char* line :
       {"Starte Einzelsuche ButtonImage5()", "Übernehme Suchworte", "Übersetze Suchworte in Soundex",
        "Übersetze Suchworte in DMetaphone", "Entpacke KE2DB.pak",
        "Suche in EU Datenbank gestartet. DB öffnen Ergebnis = 1",
        "Suche in EU Datenbank beendet mit 1Treffern ",
        "Suche in UN Datenbank gestartet. DB öffnen Ergebnis = 1",
        "Suche in UN Datenbank beendet mit 1Treffern ",
        "Suche in UK Datenbank gestartet. DB öffnen Ergebnis = 1",
        "Suche in UK Datenbank beendet mit 1Treffern ",
        "Suche in US Datenbank gestartet. DB öffnen Ergebnis = 1",
        "Suche in US Datenbank beendet mit 1Treffern ", "Untersuchung beendet", "starte pdf Thread"}) {
    expected += prefix + line + "\r\n";
  }
  const std::string log = ReadFile(dir_ / "RunLog.txt");
  EXPECT_EQ(log.substr(0, expected.size()), expected);
  // Then the report: its header first, the file and the footer of the last page at its end.
  EXPECT_EQ(log.substr(expected.size(), prefix.size() + 19), prefix + "Schreibe PDF Header");
  EXPECT_NE(log.find(prefix + "Schreibe PDF Chapter 8\r\n"), std::string::npos);
  EXPECT_NE(log.find(prefix + "Schreibe PDF Datei\r\n" + prefix + "Schreibe PDF Footer\r\n"),
            std::string::npos);
  EXPECT_EQ(model_.StatusText(), "Schreibe PDF Footer");
  // The run paused the fake clock for 100 ms in total.
  EXPECT_EQ(clock_.pausedMilliseconds, 100);
}

// A search that could not look at every list leaves no proof and no history row, and says why: in the
// batch as search status -1, interactively in a box; the exit code tells a scheduler.
TEST_F(SingleSearchRunTest, SearchThatDidNotHappenNeverLooksLikeOneWithoutHits) {
  struct Case {
    const char* name;
    bool removePack;
    int mode;
    std::string detail;
    std::string box;
  };
  const Case cases[] = {
      {"pack missing", true, screening::kPlainText, "Datenbank nicht verfügbar (Entpack Fehler)",
       "Entpack Fehler"},
      {"no statement for a stored mode 7", false, 7,
       "Datenbank nicht verfügbar (Listen nicht durchsucht: EU, UN, UK, US)",
       "Diese Listen konnten nicht durchsucht werden: EU, UN, UK, US\rDie Suche wurde nicht durchgeführt; es "
       "wurde kein Prüfbericht erstellt.\nMF596"},
  };
  // Each case is run both interactively and in batch; both must show one box, give
  // kExitNotScreened and write neither a report nor a history row.
  for (const RunMode runMode : {RunMode::Interactive, RunMode::SingleSearchBatch}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (runMode == RunMode::Interactive ? ", interactive" : ", batch"));
      // The pack is moved away for the run and moved back straight after it, so later cases and
      // run modes find it again.
      if (c.removePack) std::filesystem::rename(dir_ / "KE2DB.pak", dir_ / "away.pak");
      context_.runMode = runMode;
      context_.batchPdfOption = "2";
      context_.batchResultLine = "0";
      // Reset so the exit code checked at 787 comes from this run alone.
      context_.exitCode = 0;
      dialogs_.boxes.clear();
      batchEnds_ = 0;
      Run({"Bank", "", "", ""}, c.mode);
      if (c.removePack) std::filesystem::rename(dir_ / "away.pak", dir_ / "KE2DB.pak");

      EXPECT_EQ(context_.exitCode, kExitNotScreened);
      EXPECT_EQ(Reports(), 0);
      EXPECT_TRUE(HistoryRows(context_.HistoryFile()).empty());
      ASSERT_EQ(dialogs_.boxes.size(), 1u);
      EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.boxes[0].text), c.box);
      EXPECT_FALSE(std::filesystem::exists(dir_ / "KESTO.adb"));
      if (runMode == RunMode::SingleSearchBatch) {
        EXPECT_EQ(batchEnds_, 1);
        EXPECT_EQ(text::Cp1252ToUtf8(context_.batchResultLine), "0;-1;" + c.detail + ";-1");
      } else {
        EXPECT_TRUE(model_.StartButtonEnabled());
        EXPECT_EQ(model_.PageStatusColour(), kStatusWhite);
      }
    }
  }
}

// The save folder is a file: the report cannot be written, which the run says instead of naming it.
TEST_F(SingleSearchRunTest, ReportThatCannotBeSavedIsReportedAndNotNamed) {
  // A plain file where the save folder should be, so the report path below it cannot be created.
  testing::WriteFile(saveDir_ / "kein-ordner", "");
  model_.SetSavePath((saveDir_ / "kein-ordner").string() + "/");
  context_.runMode = RunMode::SingleSearchBatch;
  context_.batchPdfOption = "2";
  context_.batchResultLine = "0";
  Run({"Bank", "", "", ""});
  EXPECT_EQ(context_.exitCode, kExitOutputMissing);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_TRUE(
      dialogs_.boxes[0].text.starts_with("Der Pr\xFC"
                                         "fbericht konnte nicht gespeichert werden:\r" +
                                         (saveDir_ / "kein-ordner").string() + "/"))
      << dialogs_.boxes[0].text;
  EXPECT_TRUE(dialogs_.boxes[0].text.ends_with("\nMF721"));
  const std::string& line = context_.batchResultLine;
  EXPECT_TRUE(line.starts_with("0;0;Pdf Datei nicht geschrieben: " + (saveDir_ / "kein-ordner").string()))
      << line;
  // The hit count still ends the line even though the report was not written.
  EXPECT_TRUE(line.ends_with(";1")) << line;
  const auto rows = HistoryRows(context_.HistoryFile());
  ASSERT_EQ(rows.size(), 1u);
  // The history row is still written, but its last column, the report link, stays empty.
  EXPECT_EQ(rows[0].back(), '|') << "the row names no report";
}

// A history that cannot take the row: the search keeps its result and report, and the run says it.
TEST_F(SingleSearchRunTest, AHistoryRowThatCannotBeWrittenIsReported) {
  std::filesystem::remove(context_.HistoryFile());
  // A directory at the history file's path keeps the row from being written, while the search and
  // its report go on.
  std::filesystem::create_directories(context_.HistoryFile());
  context_.runMode = RunMode::SingleSearchBatch;
  context_.batchPdfOption = "2";
  context_.batchResultLine = "0";
  Run({"Bank", "", "", ""});
  EXPECT_EQ(context_.exitCode, kExitOutputMissing);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_TRUE(dialogs_.boxes[0].text.ends_with("\nMF722")) << dialogs_.boxes[0].text;
  // The batch line keeps the hit count of 1 although the history row is missing.
  EXPECT_TRUE(context_.batchResultLine.ends_with(";1")) << "the result stands";
}

}  // namespace
}  // namespace vmk::app
