// A program folder shared by every user (a packaged installation): the runs write nothing there, their
// files land in the user's own folder, and one user opens one window at a time.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/installation_fixture.h"

namespace vmk::e2e {
namespace {

// Two customer records with CR LF line ends; the fixture writes them into a customer folder whose
// name holds a space and an umlaut, and the runs are started from there, so input is named
// relative to that folder.
const char* const kCustomers =
    "K1;Viktor Dragunov;;Hafenstrasse 5;\r\nK2;Muster GmbH;;Hauptstr. 1;Berlin\r\n";

// Marks the program folder as a packaged installation and snapshots every file below it, so each
// test can prove that no run added to or changed that folder.
class SharedProgramFolder : public InstalledProgramTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because it prepares program_ and root_, which everything below
    // writes into.
    InstalledProgramTest::SetUp();
    // The marker and the batch preset are written before the snapshot is taken, so they count as
    // the folder's own content and not as something a run wrote.
    WriteFile(program_ / "Paketinstallation", "Veldmark wurde als Paket installiert.\n");
    PresetBatch("0");
    customers_ = customerParent_ / "Kundendaten Müller";
    fs::create_directories(customers_);
    WriteFile(customers_ / "kunden.csv", kCustomers);
    before_ = FilesBelow(program_.path());
  }

  // The per-user folder below the test root, where the runs are expected to put their logs,
  // history and stores.
  fs::path UserFolder() const { return root_ / "appdata"; }
  // Starts the installed program with `folder` as working directory. A timeout, or any exit code
  // other than `exitCode`, fails the test with the program's error output. The run is still
  // returned, so callers can check that output further.
  RunResult VeldmarkIn(const fs::path& folder, const std::vector<std::string>& arguments, int exitCode,
                       const std::vector<std::string>& environment = {}) {
    const RunResult run = RunProgram(program_ / "veldmark", arguments, folder, root_, environment);
    EXPECT_FALSE(run.timedOut) << run.err;
    EXPECT_EQ(run.exitCode, exitCode) << run.err;
    return run;
  }

  TempDir customerParent_;
  fs::path customers_;
  FolderSnapshot before_;
};

TEST_F(SharedProgramFolder, EveryRunWritesIntoTheUsersFolderAndNothingBesideTheProgram) {
  // Every run starts from the customer folder, which must end up holding nothing but the input
  // file.
  VeldmarkIn(customers_, {"/s", "Viktor Dragunov;;;"}, kExitDone);
  // A file named relative to where the user stands is that file, though the run works elsewhere.
  VeldmarkIn(customers_, {"/e", "kunden.csv"}, kExitDone);
  // StoreRecord is called after each import and batch run, so every run in this test has records
  // to work on.
  StoreRecord(UserFolder(), "Dragunov");
  VeldmarkIn(customers_, {"/b", "kunden.csv"}, kExitDone);
  StoreRecord(UserFolder(), "Dragunov");
  VeldmarkIn(customers_, {"/TIME"}, kExitDone);
  // These two commands need a window, so without a display they end with kExitNoDisplay; they
  // still must not write next to the program.
  VeldmarkIn(customers_, {"/ic"}, kExitNoDisplay);
  VeldmarkIn(customers_, {"/l"}, kExitNoDisplay);

  EXPECT_EQ(FilesBelow(program_.path()), before_) << "the shared program folder was written";
  EXPECT_EQ(fs::directory_iterator(customers_)->path().filename(), "kunden.csv");
  EXPECT_EQ(std::distance(fs::directory_iterator(customers_), fs::directory_iterator()), 1)
      << "the run wrote into the folder it was started in";
  // Each run's files land in the user's folder, not beside the program.
  for (const char* name : {"Historie.sqlite", "EBatchLog.txt", "Parameter.txt", "RunLog.txt", "KSD.adb",
                           "VMK_Installation_Check.txt"}) {
    EXPECT_TRUE(fs::exists(UserFolder() / name)) << name;
  }
  const std::vector<HistoryRow> history = ReadHistory(UserFolder() / "Historie.sqlite");
  // The first history row comes from the single search and the second from the list search started
  // by the import.
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].at("Suche1"), "Viktor Dragunov");
  EXPECT_EQ(history[1].at("Suche1"), "Listensuche");
  const std::string check = ReadFile(UserFolder() / "VMK_Installation_Check.txt");
  // The installation check names the user's folder as the working directory.
  EXPECT_NE(check.find("Arbeitsverzeichnis =" + UserFolder().string()), std::string::npos) << check;
}

TEST_F(SharedProgramFolder, ASecondWindowOfTheUserIsRefusedWhileTheFirstIsOpen) {
  // The first window runs on the offscreen platform and is started from the program folder. Its
  // process id is later expected in the refusal message.
  const pid_t first =
      StartProgram(program_ / "veldmark", {}, program_.path(), root_, {"QT_QPA_PLATFORM=offscreen"});
  const fs::path lock = UserFolder() / "Programmfenster.lock";
  // The window is taken to be up once another process holds the lock file in the user's folder;
  // the wait allows up to 30 seconds.
  ASSERT_TRUE(testing::WaitUntil([&] { return HeldByAnotherProcess(lock); }, std::chrono::seconds(30)))
      << "the first window never came up";

  const RunResult second = VeldmarkIn(customers_, {}, kExitAlreadyOpen);
  EXPECT_NE(second.err.find("schon geöffnet (Prozess " + std::to_string(first) + ")"), std::string::npos)
      << second.err;
  EXPECT_NE(second.err.find("| MF1692"), std::string::npos) << second.err;
  // A database update is refused as well while the window is open, with the same exit code as a
  // second window.
  VeldmarkIn(customers_, {"/dbupdate"}, kExitAlreadyOpen);
  // Unattended runs beside the open window stay allowed.
  VeldmarkIn(customers_, {"/s", "Viktor Dragunov;;;"}, kExitDone);

  // SIGTERM followed by waitpid makes sure the first process is gone before the next start. That
  // start may then fail only for lack of a display, without MF1692.
  kill(first, SIGTERM);
  int status = 0;
  waitpid(first, &status, 0);
  const RunResult after = VeldmarkIn(customers_, {}, kExitNoDisplay);
  EXPECT_EQ(after.err.find("MF1692"), std::string::npos) << "the lock outlived its window";
  EXPECT_EQ(FilesBelow(program_.path()), before_);
}

}  // namespace
}  // namespace vmk::e2e
