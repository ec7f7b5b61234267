/*
 * Tests the unattended list search. Records in the SQLite master store are screened against a pack
 * of EU, UN, UK and US entries. Each run writes CSV exports, result rows, a PDF report and a
 * history row, then empties the store and removes the working copy. The fixture writes the pack,
 * points the program and store folders at one temporary folder, creates the history database and
 * sets the save path and list dates. Store fills the master store and Run starts a runner and
 * waits for it, so each check sees a finished run. Other tests cover aborts, failed starts,
 * unreadable outputs and the officer's stored decisions.
 */
#include "app/list_search_run.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

#include "app/exit_codes.h"
#include "lists/master_store.h"
#include "lists/review_store.h"
#include "lists/search_history.h"
#include "platform/folders.h"
#include "screening/database_unpack.h"
#include "screening/list_queries.h"
#include "screening/prepare_search.h"
#include "screening/sanctions_db.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::app {
namespace {

namespace fs = std::filesystem;
using screening::ListId;
using screening::RunMode;
using testing::Entry;
using testing::ReadFile;
using text::Win1252;

// Splits on CRLF and keeps a last piece without one. "a\r\nb\r\n" gives {"a","b"} with no empty
// tail; "a\r\nb" gives the same, because a missing CRLF takes the rest of the text and ends the
// loop.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The text of a PDF as poppler's pdftotext lays it out.
// The entries of a result row as the window shows them: list, number, name, match, state, decision.
std::vector<std::string> Shown(const std::vector<MatchedEntryRow>& entries) {
  // Each entry is joined with "|", so an entry without a decision ends in a bare "|".
  std::vector<std::string> shown;
  for (const MatchedEntryRow& entry : entries) {
    shown.push_back(screening::Schema(entry.list).name + "|" + entry.number + "|" + entry.name + "|" +
                    entry.match + "|" + entry.state + "|" + entry.verdict);
  }
  return shown;
}

// Runs pdftotext with layout and UTF-8 output on the file and collects what it prints. Its errors
// go to /dev/null, so a failed pipe or missing tool yields an empty string, and the searches in
// the report checks then fail.
std::string PdfText(const fs::path& pdf) {
  std::string out;
  if (std::FILE* pipe =
          popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    // fread returns 0 at end of output, which ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class ListSearchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publish::SanctionsData data;
    // Four list dates are handed to the window too, so reports can name the state of each list.
    data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
    // The entries are laid out so that "Bank Melli" is counted in EU, UN and UK but not by the US
    // entry "MELLI BANK". "Rezai" at Tehran matches only the UN entry.
    data.entries = {
        Entry(ListId::EU,
              {{"Name", "Bank Melli Iran"}, {"Address", "Tehran"}, {"OfficialDocument", "EU.1.1"}}),
        Entry(ListId::EU, {{"Name", "Schmidt Maschinenbau"}, {"Address", "Berlin"}}),
        Entry(ListId::UN, {{"FirstName", "ALI"},
                           {"SecondName", "REZAI"},
                           {"Address", "Tehran"},
                           {"ReferenceNumber", "IRi.001"}}),
        Entry(ListId::UN, {{"FirstName", "BANK MELLI IRAN"}, {"Address", "Tehran"}, {"DataId", "6908002"}}),
        Entry(ListId::UK, {{"Name6", "BANK MELLI"}, {"Address1", "Tehran"}, {"GroupID", "IRN0001"}}),
        Entry(ListId::US, {{"Name", "MELLI BANK"}, {"Address", "Ferdowsi Ave"}, {"City", "Tehran"}}),
    };
    testing::WriteDatabasePack(data_.path(), data);
    context_.programDirectory = program_.path();
    context_.storeDirectory = program_.path();
    // The history database must exist before a run, since each finished run adds its row there.
    lists::CreateHistoryDatabase(context_.HistoryFile(), runLog_);
    model_.SetSavePath(save_.path().string() + "/");
    model_.SetListDates(data.dates);
  }

  // Records stored without a customer number, for tests that only look at terms and counts.
  void Store(const std::vector<std::array<std::string, 4>>& records) {
    std::vector<std::pair<std::string, std::array<std::string, 4>>> withoutNumbers;
    for (const auto& record : records) withoutNumbers.push_back({"", record});
    StoreNumbered(withoutNumbers);
  }
  // Records with their customer numbers, as the unattended import stores them.
  void StoreNumbered(const std::vector<std::pair<std::string, std::array<std::string, 4>>>& records) {
    // The store is created first so that the table Stammdaten exists. Each row is the customer
    // number, the four terms and a trailing 0.
    lists::CreateMasterStore(program_.path(), runLog_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((program_ / lists::kMasterStoreFile).c_str(), &db), SQLITE_OK);
    for (const auto& [id, r] : records) {
      const std::string insert = "INSERT INTO Stammdaten VALUES ('" + id + "','" + r[0] + "','" + r[1] +
                                 "','" + r[2] + "','" + r[3] + "',0)";
      EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
  }
  // -1 stands for a count that could not be read, so it never equals an expected count.
  long long StoredRecords() const { return lists::CountMasterRecords(program_.path()).count.value_or(-1); }
  // A fresh runner per call; Wait makes the run synchronous for the checks after it.
  void Run() {
    ListSearchRunner runner;
    runner.Start(context_);
    runner.Wait();
  }
  // The stop button pressed after the record, and "Nein" answered to the question.
  void RunStoppedAfter(long long record) {
    dialogs_.answer = false;
    // The callback fires after each record. At the chosen count it stops through runner_'s own
    // gate, which is why this path uses the member runner rather than a local one.
    context_.listSearchProgress = [this, record](long long done, long long) {
      if (done == record) StopListSearch(context_, runner_.Gate());
    };
    runner_.Start(context_);
    runner_.Wait();
  }
  // Sorted paths put the files of one prefix in the order of their timestamped names, so at(1) or
  // back() is the later run.
  std::vector<fs::path> SavedFiles(const std::string& prefix) const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(save_.path()))
      if (entry.path().filename().string().starts_with(prefix)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  bool HoldsAWorkingCopy() const {
    // Any file in the data folder whose name starts with the working-copy name counts as a
    // leftover copy.
    for (const auto& entry : fs::directory_iterator(data_.path()))
      if (entry.path().filename().string().starts_with(screening::kWorkingCopyName)) return true;
    return false;
  }
  std::vector<std::string> HistoryRows() const {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open(context_.HistoryFile().c_str(), &db);
    // In SQLite, || with a NULL operand yields NULL. A row whose Suche1 or PDFLink is NULL
    // therefore reads as "".
    sqlite3_exec(
        db, "SELECT Suche1 || '|' || PDFLink FROM History",
        [](void* out, int, char** values, char**) {
          static_cast<std::vector<std::string>*>(out)->push_back(values[0] != nullptr ? values[0] : "");
          return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
  }

  testing::TempDir data_, program_, save_, work_;
  testing::FakeClock clock_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  MainWindowModel model_;
  screening::SearchState search_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  AppContext context_{model_,    search_, runLog_,      dialogs_,    desktop_,
                      settings_, clock_,  data_.path(), work_.path()};
  // Members are destroyed in reverse order, so the runner goes first and its worker cannot outlive
  // the context.
  ListSearchRunner runner_;  // last, so its worker ends before the context goes
};

TEST_F(ListSearchRunTest, EveryRecordScreenedExportedShownAndReported) {
  // The second record is empty and yields no export line or result row; only the two others
  // appear.
  Store({{"Bank Melli", "", "", ""}, {"", "", "", ""}, {"Rezai", "", "Tehran", ""}});
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  std::vector<std::string> processed;
  model_.AddObserver([&](ModelChange change) {
    if (change == ModelChange::ListSearchPage) processed.push_back(model_.ListSearchPage().processedText);
  });
  Run();

  const auto all = SavedFiles("VMK_LS_All_"), hits = SavedFiles("VMK_LS_Hits_");
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(hits.size(), 1u);
  // The file name carries the fake clock's time, 2026-12-11 09:05:07.
  EXPECT_EQ(all[0].filename().string(), "VMK_LS_All_2026-12-11-09-05-07.csv");
  // Each line holds the four terms and then one count per list, EU first. "Bank Melli" scores
  // 1;1;1;0.
  EXPECT_EQ(Lines(ReadFile(all[0])),
            (std::vector<std::string>{"Bank Melli;;;;1;1;1;0", "Rezai;;Tehran;;0;1;0;0"}));
  // The hit export adds the run's date in day.month.year form; both records have a hit, so both
  // appear.
  EXPECT_EQ(Lines(ReadFile(hits[0])), (std::vector<std::string>{"Bank Melli;;;;1;1;1;0;11.12.2026",
                                                                "Rezai;;Tehran;;0;1;0;0;11.12.2026"}));
  EXPECT_EQ(model_.ListResultRows(),
            (std::vector<ListResultRow>{{"Bank Melli", "", "", "", "1", "1", "1", "0", "11.12.2026"},
                                        {"Rezai", "", "Tehran", "", "0", "1", "0", "0", "11.12.2026"}}));
  // The progress text must reach "2 / 3" and never show "1 / 3".
  EXPECT_NE(std::find(processed.begin(), processed.end(), "Bearbeitet : 2 / 3"), processed.end());
  EXPECT_EQ(std::find(processed.begin(), processed.end(), "Bearbeitet : 1 / 3"), processed.end());

  const auto reports = SavedFiles("KESTO_LS_");
  ASSERT_EQ(reports.size(), 1u);
  // The row pairs the search name "Listensuche" with the report's full path.
  EXPECT_EQ(HistoryRows(), std::vector<std::string>{"Listensuche|" + reports[0].string()});
  // The store is emptied, the working copy gone, the window ready for the next run.
  EXPECT_EQ(StoredRecords(), 0);
  EXPECT_FALSE(HoldsAWorkingCopy());
  EXPECT_TRUE(model_.StartButtonEnabled());
  EXPECT_TRUE(model_.ListSearchPage().startButtonEnabled);
  // The four search fields are reset to empty strings after the run.
  EXPECT_EQ(model_.SearchFields(), (std::array<std::string, 4>{}));
}

// The history row of a list search has the search's method beside it.
TEST_F(ListSearchRunTest, TheSearchMethodIsRecordedBesideTheHistoryRow) {
  Store({{"Bank Melli", "", "", ""}});
  // The expected row shows mode kSdx recorded with the method name "Soundex".
  search_.mode = screening::kSdx;
  Run();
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
  // HistoryRow 1 ties the method to the first row of the fresh history database.
  EXPECT_EQ(methods, std::vector<std::string>{"1|1|Soundex"});
  EXPECT_EQ(HistoryRows().size(), 1u);
}

// Every hit names the entries it counted: in the details export with the customer number, and in the
// window for the selected row. The other two exports keep their form.
TEST_F(ListSearchRunTest, MatchedEntriesOfEveryHitAreExportedAndShown) {
  // "Niemand" matches no entry, so K-18 has no detail line and no result row, leaving two rows.
  StoreNumbered({{"K-17", {"Bank Melli", "", "", ""}},
                 {"K-18", {"Niemand", "", "", ""}},
                 {"K-19", {"Rezai", "", "Tehran", ""}}});
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  Run();
  const auto details = SavedFiles("VMK_LS_Details_");
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].filename().string(), "VMK_LS_Details_2026-12-11-09-05-07.csv");
  // Columns are customer number, four terms, list, listed number, listed name, match description,
  // state, decision and a closing empty field. A record with several hits gets one line per listed
  // entry.
  EXPECT_EQ(Lines(ReadFile(details[0])),
            (std::vector<std::string>{
                "K-17;Bank Melli;;;;EU;EU.1.1;Bank Melli Iran;Name: 1;offen;;",
                "K-17;Bank Melli;;;;UN;6908002;BANK MELLI IRAN;Name: 1;offen;;",
                "K-17;Bank Melli;;;;UK;IRN0001;BANK MELLI;Name: 1;offen;;",
                "K-19;Rezai;;Tehran;;UN;IRi.001;ALI REZAI;Name: 1, Adresse: 3;offen;;",
            }));
  EXPECT_EQ(Lines(ReadFile(SavedFiles("VMK_LS_All_").at(0)))[0], "Bank Melli;;;;1;1;1;0");
  ASSERT_EQ(model_.ListResultRows().size(), 2u);
  EXPECT_EQ(Shown(model_.ListResultEntries(0)),
            (std::vector<std::string>{"EU|EU.1.1|Bank Melli Iran|Name: 1|offen|",
                                      "UN|6908002|BANK MELLI IRAN|Name: 1|offen|",
                                      "UK|IRN0001|BANK MELLI|Name: 1|offen|"}));
  EXPECT_EQ(Shown(model_.ListResultEntries(1)),
            (std::vector<std::string>{"UN|IRi.001|ALI REZAI|Name: 1, Adresse: 3|offen|"}));
  // The fingerprint is 64 characters; a later decision is tied to it.
  EXPECT_EQ(model_.ListResultEntries(0)[0].fingerprint.size(), 64u) << "a decision needs the fingerprint";
  EXPECT_EQ(model_.ListResultCustomer(1).id, "K-19");
  EXPECT_EQ(model_.ListResultCustomer(1).terms[2], "Tehran");
  // Four open hits: three for K-17 and one for K-19, over two records.
  EXPECT_EQ(model_.ListSearchPage().reviewSummary,
            text::Win1252("Offene Treffer: 4 in 2 Datensätzen, davon geändert: 0, geprüft: 0"));

  // The report's last chapter names them too, under their record with its customer number.
  const auto reports = SavedFiles("KESTO_LS_");
  ASSERT_EQ(reports.size(), 1u);
  // Each text is searched from where the previous one was found, so the order is checked too. Once
  // one is missing, at stays npos and every later check fails as well.
  const std::string report = PdfText(reports[0]);
  std::size_t at = report.find("Trefferdetails");
  for (const char* text : {"K-17", "EU.1.1", "Bank Melli Iran", "IRN0001", "K-19", "IRi.001", "ALI REZAI"}) {
    at = at == std::string::npos ? at : report.find(text, at);
    EXPECT_NE(at, std::string::npos) << "lacks, in order: " << text << "\n" << report;
  }
}

// The officer's decisions show in the next run: a cleared entry as "geprüft", one whose listed data
// changed since its decision as "geändert", the rest "offen"; the counts stay what they are, nothing
// decided is left out of the export, and the summary counts what is still to be checked.
TEST_F(ListSearchRunTest, DecisionsOfTheOfficerShowInTheNextRun) {
  const std::vector<std::pair<std::string, std::array<std::string, 4>>> customers = {
      {"K-17", {"Bank Melli", "", "", ""}}, {"K-19", {"Rezai", "", "Tehran", ""}}};
  // The run empties the store, so the customers are stored again before the second run.
  StoreNumbered(customers);
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  Run();
  const std::vector<MatchedEntryRow> first = model_.ListResultEntries(0);
  ASSERT_EQ(first.size(), 3u);
  // Decisions go into the review file in the working directory, where the next run reads them.
  const lists::ReviewStore store(context_.workingDirectory / lists::kReviewFile);
  const lists::Reviewer officer{"Muster Handels GmbH", "pruefer"};
  lists::Decision cleared{model_.ListResultCustomer(0),
                          ListId::EU,
                          "EU.1.1",
                          "Bank Melli Iran",
                          first[0].fingerprint,
                          lists::Verdict::NoHit,
                          "andere Bank, gleicher Name",
                          officer,
                          1000};
  ASSERT_TRUE(store.Decide(cleared));
  // Same customer, but for the UK entry and with a fingerprint that no longer matches the listed
  // data. The next run must therefore show it as "geändert".
  lists::Decision onOldData = cleared;
  onOldData.list = ListId::UK;
  onOldData.number = "IRN0001";
  onOldData.fingerprint = "fingerprint of an older list";
  onOldData.verdict = lists::Verdict::ConfirmedHit;
  ASSERT_TRUE(store.Decide(onOldData));

  StoreNumbered(customers);
  // A later second changes the second run's file names, so at(1) below picks that run's files.
  clock_.now.second = 9;
  model_.ClearListResultRows();
  Run();
  EXPECT_EQ(Lines(ReadFile(SavedFiles("VMK_LS_Details_").at(1))),
            (std::vector<std::string>{
                "K-17;Bank Melli;;;;EU;EU.1.1;Bank Melli Iran;Name: 1;" + Win1252("geprüft;kein Treffer;"),
                "K-17;Bank Melli;;;;UN;6908002;BANK MELLI IRAN;Name: 1;offen;;",
                "K-17;Bank Melli;;;;UK;IRN0001;BANK MELLI;Name: 1;" + Win1252("geändert;Treffer bestätigt;"),
                "K-19;Rezai;;Tehran;;UN;IRi.001;ALI REZAI;Name: 1, Adresse: 3;offen;;",
            }));
  EXPECT_EQ(Shown(model_.ListResultEntries(0))[0],
            Win1252("EU|EU.1.1|Bank Melli Iran|Name: 1|geprüft|kein Treffer"));
  EXPECT_EQ(model_.ListResultRows()[0][4], "1") << "the hit counts stay as they are";
  // 4 hits minus the cleared one leaves 3 open; the changed one still counts as open.
  EXPECT_EQ(model_.ListSearchPage().reviewSummary,
            Win1252("Offene Treffer: 3 in 2 Datensätzen, davon geändert: 1, geprüft: 1"));
  const std::string report = PdfText(SavedFiles("KESTO_LS_").at(1));
  for (const char* text :
       {"Offene Treffer: 3 in 2 Datensätzen", "geprüft (kein Treffer)", "geändert (Treffer"})
    EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
}

TEST_F(ListSearchRunTest, CountsAreThoseOfTheCountQueriesInEveryMode) {
  const std::vector<std::array<std::string, 4>> records = {{"Bank Melli", "", "Tehran", ""},
                                                           {"Meli", "", "", ""},
                                                           {"Schmitt", "", "Berlin", ""},
                                                           {"Ali Rezai", "", "", ""}};
  // Modes 0 to 3 are each run and compared against count queries built by hand for the same mode.
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    // The previous iteration's run emptied the store, so the records are stored afresh.
    Store(records);
    search_.mode = mode;
    model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
    Run();
    // The same queries by hand on a fresh working copy.
    screening::WorkingCopy copy;
    // A separate unpacked copy, so the check does not rely on the runner's working copy, which is
    // gone by now.
    screening::EnsureDatabaseUnpacked(data_.path(), copy, runLog_, dialogs_);
    screening::SanctionsDatabase database(copy.Path());
    std::vector<std::string> expected;
    for (const auto& terms : records) {
      // A copy of the search state per record, so PrepareSearch on one record does not change the
      // next.
      screening::SearchState state = search_;
      state.terms = terms;
      testing::KeysOnlyHost host;
      ASSERT_EQ(screening::PrepareSearch(state, host), 0);
      std::string line;
      for (const std::string& t : terms) line += t + ";";
      for (ListId list : screening::kAllLists) {
        int rows = 0;
        const auto query = screening::BuildCountQuery(list, mode, state);
        ASSERT_TRUE(database.Query(*query, [&](const screening::Row&) { ++rows; }));
        // The terms already end with ';', so the first list, EU, needs no separator before its
        // count.
        line += (list == ListId::EU ? "" : ";") + std::to_string(rows);
      }
      expected.push_back(line);
    }
    const auto all = SavedFiles("VMK_LS_All_");
    EXPECT_EQ(Lines(ReadFile(all.back())), expected);
    // Removing this mode's exports lets all.back() in the next iteration pick that mode's file.
    for (const auto& file : all) fs::remove(file);
  }
}

// Without the setting a record's addresses must occur in the listed entry too; with "Adressen nicht
// abgleichen" the names alone decide, a listed name at an unlisted address is found, and what is shown
// and exported still carries the record's addresses. A record with nothing but an address has nothing
// left to screen.
TEST_F(ListSearchRunTest, AListedNameAtAnotherAddressIsFoundOnlyWhenAddressesAreNotCompared) {
  struct Case {
    const char* name;
    bool ignoreAddresses;
    std::vector<std::string> all, hits;
  };
  // With addresses compared, "Bank Melli" at Hamburg finds nothing and the address-only record is
  // screened (1;2;1;1). Without comparing, the name alone scores 1;1;1;0 and the address-only
  // record drops out because it has nothing left to screen.
  const Case cases[] = {
      {"addresses compared",
       false,
       {"Bank Melli;;Hamburg;;0;0;0;0", "Rezai;;Tehran;;0;1;0;0", ";;Tehran;;1;2;1;1"},
       {"Rezai;;Tehran;;0;1;0;0;11.12.2026", ";;Tehran;;1;2;1;1;11.12.2026"}},
      {"addresses not compared",
       true,
       {"Bank Melli;;Hamburg;;1;1;1;0", "Rezai;;Tehran;;0;1;0;0"},
       {"Bank Melli;;Hamburg;;1;1;1;0;11.12.2026", "Rezai;;Tehran;;0;1;0;0;11.12.2026"}},
  };
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same three records go in for each case, because each run empties the store.
    Store({{"Bank Melli", "", "Hamburg", ""}, {"Rezai", "", "Tehran", ""}, {"", "", "Tehran", ""}});
    model_.EditListSearchPage([&](ListSearchPageState& page) { page.ignoreAddresses = c.ignoreAddresses; });
    model_.ClearListResultRows();
    Run();
    const auto all = SavedFiles("VMK_LS_All_"), hits = SavedFiles("VMK_LS_Hits_");
    ASSERT_EQ(all.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(Lines(ReadFile(all[0])), c.all);
    EXPECT_EQ(Lines(ReadFile(hits[0])), c.hits);
    std::vector<std::string> shown;  // the window's rows, as the hit export writes them
    for (const ListResultRow& row : model_.ListResultRows()) {
      std::string line = row[0];
      for (std::size_t i = 1; i < row.size(); ++i) line += ";" + row[i];
      shown.push_back(line);
    }
    EXPECT_EQ(shown, c.hits);
    // The "VMK_" prefix removes every export, so the next case again finds exactly one of each.
    for (const auto& file : SavedFiles("VMK_")) fs::remove(file);
  }
}

// In every phonetic mode a record screened without its addresses counts exactly as the same record
// with its address fields empty.
TEST_F(ListSearchRunTest, WithoutAddressesEveryModeCountsAsIfTheAddressFieldsWereEmpty) {
  const std::vector<std::array<std::string, 4>> records = {{"Bank Melli", "", "Hamburg", "Altona"},
                                                           {"Meli", "", "Berlin", ""},
                                                           {"Ali Rezai", "", "", "Nirgendwo"}};
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  // Runs the records, optionally with both address fields blanked, and returns each All line
  // without its four terms. For example, "Bank Melli;;Hamburg;Altona;a;b;c;d" becomes "a;b;c;d".
  // It then clears the exports so the next call finds only its own file.
  const auto hitsOf = [&](bool ignoreAddresses, bool blanked) {
    std::vector<std::array<std::string, 4>> stored = records;
    if (blanked)
      for (auto& r : stored) r[2] = r[3] = "";
    Store(stored);
    model_.EditListSearchPage([&](ListSearchPageState& page) { page.ignoreAddresses = ignoreAddresses; });
    Run();
    std::vector<std::string> counts;  // each line without its four terms
    for (const std::string& line : Lines(ReadFile(SavedFiles("VMK_LS_All_").at(0)))) {
      std::size_t at = 0;
      // Each find moves past one ';', so after four the position is at the first count.
      for (int term = 0; term < 4; ++term) at = line.find(';', at) + 1;
      counts.push_back(line.substr(at));
    }
    for (const auto& file : SavedFiles("VMK_")) fs::remove(file);
    return counts;
  };
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    search_.mode = mode;
    const std::vector<std::string> withoutAddresses = hitsOf(true, false);
    EXPECT_EQ(withoutAddresses, hitsOf(false, true));
    EXPECT_NE(withoutAddresses, hitsOf(false, false)) << "the addresses decide when they are compared";
  }
}

TEST_F(ListSearchRunTest, AbortAfterTheFirstRecordKeepsWhatWasFound) {
  Store({{"Bank Melli", "", "", ""}, {"Rezai", "", "", ""}, {"Schmidt", "", "", ""}});
  RunStoppedAfter(1);
  // The only dialog is the stop question, answered "Nein" by the fixture.
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "Listensuche abbrechen");
  // Only the record screened before the stop has a row; the store is emptied anyway.
  EXPECT_EQ(model_.ListResultRows().size(), 1u);
  EXPECT_EQ(model_.ListResultRows()[0][0], "Bank Melli");
  EXPECT_EQ(StoredRecords(), 0);
  // The abort request is reset once the run ends, so the gate is ready for the next run.
  EXPECT_FALSE(runner_.Gate().AbortRequested());
}

// Records over several batches: every third empty, the others in a known order with known counts.
std::vector<std::array<std::string, 4>> ManyRecords(int count) {
  // The pattern repeats every three records, so any prefix length has a known count of empty
  // records.
  std::vector<std::array<std::string, 4>> records;
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) records.push_back({"Bank Melli", "", "", ""});
    if (i % 3 == 1) records.push_back({"", "", "", ""});
    if (i % 3 == 2) records.push_back({"Rezai", "", "Tehran", ""});
  }
  return records;
}

// Mirrors ManyRecords without the empty records. AllLinesOf(301) covers indices 0..300: 101 "Bank
// Melli" lines plus 100 "Rezai" lines, 201 lines in total; AllLinesOf(700) has 467.
std::vector<std::string> AllLinesOf(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    if (i % 3 == 0) lines.push_back("Bank Melli;;;;1;1;1;0");
    if (i % 3 == 2) lines.push_back("Rezai;;Tehran;;0;1;0;0");
  }
  return lines;
}

TEST_F(ListSearchRunTest, ManyRecordsKeepTheirOrderAndAnAbortKeepsOnlyTheRecordsBeforeIt) {
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  Store(ManyRecords(700));
  Run();
  ASSERT_EQ(SavedFiles("VMK_LS_All_").size(), 1u);
  EXPECT_EQ(Lines(ReadFile(SavedFiles("VMK_LS_All_")[0])), AllLinesOf(700));
  EXPECT_EQ(model_.ListResultRows().size(), AllLinesOf(700).size());
  for (const auto& file : SavedFiles("VMK_LS_")) fs::remove(file);
  model_.ClearListResultRows();

  // Stopped in the middle of the second batch of records.
  Store(ManyRecords(700));
  // The callback stops after 301 records, so the export holds exactly the lines of indices 0..300.
  RunStoppedAfter(301);
  ASSERT_EQ(SavedFiles("VMK_LS_All_").size(), 1u);
  EXPECT_EQ(Lines(ReadFile(SavedFiles("VMK_LS_All_")[0])), AllLinesOf(301));
  EXPECT_EQ(model_.ListResultRows().size(), AllLinesOf(301).size());
  EXPECT_EQ(StoredRecords(), 0);
}

TEST_F(ListSearchRunTest, StartCheckNeedsRecordsOrALoadedFileAndAReadableStore) {
  ListSearchRunner runner;
  // The code is the text after a box's last line feed.
  EXPECT_FALSE(StartListSearch(context_, runner));  // no store at all
  EXPECT_EQ(dialogs_.boxes.back().text.substr(dialogs_.boxes.back().text.rfind('\n') + 1), "MF1514");
  // A store without records is refused too.
  Store({});
  EXPECT_FALSE(StartListSearch(context_, runner));
  // 4096 bytes of 'x' replace the store, so the file exists but cannot be read as a database.
  testing::WriteFile(program_ / lists::kMasterStoreFile, std::string(4096, 'x'));
  context_.runMode = RunMode::ScheduledListSearch;
  EXPECT_FALSE(StartListSearch(context_, runner));
  EXPECT_EQ(dialogs_.boxes.back().text.substr(dialogs_.boxes.back().text.rfind('\n') + 1), "MF1504");
  fs::remove(program_ / lists::kMasterStoreFile);
  Store({{"Rezai", "", "", ""}});
  EXPECT_TRUE(StartListSearch(context_, runner));
  // The local runner is waited on here, so its worker ends before the runner leaves scope.
  runner.Wait();
  EXPECT_EQ(model_.ListResultRows().size(), 1u);
}

// A run that cannot search the lists ends without result rows, exports, report or history row, says so,
// and keeps the master data for the next run: "0 hits" for every record would claim a screening that
// did not happen.
TEST_F(ListSearchRunTest, RunThatCannotSearchTheListsLeavesNoResultAndKeepsTheRecords) {
  struct Case {
    const char* name;
    bool removePack;
    int mode;
    std::vector<std::string> codes;
  };
  // A missing pack gives two boxes; a stored mode 7 has no count statement and gives MF1521.
  const Case cases[] = {
      {"pack missing", true, screening::kPlainText, {"", "MF1520"}},  // "Entpack Fehler" has no code
      {"no statement for a stored mode 7", false, 7, {"MF1521"}},
  };
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store({{"Bank Melli", "", "", ""}, {"Rezai", "", "Tehran", ""}});
    // The pack is renamed away for this case and back after the run, so the next case finds it.
    if (c.removePack) fs::rename(data_ / "KE2DB.pak", data_ / "away.pak");
    search_.mode = c.mode;
    dialogs_.boxes.clear();
    // Reset, so the expected code can only come from this run.
    context_.exitCode = 0;
    Run();
    if (c.removePack) fs::rename(data_ / "away.pak", data_ / "KE2DB.pak");

    EXPECT_EQ(context_.exitCode, kExitNotScreened);
    std::vector<std::string> codes;
    for (const auto& box : dialogs_.boxes) {
      const std::size_t feed = box.text.rfind('\n');
      codes.push_back(feed == std::string::npos ? "" : box.text.substr(feed + 1));
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_TRUE(model_.ListResultRows().empty());
    EXPECT_TRUE(SavedFiles("VMK_LS_").empty());
    EXPECT_TRUE(SavedFiles("KESTO_LS_").empty());
    EXPECT_TRUE(HistoryRows().empty());
    EXPECT_EQ(StoredRecords(), 2);
    EXPECT_FALSE(HoldsAWorkingCopy());
    EXPECT_TRUE(model_.ListSearchPage().startButtonEnabled);
    // Removing the store lets the next case's Store begin with only its own two records.
    fs::remove(program_ / lists::kMasterStoreFile);
  }
}

// The save folder is a file: neither export nor report can be written; each says so, and the history
// row names no report.
TEST_F(ListSearchRunTest, ExportsAndReportThatCannotBeWrittenAreReported) {
  // A file in place of the save folder, so nothing can be written beneath it.
  testing::WriteFile(save_ / "kein-ordner", "");
  model_.SetSavePath((save_ / "kein-ordner").string() + "/");
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  Store({{"Bank Melli", "", "", ""}});
  Run();
  EXPECT_EQ(context_.exitCode, kExitOutputMissing);
  std::vector<std::string> codes;
  // A box without a line feed gives its whole text, since npos + 1 wraps to 0.
  for (const auto& box : dialogs_.boxes) codes.push_back(box.text.substr(box.text.rfind('\n') + 1));
  // The three CSV exports each fail with MF1531, then the report with MF1530.
  EXPECT_EQ(codes, (std::vector<std::string>{"MF1531", "MF1531", "MF1531", "MF1530"}));
  EXPECT_TRUE(dialogs_.boxes[0].text.starts_with("Die CSV Datei konnte nicht geschrieben werden:\r" +
                                                 (save_ / "kein-ordner").string() + "/VMK_LS_All_"))
      << dialogs_.boxes[0].text;
  // The PDF link is an empty string rather than NULL; a NULL would make HistoryRows return "".
  EXPECT_EQ(HistoryRows(), std::vector<std::string>{"Listensuche|"});
  EXPECT_EQ(model_.ListResultRows().size(), 1u) << "the screening itself happened";
}

// A history that cannot take the run's row is said: the row is the proof the screening happened.
TEST_F(ListSearchRunTest, AHistoryRowThatCannotBeWrittenIsReported) {
  // A folder in place of the history file, so the run's row cannot be added.
  std::filesystem::remove(context_.HistoryFile());
  std::filesystem::create_directories(context_.HistoryFile());
  Store({{"Bank Melli", "", "", ""}});
  Run();
  EXPECT_EQ(context_.exitCode, kExitOutputMissing);
  ASSERT_FALSE(dialogs_.boxes.empty());
  EXPECT_TRUE(dialogs_.boxes.back().text.ends_with("\nMF1533")) << dialogs_.boxes.back().text;
}

}  // namespace
}  // namespace vmk::app
