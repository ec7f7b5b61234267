// The similarity mode (Phonetik 4) as a user meets it: the single search with its hit rows, report and
// history, and the list search with its exports, window rows and report, on a small database of names
// written in other spellings, orders and legal forms than the terms.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "app/list_search_run.h"
#include "app/single_search_run.h"
#include "lists/master_store.h"
#include "lists/search_history.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::app {
namespace {

namespace fs = std::filesystem;
using screening::ListId;
using testing::Entry;
using testing::ReadFile;
using text::Win1252;

// One hit of a hit report as the window shows it: its score, its explanation and the name field shown.
struct ShownHit {
  std::string score, explanation, name;
};

// The hits of a report in their order. The display selection shows one name field per list, the row
// after the explanation.
std::vector<ShownHit> HitsOf(const screening::HitReport& report) {
  std::vector<ShownHit> hits;
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    if (report.rows[i].label != "Datensatz Nr.") continue;
    ShownHit& hit = hits.emplace_back();
    if (i + 3 >= report.rows.size()) break;
    if (report.rows[i + 1].label == Win1252("Ähnlichkeit")) hit.score = report.rows[i + 1].value;
    if (report.rows[i + 2].label == Win1252("Übereinstimmung")) hit.explanation = report.rows[i + 2].value;
    hit.name = report.rows[i + 3].value;
  }
  return hits;
}

int PercentOf(const std::string& score) {
  return score.ends_with(" %") ? std::stoi(score) : -1;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// The text of a PDF as poppler's pdftotext lays it out, in UTF-8, runs of blanks made one.
std::string PdfText(const fs::path& pdf) {
  std::string out;
  if (std::FILE* pipe =
          popen(("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  std::string squeezed;
  for (const char c : out)
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  return squeezed;
}

// Each row of the query as its columns joined by "|".
std::vector<std::string> QueryRows(const fs::path& file, const char* sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(
      db, sql,
      [](void* out, int count, char** values, char**) {
        std::string row;
        for (int i = 0; i < count; ++i) row += (i > 0 ? "|" : "") + std::string(values[i] ? values[i] : "");
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

class SimilarityModeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publish::SanctionsData data;
    data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
    // The near namesake comes first in the table, so that best first is not table order.
    data.entries = {
        Entry(ListId::EU,
              {{"WholeName", "MUELLER, Hanns"}, {"Address", "Hamburg"}, {"OfficialDocument", "EU.7.2"}}),
        Entry(ListId::EU, {{"WholeName", "MÜLLER, Hans"},
                           {"Address", "Friedrichstraße 12, Berlin"},
                           {"OfficialDocument", "EU.7.1"}}),
        Entry(ListId::EU, {{"WholeName", "Johann MÜLLER"}, {"OfficialDocument", "EU.7.1"}}),  // alias row
        Entry(ListId::EU,
              {{"WholeName", "Bank Melli Iran"}, {"Address", "Tehran"}, {"OfficialDocument", "EU.1.1"}}),
        Entry(ListId::EU, {{"WholeName", "Schmidt Maschinenbau"}, {"Address", "Berlin"}}),
        Entry(ListId::UN, {{"FirstName", "ALI"}, {"SecondName", "REZAI"}, {"ReferenceNumber", "IRi.001"}}),
        Entry(ListId::UN, {{"FirstName", "BANK MELLI IRAN"}, {"Address", "Tehran"}, {"DataId", "6908002"}}),
        Entry(ListId::UK,
              {{"Name6", "NORDSTERN HANDELS LTD"}, {"Address1", "Limassol"}, {"GroupID", "RUS0042"}}),
        Entry(ListId::UK, {{"Name6", "BANK MELLI"}, {"Address1", "Tehran"}, {"GroupID", "IRN0001"}}),
        Entry(ListId::US, {{"Name", "MELLI BANK"}, {"City", "Tehran"}, {"EntityNumber", "12345"}}),
        Entry(ListId::US, {{"Name", "NORDSEE SHIPPING LLC"}, {"City", "Panama"}, {"EntityNumber", "23456"}}),
    };
    testing::WriteDatabasePack(data_.path(), data);
    search_.mode = screening::kSimilarity;
    search_.selection = {"000000000001", "001", "1", "00001"};  // one name field per list, EU WholeName
    context_.programDirectory = program_.path();
    context_.storeDirectory = program_.path();
    lists::CreateHistoryDatabase(context_.HistoryFile(), runLog_);
    model_.SetSavePath(save_.path().string() + "/");
    model_.SetListDates(data.dates);
  }

  void Search(const std::array<std::string, 4>& fields,
              int threshold = screening::kDefaultSimilarityThreshold) {
    search_.similarityThreshold = threshold;
    model_.SetSearchFields(fields);
    RunSingleSearch(context_);
  }
  screening::HitReport Report(ListId list) const {
    return model_.HitReports()[static_cast<std::size_t>(screening::Index(list))];
  }

  // Records with their customer numbers, as the unattended import stores them, and a list search of them.
  void ListSearch(const std::vector<std::pair<std::string, std::array<std::string, 4>>>& records) {
    lists::CreateMasterStore(program_.path(), runLog_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((program_ / lists::kMasterStoreFile).c_str(), &db), SQLITE_OK);
    for (const auto& [id, r] : records) {
      const std::string insert = "INSERT INTO Stammdaten VALUES ('" + id + "','" + r[0] + "','" + r[1] +
                                 "','" + r[2] + "','" + r[3] + "',0)";
      EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
    ListSearchRunner runner;
    runner.Start(context_);
    runner.Wait();
  }

  std::vector<fs::path> SavedFiles(const std::string& prefix) const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(save_.path()))
      if (entry.path().filename().string().starts_with(prefix)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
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
};

// Umlauts written out, names in either order or split over both name fields, an alias, another legal
// form: each finds the listed entry once, by its best-matching row, with its score and which term token
// met which listed one in the two rows after the hit's number. An unrelated German name finds nothing.
TEST_F(SimilarityModeRunTest, SingleSearchFindsListedNamesInOtherSpellingsOrdersAndLegalForms) {
  struct Case {
    const char* name;
    std::array<std::string, 4> fields;
    std::array<int, 4> hits;
    ListId list;  // of the best hit
    std::string score, explanation, listedName;
  };
  const Case cases[] = {
      {"family name first, umlaut written out",
       {"Mueller", "Hans", "", ""},
       {2, 0, 0, 0},
       ListId::EU,
       "100 %",
       "Name: mueller = mueller, hans = hans",
       Win1252("MÜLLER, Hans")},
      {"given name first in one field",
       {"Hans Mueller", "", "", ""},
       {2, 0, 0, 0},
       ListId::EU,
       "100 %",
       "Name: hans = hans, mueller = mueller",
       Win1252("MÜLLER, Hans")},
      {"with the umlaut",
       {Win1252("Müller Hans"), "", "", ""},
       {2, 0, 0, 0},
       ListId::EU,
       "100 %",
       "Name: mueller = mueller, hans = hans",
       Win1252("MÜLLER, Hans")},
      {"alias row of the entry",
       {"Johann Mueller", "", "", ""},
       {1, 0, 0, 0},
       ListId::EU,
       "100 %",
       "Name: johann = johann, mueller = mueller",
       Win1252("Johann MÜLLER")},
      {"GmbH for a listed LTD",
       {"Nordstern Handels GmbH", "", "", ""},
       {0, 0, 1, 0},
       ListId::UK,
       "100 %",
       "Name: nordstern = nordstern, handels = handels",
       "NORDSTERN HANDELS LTD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.fields);
    EXPECT_EQ(search_.hitCounts, c.hits);
    const std::vector<ShownHit> hits = HitsOf(Report(c.list));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].score, c.score);
    EXPECT_EQ(hits[0].explanation, c.explanation);
    EXPECT_EQ(hits[0].name, c.listedName);
    EXPECT_EQ(Report(c.list).countLabel, "Anzahl Treffer  :     " + std::to_string(hits.size()));
  }

  Search({"Klaus Schneider", "", "", ""});
  EXPECT_EQ(search_.hitCounts, (std::array<int, 4>{}));
  for (const ListId list : screening::kAllLists) EXPECT_TRUE(HitsOf(Report(list)).empty());
  EXPECT_TRUE(dialogs_.boxes.empty());
}

// Hits come best first, not in table order; the near namesake scores less than the exact name, and the
// threshold of the state decides whether it is a hit at all: a score equal to the threshold is one.
TEST_F(SimilarityModeRunTest, SingleSearchRanksBestFirstAndHonoursTheThreshold) {
  Search({"Hans Mueller", "", "", ""}, 50);
  const std::vector<ShownHit> ranked = HitsOf(Report(ListId::EU));
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].name, Win1252("MÜLLER, Hans"));
  EXPECT_EQ(ranked[1].name, "MUELLER, Hanns");
  EXPECT_EQ(ranked[1].explanation, "Name: hans ~ hanns, mueller = mueller");
  const int nearScore = PercentOf(ranked[1].score);
  ASSERT_GT(nearScore, 50);
  ASSERT_LT(nearScore, 100);

  struct Case {
    int threshold;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {nearScore, {Win1252("MÜLLER, Hans"), "MUELLER, Hanns"}},
      {nearScore + 1, {Win1252("MÜLLER, Hans")}},
      {100, {Win1252("MÜLLER, Hans")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("threshold " + std::to_string(c.threshold));
    Search({"Hans Mueller", "", "", ""}, c.threshold);
    std::vector<std::string> names;
    for (const ShownHit& hit : HitsOf(Report(ListId::EU))) names.push_back(hit.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(search_.hitCounts[0], static_cast<int>(c.names.size()));
  }
}

// The name decides: a listed person searched at another address is still a hit with the score of the
// name alone, and an address that agrees with the listed one raises the score and is named.
TEST_F(SimilarityModeRunTest, AnotherAddressKeepsTheHitAndAnAgreeingAddressRaisesItsScore) {
  const auto hitOfListedHans = [&](const std::string& address) {
    Search({"Hans Peter Mueller", "", address, ""}, 50);
    for (const ShownHit& hit : HitsOf(Report(ListId::EU)))
      if (hit.name == Win1252("MÜLLER, Hans")) return hit;
    ADD_FAILURE() << "no hit of the listed Hans at " << address;
    return ShownHit{};
  };
  const ShownHit nameOnly = hitOfListedHans("");
  const ShownHit elsewhere = hitOfListedHans("Bahnhofstrasse 3, Dresden");
  const ShownHit sameAddress = hitOfListedHans("Friedrichstrasse 12, Berlin");
  EXPECT_EQ(elsewhere.score, nameOnly.score);
  EXPECT_EQ(elsewhere.explanation, "Name: hans = hans, mueller = mueller; ohne Entsprechung: peter");
  EXPECT_GT(PercentOf(sameAddress.score), PercentOf(nameOnly.score));
  EXPECT_EQ(sameAddress.explanation,
            "Name: hans = hans, mueller = mueller; ohne Entsprechung: peter; Adresse: friedrichstrasse = "
            "friedrichstrasse, 12 = 12, berlin = berlin");
}

// The report names the mode with its threshold and shows the two rows of each hit; the history keeps
// the search's row and, beside it, its method.
TEST_F(SimilarityModeRunTest, SingleSearchReportAndHistoryNameTheModeWithItsThreshold) {
  Search({"Hans Mueller", "", "", ""});
  const std::string mode =
      "Ähnlichkeit (Schwelle " + std::to_string(screening::kDefaultSimilarityThreshold) + " %)";
  const std::vector<fs::path> reports = SavedFiles("VMK_ES_");
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = PdfText(reports[0]);
  std::size_t at = report.find("Phonetik: " + mode);
  for (const char* text :
       {"Ähnlichkeit 100 %", "Übereinstimmung Name: hans = hans, mueller = mueller", "MÜLLER, Hans",
        "Ähnlichkeit", "Übereinstimmung Name: hans ~ hanns", "MUELLER, Hanns"}) {
    at = at == std::string::npos ? at : report.find(text, at);
    EXPECT_NE(at, std::string::npos) << "lacks, in order: " << text << "\n" << report;
  }

  const std::vector<std::string> history =
      QueryRows(context_.HistoryFile(), "SELECT rowid, Suche1, Treffer1, Treffer2, PDFLink FROM History");
  EXPECT_EQ(history, std::vector<std::string>{"1|Hans Mueller|2|0|" + reports[0].string()});
  EXPECT_EQ(QueryRows(context_.HistoryFile(), "SELECT HistoryRow, Phonetik, Verfahren FROM Suchverfahren"),
            std::vector<std::string>{"1|4|" + Win1252(mode)});
}

// The list search gives every matched entry its score: in the last column of the details export (the
// explanation in the match column, its ";" made ","), before the explanation in the window and in the
// report's hit details; the report and the history name the mode with its threshold.
TEST_F(SimilarityModeRunTest, ListSearchExportsShowsAndReportsTheScores) {
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  search_.similarityThreshold = 95;
  ListSearch({{"K-1", {"Hans Mueller", "", "Berlin", ""}},
              {"K-2", {"Klaus Schneider", "", "", ""}},
              {"K-3", {"Nordstern Handels GmbH", "", "", ""}}});
  EXPECT_TRUE(dialogs_.boxes.empty());

  const auto all = SavedFiles("VMK_LS_All_"), details = SavedFiles("VMK_LS_Details_");
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(Lines(ReadFile(all[0])),
            (std::vector<std::string>{"Hans Mueller;;Berlin;;2;0;0;0", "Klaus Schneider;;;;0;0;0;0",
                                      "Nordstern Handels GmbH;;;;0;0;1;0"}));
  const std::vector<std::string> lines = Lines(ReadFile(details[0]));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Win1252("K-1;Hans Mueller;;Berlin;;EU;EU.7.1;MÜLLER, Hans;Name: hans = hans, mueller = "
                              "mueller, Adresse: berlin = berlin;offen;;100"));
  EXPECT_TRUE(
      lines[1].starts_with("K-1;Hans Mueller;;Berlin;;EU;EU.7.2;MUELLER, Hanns;Name: hans ~ hanns, "
                           "mueller = mueller;offen;;"))
      << lines[1];
  const int nearScore = std::stoi(lines[1].substr(lines[1].rfind(';') + 1));
  EXPECT_GE(nearScore, 95);
  EXPECT_LT(nearScore, 100);
  EXPECT_EQ(lines[2],
            "K-3;Nordstern Handels GmbH;;;;UK;RUS0042;NORDSTERN HANDELS LTD;Name: nordstern = nordstern, "
            "handels = handels;offen;;100");
  for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 11) << line;

  // The window: the entries of the selected row, best first, their match text led by the score.
  ASSERT_EQ(model_.ListResultRows().size(), 2u);
  const std::vector<MatchedEntryRow> entries = model_.ListResultEntries(0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].number, "EU.7.1");
  EXPECT_EQ(entries[0].match, "100 % \x96 Name: hans = hans, mueller = mueller; Adresse: berlin = berlin");
  EXPECT_EQ(entries[1].match, std::to_string(nearScore) + " % \x96 Name: hans ~ hanns, mueller = mueller");
  EXPECT_EQ(model_.ListResultEntries(1).at(0).match,
            "100 % \x96 Name: nordstern = nordstern, handels = handels");

  const auto reports = SavedFiles("KESTO_LS_");
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = PdfText(reports[0]);
  std::size_t at = report.find("Phonetik: Ähnlichkeit (Schwelle 95 %)");
  for (const std::string& text : {std::string("Trefferdetails"), std::string("K-1"), std::string("EU.7.1"),
                                  std::string("100 % – Name: hans = hans"), std::string("EU.7.2"),
                                  std::to_string(nearScore) + " % – Name: hans ~ hanns", std::string("K-3"),
                                  std::string("RUS0042"), std::string("100 % – Name: nordstern")}) {
    at = at == std::string::npos ? at : report.find(text, at);
    EXPECT_NE(at, std::string::npos) << "lacks, in order: " << text << "\n" << report;
  }
  EXPECT_EQ(QueryRows(context_.HistoryFile(), "SELECT HistoryRow, Phonetik, Verfahren FROM Suchverfahren"),
            std::vector<std::string>{Win1252("1|4|Ähnlichkeit (Schwelle 95 %)")});
}

// Every record of a list search is counted at the threshold the search was started with.
TEST_F(SimilarityModeRunTest, ListSearchCountsEveryRecordAtTheThresholdOfTheSearch) {
  model_.EditSetupPages([](SetupPagesState& pages) { pages.csvExport = true; });
  for (const auto& [threshold, line] :
       {std::pair{100, "Hans Mueller;;;;1;0;0;0"}, {50, "Hans Mueller;;;;2;0;0;0"}}) {
    SCOPED_TRACE("threshold " + std::to_string(threshold));
    search_.similarityThreshold = threshold;
    ListSearch({{"K-1", {"Hans Mueller", "", "", ""}}});
    const auto all = SavedFiles("VMK_LS_All_");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(Lines(ReadFile(all[0])), std::vector<std::string>{line});
    for (const fs::path& file : SavedFiles("VMK_LS_")) fs::remove(file);
  }
}

}  // namespace
}  // namespace vmk::app
