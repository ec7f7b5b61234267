// "veldmark /verify" on an installation: the review log and the history rows it names checked after
// real single searches, and a row changed by hand with the sqlite3 program named, on stdout and in the
// batch log, with its own exit code.
#include <cstdlib>

#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

using LogCheck = InstalledProgramTest;

// Changes a database file as somebody would by hand, with the sqlite3 program.
void Sqlite3(const fs::path& file, const std::string& statement) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + statement + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(LogCheck, VerifySaysIntactAndNamesTheRowChangedByHand) {
  PresetBatch("0");
  Veldmark({"/s", "Dragunov;;;"});
  Veldmark({"/s", "Niemand;;;"});
  const fs::path history = WorkFile("Historie.sqlite"), log = WorkFile("Pruefungen.sqlite");
  const fs::path historyKept = program_ / "Historie.kept", logKept = program_ / "Pruefungen.kept";
  fs::copy_file(history, historyKept);
  fs::copy_file(log, logKept);
  const auto restore = [&] {
    fs::copy_file(historyKept, history, fs::copy_options::overwrite_existing);
    fs::copy_file(logKept, log, fs::copy_options::overwrite_existing);
  };

  RunResult run = Veldmark({"/verify"});
  EXPECT_EQ(run.out, "Prüfprotokoll intakt: 2 Zeilen geprüft\n");
  EXPECT_EQ(run.err, "");
  std::vector<std::string> batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
  ASSERT_GE(batchLog.size(), 4u);
  EXPECT_TRUE(IsClockTime(batchLog[batchLog.size() - 4])) << batchLog[batchLog.size() - 4];
  EXPECT_EQ(batchLog[batchLog.size() - 3], "/verify");
  EXPECT_EQ(batchLog[batchLog.size() - 2], Win1252("Prüfprotokoll intakt: 2 Zeilen geprüft"));
  EXPECT_TRUE(batchLog.back().ends_with(" Exit Code 0")) << batchLog.back();

  struct Case {
    const char* what;
    fs::path file;
    std::string statement;
    std::string named;
  };
  const Case cases[] = {
      {"a hit flag of the history", history, "UPDATE History SET Treffer1=0 WHERE rowid=1",
       "Historie Zeile 1"},
      {"a history row deleted", history, "DELETE FROM History WHERE rowid=2", "Historie Zeile 2"},
      {"the time of a log row", log, "UPDATE Protokoll SET Zeit=Zeit+1 WHERE Nr=2", "Protokollzeile 2"},
      {"a log row deleted", log, "DELETE FROM Protokoll WHERE Nr=1", "Protokollzeile 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    Sqlite3(c.file, c.statement);
    run = Veldmark({"/verify"}, kExitChainBroken);
    EXPECT_EQ(run.out, "Prüfprotokoll verändert: " + c.named + "\n");
    batchLog = Lines(ReadFile(WorkFile("EBatchLog.txt")));
    ASSERT_GE(batchLog.size(), 2u);
    EXPECT_EQ(batchLog[batchLog.size() - 2], Win1252("Prüfprotokoll verändert: ") + c.named);
    EXPECT_TRUE(batchLog.back().ends_with(" Exit Code 8")) << batchLog.back();
  }
  restore();
  EXPECT_EQ(Veldmark({"/verify"}).out, "Prüfprotokoll intakt: 2 Zeilen geprüft\n") << "as it was";
}

// The check reads two files and nothing else: no lists needed, no update although one is due, and a
// log that does not exist yet is not made.
TEST_F(LogCheck, VerifyNeedsNoListsStartsNoUpdateAndMakesNoLog) {
  fs::remove(DataDirectory() / "KE2DB.pak");
  SetSetting("TagesUpdate", std::to_string(NowWallSeconds() - 2 * kEightHours));
  const RunResult run = Veldmark({"/verify"});
  EXPECT_EQ(run.out, "Prüfprotokoll intakt: 0 Zeilen geprüft\n");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_FALSE(fs::exists(WorkFile("Pruefungen.sqlite")));
  EXPECT_FALSE(fs::exists(DataDirectory() / "KE2DB.pak"));
}

TEST_F(LogCheck, AFileThatIsNoLogCannotBeVerified) {
  WriteFile(WorkFile("Pruefungen.sqlite"), "kein Protokoll");
  const RunResult run = Veldmark({"/verify"}, kExitChainBroken);
  EXPECT_TRUE(run.out.starts_with("Prüfprotokoll nicht lesbar: ")) << run.out;
}

}  // namespace
}  // namespace vmk::e2e
