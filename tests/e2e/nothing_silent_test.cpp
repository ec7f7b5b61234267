// End-to-end runs as on an ordinary German desktop: folders whose names hold umlauts, a folder name the
// settings cannot hold, a missing database, a display present during an unattended run. Every run either
// screens and leaves its proof, or says that it did not, in its output, its logs and its exit code.
#include <sqlite3.h>

#include <algorithm>

#include "e2e/installation_fixture.h"
#include "lists/master_store.h"
#include "log/run_log.h"
#include "platform/path_text.h"

namespace vmk::e2e {
namespace {

bool HasLineEndingWith(const std::vector<std::string>& lines, const std::string& end) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.ends_with(end); });
}

// ---------------------------------------------------------------- folders with umlauts

// VELDMARK_ROOT (and with it the data directory), the save folder, the batch folder and the import file
// all hold "ä ö ü ß é". Settings keep the folders as Windows-1252 text, as the folder chooser stores them.
class UmlautFolders : public InstalledProgramTest {
 protected:
  std::string RootFolderName() const override { return "Prüfung äöü ß é"; }
  void SetUp() override {
    InstalledProgramTest::SetUp();
    preparedSavePath_ = ReadSetting("Speicherpfad");
    saveFolder_ = root_ / "Prüfberichte äöüßé";
    batchFolder_ = root_ / "Ergebnisse für März";
    fs::create_directories(saveFolder_);
    fs::create_directories(batchFolder_);
    SetSetting("Speicherpfad", Win1252(saveFolder_.string() + "/"));
    SetSetting("Batch Pfad", Win1252(batchFolder_.string() + "/"));
    SetSetting("Batch Datei", Win1252("Ergebnis ö.txt"));
    SetSetting("Batch PDF Option", "2");
    SetSetting("CSV Export", "1");
    SetSetting("PdfAnzeige", "0");
  }

  std::string preparedSavePath_;
  fs::path saveFolder_, batchFolder_;
};

TEST_F(UmlautFolders, PreparationStoresTheDocumentsFolderAsWindows1252Text) {
  EXPECT_EQ(preparedSavePath_, Win1252((root_ / "documents" / "Veldmark Dokumente").string() + "/"));
}

TEST_F(UmlautFolders, SingleSearchFindsTheListedNameAndLeavesItsProofWhereTheSettingsSay) {
  WriteFile(DataDirectory() / "WL.dat", "GMBH\r\n");
  Veldmark({"/s", "Dragunov GmbH;;;"});

  const std::string line = ReadFile(batchFolder_ / "Ergebnis ö.txt");
  const std::vector<std::string> fields = Fields(line, 4);
  ASSERT_EQ(fields.size(), 4u) << line;
  EXPECT_EQ(fields[1], "0");
  EXPECT_EQ(fields[3], "1") << "the listed name is found in the data directory below the umlauts";
  EXPECT_TRUE(fields[2].starts_with(Win1252(saveFolder_.string() + "/"))) << fields[2];
  const fs::path pdf = platform::PathFromText(fields[2]);
  ASSERT_TRUE(fs::exists(pdf)) << pdf;
  EXPECT_NE(PdfText(pdf).find("Dragunov"), std::string::npos);
  EXPECT_EQ(Lines(ReadFile(WorkFile("EBatchLog.txt")))[1], line);

  Veldmark({"/s", "Jürgen Müller;;;"});
  const std::vector<std::string> second = Fields(ReadFile(batchFolder_ / "Ergebnis ö.txt"), 4);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_NE(PdfText(platform::PathFromText(second[2])).find("Jürgen Müller"), std::string::npos);

  const std::vector<HistoryRow> history = History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].at("PDFLink"), fields[2]);
  EXPECT_EQ(history[0].at("Suche1"), "Dragunov") << "the whitelist in the data directory was read";
  EXPECT_EQ(history[1].at("Suche1"), Win1252("Jürgen Müller"));
}

TEST_F(UmlautFolders, ImportAndListSearchWriteBothExportsAndTheReport) {
  const fs::path customers = root_ / "Kundenliste für März é.csv";
  WriteFile(customers, "K1;Viktor Dragunov;;Hafenstrasse 5;\r\nK2;Jürgen Müller;;Hauptstraße 1;Köln\r\n");
  Veldmark({"/e", customers.string()});

  const auto all = FilesStartingWith(saveFolder_, "VMK_LS_All_");
  const auto hits = FilesStartingWith(saveFolder_, "VMK_LS_Hits_");
  const auto reports = FilesStartingWith(saveFolder_, "KESTO_LS_");
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(hits.size(), 1u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Lines(ReadFile(all[0])),
            (std::vector<std::string>{"Viktor Dragunov;;Hafenstrasse 5;;1;0;0;0",
                                      Win1252("Jürgen Müller;;Hauptstraße 1;Köln;0;0;0;0")}));
  EXPECT_EQ(Lines(ReadFile(hits[0])).size(), 1u);
  EXPECT_NE(PdfText(reports[0]).find("Jürgen Müller"), std::string::npos);
  const std::vector<HistoryRow> history = History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].at("PDFLink"), Win1252(reports[0].string()));
}

TEST_F(UmlautFolders, RunLogUpdateAndInstallationCheckFindTheDataDirectory) {
  server_.Serve("/kepdata/download.me", {.body = DescriptionOf(kListDates)});
  SetSetting("TagesUpdate", std::to_string(NowWallSeconds() - kEightHours - 60));
  Interactive({"/l"});
  const std::vector<std::string> log = Lines(ReadFile(WorkFile("RunLog.txt")));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[3], "ReadPath = " + DataDirectory().string() + "/") << "UTF-8, as the rest of the log";
  const std::vector<std::string> paths = server_.RequestedPaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/kepdata/download.me"), paths.end());

  fs::remove_all(DataDirectory());
  Interactive({"/IC"});
  EXPECT_TRUE(fs::is_directory(DataDirectory()));
  EXPECT_NE(
      ReadFile(WorkFile("VMK_Installation_Check.txt")).find("MD =" + Win1252(DataDirectory().string() + "/")),
      std::string::npos);
}

// A folder name with a character that Windows-1252 lacks cannot become a setting: refused with a
// message, never stored or used mangled.
class UnstorableFolder : public InstalledProgramTest {
 protected:
  std::string RootFolderName() const override { return "Łódź"; }
};

TEST_F(UnstorableFolder, IsRefusedWithAMessageInsteadOfBeingMangled) {
  EXPECT_EQ(ReadSetting("Speicherpfad"), "") << "left unset by the preparation";
  PresetBatch("2");
  const RunResult run = Veldmark({"/s", "Dragunov;;;"}, kExitInstallation);
  EXPECT_NE(run.err.find("Das Datenverzeichnis kann nicht verwendet werden: | Der Pfad \"" +
                         root_.string().substr(0, 5)),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("?\xC3\xB3"
                         "d"),
            std::string::npos)
      << "the folder named, its foreign letter as ?";
  EXPECT_NE(run.err.find("| MF20"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(WorkFile("Historie.sqlite"))) << "ended before the history";
}

// A list file whose name Windows-1252 cannot hold: said, not taken for a missing file in silence.
TEST_F(UmlautFolders, ListFileNameWithALetterWindows1252LacksIsRefusedWithAMessage) {
  const fs::path customers = root_ / "Kunden Łódź.csv";
  WriteFile(customers, "K1;Viktor Dragunov;;;\r\n");
  const RunResult run = Interactive({"/e", customers.string()});
  EXPECT_NE(run.err.find("[FEHLER] Der Pfad \"" + root_.string() + "/Kunden ?ód?.csv\" enthält Zeichen"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("| MF1502"), std::string::npos) << run.err;
  EXPECT_EQ(lists::CountMasterRecords(program_.path()).count.value_or(0), 0);
}

// ---------------------------------------------------------------- no database

using MissingDatabase = InstalledProgramTest;

TEST_F(MissingDatabase, SingleSearchReportsThatItDidNotScreen) {
  fs::remove(DataDirectory() / "KE2DB.pak");
  PresetBatch("2");
  const RunResult run = Veldmark({"/s", "Dragunov;;;"}, kExitNotScreened);
  // The start tries to fetch the missing lists at once; this server has none (update field 345, the
  // vendor mail fails for want of a mail server). Then the search meets the missing pack.
  EXPECT_EQ(run.err,
            "[KCom - FEHLER] Die SMTP Verbindung ist fehlgeschlagen ! |  | Meldung KC64\n"
            "[Fehler] Entpack Fehler\n");
  const std::string line = "345;-1;Datenbank nicht verfügbar (Entpack Fehler);-1";
  EXPECT_EQ(text::Cp1252ToUtf8(ReadFile(ResultFile())), line);
  const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
  ASSERT_EQ(batchLog.size(), 4u) << "start time, two boxes, result line; no end time";
  EXPECT_EQ(batchLog[2], "[Fehler] Entpack Fehler");
  EXPECT_EQ(text::Cp1252ToUtf8(batchLog[3]), line);
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(PdfReports().empty());
}

TEST_F(MissingDatabase, ListSearchRefusesAndKeepsTheImportedRecords) {
  fs::remove(DataDirectory() / "KE2DB.pak");
  SetSetting("CSV Export", "1");
  WriteFile(program_ / "kunden.csv", "K1;Viktor Dragunov;;;\r\nK2;Muster GmbH;;;\r\n");
  const RunResult run = Veldmark({"/e", (program_ / "kunden.csv").string()}, kExitNotScreened);
  EXPECT_NE(run.err.find(
                "Die Listensuche kann nicht starten: die Sanktionsdatenbank ist nicht verfügbar. | MF1520"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(FilesStartingWith(SaveFolder(), "VMK_LS_").empty());
  EXPECT_TRUE(FilesStartingWith(SaveFolder(), "KESTO_LS_").empty());
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(lists::CountMasterRecords(program_.path()).count.value_or(-1), 2);
  const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
  EXPECT_TRUE(HasLineEndingWith(batchLog, "| MF1520")) << ReadFile(WorkFile("EBatchLog.txt"));
  EXPECT_TRUE(batchLog.back().ends_with(" Exit Code 2")) << batchLog.back();
}

// ---------------------------------------------------------------- a display during an unattended run

// With a display reachable, no unattended run waits on a box: the missing information file (MF77) and
// the missing personalisation (MF1340) reach stderr and the batch log, and the run ends by itself.
using UnattendedWithDisplay = InstalledProgramTest;

TEST_F(UnattendedWithDisplay, EveryModeEndsByItselfAndLogsItsBoxes) {
  server_.Remove("/kepdata/vminfo.txt");
  SetSetting("Firma", "");
  PresetBatch("0");
  WriteFile(program_ / "kunden.csv", "K1;Viktor Dragunov;;;\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool storeFirst;
  };
  const Case cases[] = {
      {"/s", {"/s", "Dragunov;;;"}, false},
      {"/e", {"/e", (program_ / "kunden.csv").string()}, false},
      {"/b", {"/b", (program_ / "kunden.csv").string()}, true},
      {"/TIME", {"/TIME"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(WorkFile("EBatchLog.txt"));
    if (c.storeFirst) StoreRecord(program_.path(), "Dragunov");
    const RunResult run = Veldmark(c.arguments, kExitDone, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_NE(run.err.find("| MF77"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("| MF1340"), std::string::npos) << run.err;
    const std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
    EXPECT_TRUE(HasLineEndingWith(batchLog, "| MF77")) << ReadFile(WorkFile("EBatchLog.txt"));
    EXPECT_TRUE(HasLineEndingWith(batchLog, "| MF1340")) << ReadFile(WorkFile("EBatchLog.txt"));
  }
}

}  // namespace
}  // namespace vmk::e2e
