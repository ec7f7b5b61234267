/*
 * Drives the master-data import end to end through ImportMasterData against temporary folders, a
 * fake clock and recording dialogs, and checks the helpers that format its texts. The fixture's
 * observer runs on every ImportWindow change and records what the window and the list search page
 * showed at each progress step. On the first step it also probes the import lock from a second
 * thread. Interactive runs take their file from the chooser, while runs given a path skip it;
 * ImportUnattended swaps in headless dialogs so notices go to stderr and the run log.
 * StoredRecords reads the store back to count what was kept.
 */
#include "app/master_import_run.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "app/list_search_run.h"
#include "lists/master_import.h"
#include "lists/master_store.h"
#include "lists/search_history.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "text/cp1252.h"

namespace vmk::app {
namespace {

using testing::FakeClock;
using testing::RecordingDialogs;
using testing::TempDir;
using testing::WriteFile;
using text::Win1252;

// What the window showed while a line was being imported.
struct DuringImport {
  std::string importStatus;
  int percent = 0;
  bool singleStartEnabled = true, loadEnabled = true, listStartEnabled = true;
  std::string pageStatus;
  screening::Rgb colour;
};

class MasterImportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_.programDirectory = programDir_.path();
    context_.storeDirectory = programDir_.path();
    // Registered before any test body runs, so every progress notification of an import is
    // captured in order.
    model_.AddObserver([this](ModelChange change) {
      if (change != ModelChange::ImportWindow) return;
      const ImportWindowState window = model_.ImportWindow();
      // Skips the hidden window and the bare "Import Status" text, so only the per-line "n /
      // total" steps are recorded; a cancelled chooser therefore leaves seen_ empty.
      if (!window.visible || window.statusText == "Import Status") return;
      const ListSearchPageState page = model_.ListSearchPage();
      seen_.push_back({window.statusText, window.percent, model_.StartButtonEnabled(), page.loadButtonEnabled,
                       page.startButtonEnabled, model_.PageStatusText(), model_.PageStatusColour()});
      // The lock is probed only once, on the first step, while the import is still running.
      if (seen_.size() == 1) lockFreeDuringImport_ = LockIsFree();
    });
  }

  // Asked from another thread: the import runs on this one.
  bool LockIsFree() {
    // std::launch::async forces a separate thread and get() waits for its answer, so the probe
    // does not run on the importing thread.
    return std::async(std::launch::async,
                      [this] {
                        const bool free = context_.importLock.try_lock();
                        // A successful probe releases at once, so the check itself never keeps the
                        // lock held.
                        if (free) context_.importLock.unlock();
                        return free;
                      })
        .get();
  }

  // Everything the import takes away must be back: both start buttons, the load button, an empty
  // page status, a hidden window and a free lock.
  void ExpectReleased() {
    EXPECT_TRUE(model_.StartButtonEnabled());
    EXPECT_TRUE(model_.ListSearchPage().loadButtonEnabled);
    EXPECT_TRUE(model_.ListSearchPage().startButtonEnabled);
    EXPECT_EQ(model_.PageStatusText(), "");
    EXPECT_FALSE(model_.ImportWindow().visible);
    EXPECT_TRUE(LockIsFree());
  }

  // -1 stands for a store whose count could not be read, so a broken store never passes for an
  // empty one.
  long long StoredRecords() { return lists::CountMasterRecords(programDir_.path()).count.value_or(-1); }
  // The import of an unattended run: what it wrote to stderr, and the lines it gave the run's log.
  std::pair<std::string, std::vector<std::string>> ImportUnattended(const std::filesystem::path& file) {
    std::ostringstream err;
    std::vector<std::string> logged;
    // Each line the headless dialogs hand to the run log is collected in order, while the stream
    // receives the notices as text.
    platform::HeadlessDialogs headless(err, [&](const std::string& line) { logged.push_back(line); });
    // Shares the fixture's model, state and log but replaces the recording dialogs, so the
    // observer still records progress while no box is recorded.
    AppContext unattended{model_,    search_, runLog_,         headless,       desktop_,
                          settings_, clock_,  dataDir_.path(), workDir_.path()};
    unattended.programDirectory = programDir_.path();
    unattended.storeDirectory = programDir_.path();
    ImportMasterData(unattended, file.string());
    return {err.str(), logged};
  }

  // Separate folders keep the input files apart from the store, which lives in programDir_ in both
  // contexts.
  TempDir dataDir_, workDir_, programDir_, inputDir_;
  FakeClock clock_;
  MainWindowModel model_;
  screening::SearchState search_;
  log::RunLog runLog_{clock_};
  RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  AppContext context_{model_,    search_, runLog_,         dialogs_,       desktop_,
                      settings_, clock_,  dataDir_.path(), workDir_.path()};
  std::vector<DuringImport> seen_;
  bool lockFreeDuringImport_ = true;
};

TEST_F(MasterImportRunTest, InteractiveImportShowsItsProgressAndGivesTheButtonsBack) {
  const std::filesystem::path file = inputDir_ / "kundenliste-aus-der-warenwirtschaft-vom-dezember.csv";
  // Three CRLF-ended lines give three records and three steps; the empty field in the first line
  // must neither split nor drop it.
  WriteFile(file, "Muster GmbH;;Hauptstr. 1;Berlin\r\nSchmidt\r\nO'Brien\r\n");
  dialogs_.chosenFile = file.string();

  // No path is given, so the file is asked for through the chooser.
  ImportMasterData(context_, std::nullopt);

  ASSERT_EQ(dialogs_.choosers.size(), 1u);
  EXPECT_EQ(
      dialogs_.choosers[0],
      (std::array<std::string, 4>{"Lade Listendatei", "*.csv",
                                  " CSV Dateien (*.csv)|*.csv|Text Dateien (*.txt)|*.txt|(*.*)|*.*", ""}));
  ASSERT_EQ(seen_.size(), 3u);
  // The text keeps one decimal while percent is a rounded whole number: 2 / 3 is 66.67 %, shown as
  // 66.7 and set to 67, not truncated to 66.
  const std::pair<std::string, int> expected[] = {{"Import Status: 1 / 3     ( 33.3 % )", 33},
                                                  {"Import Status: 2 / 3     ( 66.7 % )", 67},
                                                  {"Import Status: 3 / 3     ( 100.0 % )", 100}};
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    EXPECT_EQ(seen_[i].importStatus, expected[i].first);
    EXPECT_EQ(seen_[i].percent, expected[i].second);
    EXPECT_FALSE(seen_[i].singleStartEnabled);
    EXPECT_FALSE(seen_[i].loadEnabled);
    EXPECT_FALSE(seen_[i].listStartEnabled);
    EXPECT_EQ(seen_[i].pageStatus, "Stammdaten werden importiert");
    EXPECT_EQ(seen_[i].colour, kStatusDarkRed);
  }
  // False here means the observer's probe found the lock held during the import.
  EXPECT_FALSE(lockFreeDuringImport_);
  ExpectReleased();
  const std::string shown = model_.ListSearchPage().listFileText;
  // The path is longer than 55 characters, so only its first 15 and last 30 characters are shown,
  // joined by " ... ".
  EXPECT_EQ(shown, file.string().substr(0, 15) + " ... " + file.string().substr(file.string().size() - 30));
  EXPECT_EQ(StoredRecords(), 3);
  EXPECT_TRUE(dialogs_.boxes.empty());
}

TEST_F(MasterImportRunTest, CancelledChooserLeavesTheStoreAlone) {
  const std::filesystem::path earlier = inputDir_ / "vorher.csv";
  WriteFile(earlier, "Alt\n");
  // Puts one earlier record in the store; a count still of 1 afterwards shows that neither answer
  // replaced it.
  lists::ImportMasterFile(programDir_.path(), earlier, false, clock_, runLog_, {}, {});
  // A closed chooser (nullopt) and an empty answer must both end the run before anything is
  // imported.
  const std::optional<std::string> answers[] = {std::nullopt, std::string()};
  for (const auto& answer : answers) {
    dialogs_.chosenFile = answer;
    ImportMasterData(context_, std::nullopt);
    ExpectReleased();
  }
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(model_.ListSearchPage().listFileText, "");
  EXPECT_EQ(StoredRecords(), 1);
}

TEST_F(MasterImportRunTest, UnattendedImportReadsTheIdsWithoutAsking) {
  const std::filesystem::path file = inputDir_ / "batch.csv";
  WriteFile(file, "K1;Muster GmbH;;Hauptstr. 1;Berlin\nK2;Schmidt\n");
  model_.EditListSearchPage([](ListSearchPageState& page) { page.listFileText = "vorher"; });

  // A given path skips the chooser and leaves the page's list-file field as it was.
  ImportMasterData(context_, file.string());

  EXPECT_TRUE(dialogs_.choosers.empty());
  EXPECT_EQ(model_.ListSearchPage().listFileText, "vorher");
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].importStatus, "Import Status: 2 / 2     ( 100.0 % )");
  ExpectReleased();
  EXPECT_EQ(StoredRecords(), 2);
}

TEST_F(MasterImportRunTest, ARefusedLineShowsMF1072AndTheImportGoesOn) {
  const std::filesystem::path file = inputDir_ / "kunden.csv";
  // The explicit length keeps the NUL byte, so the second of three lines is refused while A and C
  // are stored: three steps, two records and one error box.
  WriteFile(file, std::string("A\nB\0B\nC\n", 8));
  dialogs_.chosenFile = file.string();

  ImportMasterData(context_, std::nullopt);

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "FEHLER");
  EXPECT_TRUE(dialogs_.boxes[0].text.ends_with("\nMF1072")) << dialogs_.boxes[0].text;
  EXPECT_EQ(dialogs_.boxes[0].icon, 16);
  EXPECT_EQ(seen_.size(), 3u);
  EXPECT_EQ(StoredRecords(), 2);
}

TEST_F(MasterImportRunTest, LinesTooLongToImportAreNamedInOneBoxAndTheImportGoesOn) {
  const std::filesystem::path file = inputDir_ / "kunden.csv";
  const std::string tooLong(lists::kMaxImportLineLength + 1, 'x');
  // The second line is 3 MiB, far past the limit, and the fourth exceeds it by one character. Both
  // are skipped and A, B and C are stored. The two notices share one box, joined by CR, with the
  // code after an LF.
  WriteFile(file, "A\n" + std::string(3 << 20, 'x') + "\nB\n" + tooLong + "\nC\n");
  dialogs_.chosenFile = file.string();

  ImportMasterData(context_, std::nullopt);

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "FEHLER");
  EXPECT_EQ(dialogs_.boxes[0].text,
            Win1252("Zeile 2 übersteigt 65536 Zeichen und wurde übersprungen\r"
                    "Zeile 4 übersteigt 65536 Zeichen und wurde übersprungen\nMF1073"));
  EXPECT_EQ(dialogs_.boxes[0].icon, platform::kIconStop);
  EXPECT_EQ(StoredRecords(), 3);

  // Unattended, the box goes to stderr and the log of the run.
  WriteFile(file, "K1;A\nK2;" + tooLong + "\n");
  // Only the first line survives here, so the store holds a single record and the log receives one
  // entry.
  const auto [err, logged] = ImportUnattended(file);
  EXPECT_NE(err.find("Zeile 2 übersteigt 65536 Zeichen und wurde übersprungen"), std::string::npos) << err;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(Win1252("Zeile 2 übersteigt 65536 Zeichen")), std::string::npos);
  EXPECT_EQ(StoredRecords(), 1);
}

TEST(OverlongLinesNoticeTest, NamesTheListedLinesAndCountsTheRest) {
  // With nothing skipped the notice is empty.
  EXPECT_EQ(OverlongLinesNotice({}, 0), "");
  EXPECT_EQ(OverlongLinesNotice({17}, 1),
            Win1252("Zeile 17 übersteigt 65536 Zeichen und wurde übersprungen"));
  // Only the listed lines are named; the rest is the total less their count: 12 - 2 = 10.
  EXPECT_EQ(OverlongLinesNotice({3, 9}, 12),
            Win1252("Zeile 3 übersteigt 65536 Zeichen und wurde übersprungen\r"
                    "Zeile 9 übersteigt 65536 Zeichen und wurde übersprungen\r"
                    "Weitere übersprungene Zeilen: 10"));
}

TEST_F(MasterImportRunTest, ReplacedCharactersOfAUtf8FileAreNoticedAfterTheImport) {
  const std::filesystem::path file = inputDir_ / "kunden-utf8.csv";
  // Two lines hold characters outside Windows-1252: the Polish name, whose letters have Latin
  // forms, and the Arabic script, which has none. The third line's umlaut is representable, which
  // gives the counts 2 and 1.
  WriteFile(file, "Lech Wałęsa;;Gdańsk\nAli محمد\nZörnberger\n");
  dialogs_.chosenFile = file.string();

  ImportMasterData(context_, std::nullopt);

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "Hinweis");
  EXPECT_EQ(dialogs_.boxes[0].icon, platform::kIconInformation);
  EXPECT_EQ(dialogs_.boxes[0].text,
            Win1252("Datensätze mit Zeichen, die in Windows-1252 nicht darstellbar sind: 2\r"
                    "Davon Datensätze mit Zeichen ohne lateinische Form: 1\r"
                    "Diese Zeichen wurden durch ihre nächste lateinische Form ersetzt, Zeichen ohne eine "
                    "solche durch ein Leerzeichen."));
  EXPECT_FALSE(model_.ImportWindow().visible);  // the box comes after the progress window
  ExpectReleased();
  EXPECT_EQ(StoredRecords(), 3);

  // Unattended, the notice goes to stderr and the log of the run; without a character lacking a Latin
  // form it has no line for them.
  WriteFile(file, "K1;Lech Wałęsa\nK2;Zörnberger\n");
  const auto [err, logged] = ImportUnattended(file);
  EXPECT_NE(err.find("Datensätze mit Zeichen, die in Windows-1252 nicht darstellbar sind: 1"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("Davon"), std::string::npos) << err;
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(Win1252("nicht darstellbar sind: 1")), std::string::npos);
}

TEST_F(MasterImportRunTest, AListedNameWithAnUmlautIsFoundFromAUtf8File) {
  publish::SanctionsData data;
  data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
  data.entries = {
      testing::Entry(screening::ListId::EU,
                     {{"Name", "Zörnberger Handelsgesellschaft"}, {"Address", "Wien"}}),
      testing::Entry(screening::ListId::US, {{"Name", "Bank Melli"}, {"City", "Tehran"}}),
  };
  // Writes the list data into dataDir_; the EU entry carries the umlaut name that the imported
  // record must meet.
  testing::WriteDatabasePack(dataDir_.path(), data);
  // The list search needs the history database in place before it starts.
  lists::CreateHistoryDatabase(context_.HistoryFile(), runLog_);
  model_.SetSavePath(inputDir_.path().string() + "/");
  model_.SetListDates(data.dates);
  // UTF-8 with a byte-order mark, as a spreadsheet saves it, and CR line ends.
  const std::filesystem::path file = inputDir_ / "kunden.csv";
  // The mark and the CR line ends must be dropped and the UTF-8 ö turned into its Windows-1252
  // byte, or the name would not match the entry.
  WriteFile(file, "\xEF\xBB\xBFZörnberger;;;\rMüller;Jürgen;;\r");
  dialogs_.chosenFile = file.string();

  ImportMasterData(context_, std::nullopt);
  EXPECT_TRUE(dialogs_.boxes.empty());
  ListSearchRunner runner;
  // Wait blocks until the search has finished, so the result rows read below are complete.
  runner.Start(context_);
  runner.Wait();

  const std::vector<ListResultRow> rows = model_.ListResultRows();
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [](const ListResultRow& row) { return row[0] == Win1252("Zörnberger"); });
  ASSERT_NE(found, rows.end());
  // Of the four per-list counts, only the first is 1, from the one EU entry.
  EXPECT_EQ((std::array<std::string, 4>{(*found)[4], (*found)[5], (*found)[6], (*found)[7]}),
            (std::array<std::string, 4>{"1", "0", "0", "0"}));
}

TEST(ListFileFieldTest, PathsLongerThan55CharactersAreShortened) {
  const std::string exact55(55, 'p');
  std::string long56 = "C:\\Dokumente\\Kunden\\";
  // The prefix has 20 characters and list.csv has 8, so 28 filler characters make exactly 56.
  long56 += std::string(56 - long56.size() - 8, 'x') + "list.csv";
  ASSERT_EQ(long56.size(), 56u);
  const struct {
    std::string path, shown;
  } cases[] = {
      {"C:\\kunden.csv", "C:\\kunden.csv"},
      {exact55, exact55},
      {long56, "C:\\Dokumente\\Ku ... " + long56.substr(26)},
  };
  // Paths of up to 55 characters come back unchanged.
  for (const auto& c : cases) EXPECT_EQ(ShortenedListFilePath(c.path), c.shown) << c.path;
}

TEST(ImportStatusTest, PercentageHasOneDecimal) {
  const struct {
    long long line, total;
    std::string text;
  } cases[] = {
      {1, 8, "Import Status: 1 / 8     ( 12.5 % )"},
      {7, 9, "Import Status: 7 / 9     ( 77.8 % )"},
      {1, 1000, "Import Status: 1 / 1000     ( 0.1 % )"},
      {100000, 100000, "Import Status: 100000 / 100000     ( 100.0 % )"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportStatusText(c.line, c.total), c.text);
}

}  // namespace
}  // namespace vmk::app
