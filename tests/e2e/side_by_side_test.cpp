// Several runs on one installation at the same time, runs killed part-way, and a disk that fills up:
// the results stay those of a run alone, the shared files stay whole, and nothing is left behind.
#include <signal.h>
#include <sys/wait.h>

#include <future>
#include <random>
#include <regex>
#include <set>

#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

const char* const kTerms[] = {"Dragunov;;;", "Bank Melli;;;", "Aerocaribbean;;;", "Viktor;;;"};
const char* const kCustomers =
    "K1;Viktor Dragunov;;Hafenstrasse 5;\r\nK2;Bank Melli;;;Tehran\r\nK3;Muster GmbH;;Hauptstr. 1;Berlin\r\n"
    "K4;Aerocaribbean;;;\r\n";

class SideBySide : public InstalledProgramTest {
 protected:
  void SetUp() override {
    InstalledProgramTest::SetUp();
    publish::SanctionsData data;
    data.dates = kListDates;
    data.entries = {
        testing::Entry(ListId::EU, {{"Name", "Viktor Dragunov"}, {"Address", "Hafenstrasse 5"}}),
        testing::Entry(ListId::EU, {{"Name", "Bank Melli Iran"}, {"Address", "Tehran"}}),
        testing::Entry(ListId::UN, {{"FirstName", "VIKTOR"}, {"SecondName", "DRAGUNOV"}}),
        testing::Entry(ListId::UK, {{"Name6", "Aerocaribbean Airlines"}}),
        testing::Entry(ListId::UK, {{"Name6", "Viktor Dragunov"}}),
        testing::Entry(ListId::US, {{"Name", "AEROCARIBBEAN AIRLINES"}}),
        testing::Entry(ListId::US, {{"Name", "AEROCARIBBEAN"}}),
        testing::Entry(ListId::US, {{"Name", "BANK MELLI"}, {"City", "Tehran"}}),
    };
    testing::WriteDatabasePack(DataDirectory(), data);
    PresetBatch("0");
    SetSetting("CSV Export", "1");
    SetSetting("PdfAnzeige", "0");
    WriteFile(CustomerFile(), kCustomers);
  }

  fs::path CustomerFile() const { return program_ / "kunden.csv"; }
  std::future<RunResult> Start(const std::vector<std::string>& arguments) {
    return std::async(std::launch::async, [this, arguments] {
      return RunProgram(program_ / "veldmark", arguments, program_.path(), root_);
    });
  }
  // The hit counts of every single search in the history, by its first term.
  std::map<std::string, std::string> SingleSearchCounts(std::size_t fromRow) const {
    std::map<std::string, std::string> counts;
    const std::vector<HistoryRow> rows = History();
    for (std::size_t i = fromRow; i < rows.size(); ++i) {
      const HistoryRow& row = rows[i];
      if (row.at("Suche1") == "Listensuche") continue;
      std::string hits;
      for (const char* column : {"Treffer1", "Treffer2", "Treffer3", "Treffer4"})
        hits += row.at(column).value_or("?") + " ";
      counts[row.at("Suche1").value_or("")] = hits;
    }
    return counts;
  }
  std::set<fs::path> Exports() const {
    const std::vector<fs::path> files = FilesStartingWith(SaveFolder(), "VMK_LS_All_");
    return {files.begin(), files.end()};
  }
  std::string NewExport(const std::set<fs::path>& before) const {
    for (const fs::path& file : Exports()) {
      if (!before.count(file)) return ReadFile(file);
    }
    return "no new export";
  }
};

bool IsBatchLogLine(const std::string& line) {
  static const std::regex shapes(
      "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]( Exit Code 0)?|0;0;Keine Pdf Datei erzeugt;[01]|/e .*kunden\\.csv|"
      "Offene Treffer: [0-9]+ in [0-9]+ Datens.tzen, davon ge.ndert: [0-9]+, gepr.ft: [0-9]+");
  return std::regex_match(line, shapes);
}

// Four single searches and an import batch started together, round after round: every count is the
// count of the same run alone, every line of the shared files is whole, and no run leaves a file.
TEST_F(SideBySide, RunsStartedTogetherCountAsTheyDoAlone) {
  std::set<std::string> resultLines;
  for (const char* terms : kTerms) {
    Veldmark({"/s", terms});
    resultLines.insert(ReadFile(ResultFile()));
  }
  const std::map<std::string, std::string> alone = SingleSearchCounts(0);
  ASSERT_EQ(alone.size(), 4u);
  ASSERT_EQ(alone.at("Aerocaribbean"), "0 0 1 2 ") << "the lists hold what the rounds compare";
  std::set<fs::path> exports = Exports();
  Veldmark({"/e", CustomerFile().string()});
  const std::string exportAlone = NewExport(exports);
  ASSERT_EQ(Lines(exportAlone).size(), 4u) << exportAlone;

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t historyBefore = History().size();
    exports = Exports();
    std::vector<std::future<RunResult>> runs;
    runs.push_back(Start({"/e", CustomerFile().string()}));
    for (const char* terms : kTerms) runs.push_back(Start({"/s", terms}));
    for (auto& run : runs) {
      const RunResult result = run.get();
      EXPECT_FALSE(result.timedOut);
      EXPECT_EQ(result.exitCode, kExitDone) << result.err;
    }
    EXPECT_EQ(SingleSearchCounts(historyBefore), alone);
    EXPECT_EQ(NewExport(exports), exportAlone);
    EXPECT_TRUE(resultLines.count(ReadFile(ResultFile()))) << ReadFile(ResultFile());
  }
  for (const std::string& line : Lines(ReadFile(WorkFile("EBatchLog.txt"))))
    EXPECT_TRUE(IsBatchLogLine(line)) << line;
  EXPECT_EQ(RunFilesLeft(), std::vector<fs::path>{});
}

// Two list searches at once: the master-data store serves one after the other, so each screens its own
// file and nothing of the other's.
TEST_F(SideBySide, ListSearchesStartedTogetherTakeTurnsWithTheStore) {
  const fs::path other = program_ / "lieferanten.csv";
  WriteFile(other, "L1;Bank Melli;;;\r\nL2;Schmidt und Partner;;;\r\n");
  std::multiset<std::string> alone;
  for (const fs::path& file : {CustomerFile(), other}) {
    const std::set<fs::path> before = Exports();
    Veldmark({"/e", file.string()});
    alone.insert(NewExport(before));
  }
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::set<fs::path> before = Exports();
    std::vector<std::future<RunResult>> runs;
    for (const fs::path& file : {CustomerFile(), other}) runs.push_back(Start({"/e", file.string()}));
    for (auto& run : runs) EXPECT_EQ(run.get().exitCode, kExitDone);
    std::multiset<std::string> together;
    for (const fs::path& file : Exports()) {
      if (!before.count(file)) together.insert(ReadFile(file));
    }
    EXPECT_EQ(together, alone);
  }
}

// Runs killed at any moment (unpacking, importing, screening, writing the report) leave their
// temporaries; the next start removes them, and every report and export on disk is whole.
TEST_F(SideBySide, WhatKilledRunsLeaveGoesAtTheNextStart) {
  PresetBatch("2");
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> moment(0, 1500);
  for (int round = 0; round < 12; ++round) {
    std::vector<pid_t> runs = {
        StartProgram(program_ / "veldmark", {"/e", CustomerFile().string()}, program_.path(), root_),
        StartProgram(program_ / "veldmark", {"/s", kTerms[round % 4]}, program_.path(), root_)};
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    for (pid_t run : runs) kill(run, SIGKILL);
    for (pid_t run : runs) waitpid(run, nullptr, 0);
  }
  Veldmark({"/s", "Dragunov;;;"});
  EXPECT_EQ(RunFilesLeft(), std::vector<fs::path>{});
  for (const auto& entry : fs::directory_iterator(SaveFolder())) {
    const std::string content = ReadFile(entry.path());
    if (entry.path().extension() == ".pdf") {
      EXPECT_TRUE(content.starts_with("%PDF-") && content.find("%%EOF") != std::string::npos) << entry.path();
    } else {
      EXPECT_TRUE(content.empty() || content.ends_with("\r\n")) << entry.path();
    }
  }
}

// A disk that fills up while the report is written: the run says so and ends with its exit code, no
// part of the report is left, and neither the result line nor the history names it.
TEST_F(SideBySide, AFullDiskIsNeverSilent) {
  PresetBatch("2");
  const RunResult run =
      RunProgram("/usr/bin/prlimit", {"--fsize=40000", (program_ / "veldmark").string(), "/s", "Dragunov;;;"},
                 program_.path(), root_);
  EXPECT_EQ(run.exitCode, kExitOutputMissing) << run.err;
  EXPECT_NE(run.err.find("MF721"), std::string::npos) << run.err;
  EXPECT_EQ(PdfReports(), std::vector<std::string>{});
  EXPECT_EQ(RunFilesLeft(), std::vector<fs::path>{});
  const std::string line = ReadFile(ResultFile());
  EXPECT_TRUE(line.starts_with("0;0;Pdf Datei nicht geschrieben: ")) << line;
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(History()[0].at("PDFLink"), "");

  // The batch log has grown to the limit: its lines are lost, and the run says so.
  PresetBatch("0");
  WriteFile(WorkFile("EBatchLog.txt"), std::string(40000, '-'));
  const RunResult logged =
      RunProgram("/usr/bin/prlimit", {"--fsize=40000", (program_ / "veldmark").string(), "/s", "Dragunov;;;"},
                 program_.path(), root_);
  EXPECT_EQ(logged.exitCode, kExitOutputMissing) << logged.err;
  EXPECT_NE(logged.err.find("Das Protokoll konnte nicht vollständig geschrieben werden"), std::string::npos)
      << logged.err;
  EXPECT_NE(logged.err.find("EBatchLog.txt | MF1532"), std::string::npos) << logged.err;
  EXPECT_EQ(ReadFile(ResultFile()), "0;0;Keine Pdf Datei erzeugt;1");
}

}  // namespace
}  // namespace vmk::e2e
