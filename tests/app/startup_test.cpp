// The start-up on the window model, in this process: the program's end is an exception the test catches.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/folders.h"
#include "support/http_test_server.h"
#include "support/test_support.h"
#include "text/cp1252.h"
#include "text/date_mask.h"

namespace vmk::app {
namespace {

namespace fs = std::filesystem;
using screening::RunMode;

// Thrown by the shell's endProgram hook, so that the point where the program would end unwinds
// back into the test instead of ending the test process; Start expects exactly this type.
struct ProgramEnded {};

// Each test gets its own temporary VELDMARK_ROOT and work folder, a fake clock, recording dialogs
// and desktop, and a context and shell wired to the window model, so that RunStartup runs in this
// process against a known installation.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overwrite flag 1 replaces any value already in the environment, and TearDown unsets it
    // again so the root of one test does not reach the next.
    setenv("VELDMARK_ROOT", root_.path().c_str(), 1);
    context_.programDirectory = work_.path();
    context_.storeDirectory = work_.path();
    context_.workingDirectory = work_.path();
    // Throwing here instead of returning makes control leave RunStartup where the program would
    // end.
    shell_.endProgram = [] { throw ProgramEnded{}; };
    // Records every distinct progress value the status bar passes through, so a test can compare
    // the whole sequence of start-up steps.
    model_.AddObserver([this](ModelChange change) {
      const int step = model_.StatusBar().progress;
      // Only StatusBar changes count, and a value equal to the last one recorded is dropped: two
      // changes both at 3 record one 3, while a later return from 11 to 0 is recorded again.
      if (change == ModelChange::StatusBar && (progress_.empty() || progress_.back() != step))
        progress_.push_back(step);
    });
    // The group object lives until SetUp returns, so the settings start and the writes below
    // happen while it exists.
    SettingsBinding::Group group(settings_);
    settings_.Startup();
    // A fresh root may lack the data directory, and the database pack is written into it next.
    fs::create_directories(platform::DataDirectory());
    publish::SanctionsData data;
    // The first date reaches the window as "Datenbank vom   : 28.01.2026" in
    // SettingsReachTheWindowModel.
    data.dates = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
    data.entries = {testing::Entry(screening::ListId::EU, {{"Name", "Bank Melli"}})};
    testing::WriteDatabasePack(platform::DataDirectory(), data);
    // The second field stays empty here; PersonalisationWarningLeavesTheDepartmentOut shows that
    // this alone gives no warning.
    Personalise({"Muster GmbH", "", "Weg 1", "10115", "Berlin", "a@b.example"});
    // A last update one minute old keeps start-up from fetching lists;
    // UpdateRuleAndItsCountdownStamp shows that even 28800 seconds is not yet due.
    LastUpdateSecondsAgo(60);
  }
  void TearDown() override { unsetenv("VELDMARK_ROOT"); }

  // Stored last-update values are this number in decimal text, so tests compare against it.
  long long Now() const { return text::WallSeconds(clock_.now); }
  // With Now() at 1000, LastUpdateSecondsAgo(60) stores "940".
  void LastUpdateSecondsAgo(long long seconds) { settings_.WriteLastUpdate(std::to_string(Now() - seconds)); }
  void Personalise(const std::array<std::string, 6>& person) {
    // WritePerson numbers the fields 1 to 6 while the array counts from 0, hence n - 1.
    for (int n = 1; n <= 6; ++n) settings_.WritePerson(n, person[static_cast<std::size_t>(n - 1)]);
  }
  // Start may be called several times in one test; model_, dialogs_, settings_ and progress_ keep
  // what earlier calls left, so tests reset what they compare.
  void Start(std::vector<std::string> arguments) {
    shell_.arguments = std::move(arguments);
    // A normal return from RunStartup or any other exception fails this expectation.
    EXPECT_THROW(RunStartup(shell_), ProgramEnded);
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    // The code of a box is the text after its last '\n', e.g. "...ausgefüllt\nMF1340" gives
    // "MF1340"; a text without '\n' is taken whole, since npos + 1 wraps to 0.
    for (const auto& box : dialogs_.boxes) codes.push_back(box.text.substr(box.text.rfind('\n') + 1));
    return codes;
  }

  testing::TempDir root_, work_;
  testing::FakeClock clock_;
  // Declaration order matters: runLog_ uses clock_, context_ refers to the members above it, and
  // shell_ to context_, so each must stay declared after what it uses.
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  testing::RecordingDesktop desktop_;
  MainWindowModel model_;
  screening::SearchState search_;
  SettingsBinding settings_{platform::ProgramDirectory()};
  AppContext context_{model_, search_, runLog_, dialogs_, desktop_, settings_, clock_, "", "."};
  ProgramShell shell_{context_};
  std::vector<int> progress_;
};

TEST_F(StartupTest, SettingsReachTheWindowModel) {
  settings_.WritePhonetik("2");
  settings_.WriteWhiteList("1");
  settings_.WritePDFAnzeige("1");
  settings_.SetBatchPath("/srv/batch/");
  settings_.SetBatchFile("Ergebnis.txt");
  settings_.SetBatchPDFOption("1");
  settings_.ExtMail("mail.example", "587", "user", "secret");
  settings_.SetExtMailStatus(0);
  settings_.WriteAdressenNichtAbgleichen("1");
  // All values above are written before the start, which reads them once.
  Start({"/Phonetik"});

  const SetupPagesState pages = model_.SetupPages();
  // The label is held as Windows-1252, so it is converted to UTF-8 before comparing with a UTF-8
  // literal.
  EXPECT_EQ(text::Cp1252ToUtf8(pages.phoneticLabel), "Phonetik:   Double Metaphone");
  EXPECT_EQ(pages.whitelistLabel, "White List      : aktiviert");
  EXPECT_EQ(search_.mode, 2);
  EXPECT_TRUE(search_.phoneticDisplay);
  EXPECT_TRUE(model_.WhitelistSwitch());
  EXPECT_TRUE(model_.OpenPdfAfterSearch());
  EXPECT_EQ(pages.batchPath + pages.batchFile, "/srv/batch/Ergebnis.txt");
  EXPECT_EQ(context_.batchPdfOption, "1");
  EXPECT_TRUE(model_.ListSearchPage().ignoreAddresses);
  EXPECT_TRUE(pages.ownMailServer);
  EXPECT_EQ(pages.mailServer + " " + pages.mailPort + " " + pages.mailUser, "mail.example 587 user");
  EXPECT_TRUE(pages.proxyState);
  EXPECT_EQ(pages.proxyButtonCaption, "Proxy ausschalten");
  EXPECT_EQ(text::Cp1252ToUtf8(pages.updateLabel), "Es liegt kein Programmupdate vor!");
  EXPECT_EQ(model_.ListDateLabels()[0], "Datenbank vom   : 28.01.2026");
  EXPECT_EQ(model_.Window().title, "Veldmark 2.65.2129");
  EXPECT_TRUE(model_.Window().visible);
  EXPECT_EQ(model_.StatusBar().databaseIcon, DatabaseIcon::Current);
  // The progress values in the order start-up set them, with repeats collapsed by the observer,
  // ending with a return to 0.
  EXPECT_EQ(progress_, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 9, 11, 0}));
  EXPECT_EQ(model_.StatusText(), "");
  // No update server: nothing is fetched and, with lists checked a minute ago, no box; the news panel
  // says how to set a source. The personalisation is complete.
  EXPECT_TRUE(Codes().empty());
  // The news text is Windows-1252 as well, so the expected prefix is converted with Win1252
  // instead.
  EXPECT_TRUE(pages.newsText.starts_with(text::Win1252("Es ist keine Bezugsquelle für Listen eingerichtet")));
}

// Phonetik "4" is the similarity mode; its threshold reaches the search and the settings page, and the
// run log names it after the settings read before it. A settings file without the threshold screens at
// the default.
TEST_F(StartupTest, SimilarityModeAndItsThreshold) {
  struct Case {
    const char* stored;  // nullptr: not in the settings
    int threshold;
  };
  // The case order matters: the first case runs before anything stores a threshold and so sees the
  // default, while "93" stays stored once written and would hide the default if it came first.
  for (const Case& c : {Case{nullptr, screening::kDefaultSimilarityThreshold}, Case{"93", 93}}) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    settings_.WritePhonetik("4");
    if (c.stored) settings_.WriteAehnlichkeitsschwelle(c.stored);
    Start({"/l"});

    const SetupPagesState pages = model_.SetupPages();
    EXPECT_EQ(search_.mode, 4);
    EXPECT_EQ(pages.phoneticMode, 4);
    EXPECT_EQ(text::Cp1252ToUtf8(pages.phoneticLabel), "Phonetik:   Ähnlichkeit");
    EXPECT_EQ(search_.similarityThreshold, c.threshold);
    EXPECT_EQ(pages.similarityThreshold, c.threshold);
    runLog_.Close();
    const std::string log = testing::ReadFile(work_ / "RunLog.txt");
    const std::size_t batch = log.find("BatchPDFOption = ");
    // The trailing CR LF makes the number the whole logged value, so a logged 930 would not match
    // 93.
    const std::size_t threshold =
        log.find("ReadAehnlichkeitsschwelle = " + std::to_string(c.threshold) + "\r\n");
    EXPECT_NE(batch, std::string::npos) << log;
    EXPECT_NE(threshold, std::string::npos) << log;
    // The threshold line must come after the BatchPDFOption line.
    EXPECT_LT(batch, threshold);
  }
}

// A fresh installation: no lists and no update source. One warning says how to get lists, and the
// program starts all the same.
TEST_F(StartupTest, FreshInstallationWithoutListsOrSourceGivesOneNotice) {
  // Without the pack there are no lists, and the fixture sets no update server, which together
  // give the single MF1691 box.
  fs::remove(fs::path(platform::DataDirectory()) / "KE2DB.pak");
  Start({});
  EXPECT_EQ(Codes(), std::vector<std::string>{"MF1691"});
  EXPECT_NE(dialogs_.boxes[0].text.find(text::Win1252("Ohne Listen ist keine Prüfung möglich.")),
            std::string::npos);
  EXPECT_TRUE(model_.Window().visible);
  EXPECT_EQ(model_.StatusBar().databaseIcon, DatabaseIcon::NotCurrent);
}

TEST_F(StartupTest, WindowOfEachRunMode) {
  struct Case {
    std::vector<std::string> arguments;
    bool visible, minimised, enabled;
  };
  // One customer line for the runs that read a list file ("/b" and "/e").
  testing::WriteFile(work_ / "list.csv", "Muster;;;\r\n");
  const Case cases[] = {
      {{}, true, false, true},
      {{"/dbupdate"}, true, false, true},
      {{"/b", (work_ / "list.csv").string()}, true, true, false},
      {{"/e", (work_ / "list.csv").string()}, false, true, false},
      {{"/s", "Name;;;"}, false, true, false},
      {{"/tIMe"}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "no argument" : c.arguments[0]);
    // The frame is cleared before each case, so flags left by the previous start cannot pass as
    // this one's.
    model_.EditWindow([](WindowFrame& window) { window = {}; });
    Start(c.arguments);
    EXPECT_EQ(model_.Window().visible, c.visible);
    EXPECT_EQ(model_.Window().minimised, c.minimised);
    EXPECT_EQ(model_.Window().enabled, c.enabled);
  }
}

TEST_F(StartupTest, ProgramUpdateIsOfferedForANewerVersionOnlyInTheWindowModes) {
  const fs::path description = fs::path(platform::DataDirectory()) / "update.dat";
  struct Case {
    const char* version;
    std::vector<std::string> arguments;
    bool offered;
  };
  const Case cases[] = {
      {"21073", {}, true},
      {"21073", {"/dbupdate"}, true},
      {"21072", {}, false},
      {"21073", {"/s", "X;;;"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.arguments.empty() ? "" : " " + c.arguments[0]));
    // Only the KESTO2 value changes between cases; the notice text supplies the "(Version 2.66)"
    // in the update label.
    testing::WriteFile(description, std::string("[Version]\r\nKESTO2=") + c.version +
                                        "\r\nKE2UInfo=Version 2.66\r\n[Date]\r\nEUK2=28.01.2026\r\n");
    // Boxes, setup pages and status bar are cleared so that an offer from an earlier case cannot
    // satisfy a later one.
    dialogs_.boxes.clear();
    model_.EditSetupPages([](SetupPagesState& pages) { pages = {}; });
    model_.EditStatusBar([](StatusBarState& bar) { bar = {}; });
    Start(c.arguments);
    const SetupPagesState pages = model_.SetupPages();
    EXPECT_EQ(model_.StatusBar().updateAvailableIcon, c.offered);
    const std::vector<std::string> codes = Codes();
    // An offer gives exactly one D664 box, and no offer gives none.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "D664"), c.offered ? 1 : 0);
    if (c.offered) {
      EXPECT_EQ(text::Cp1252ToUtf8(pages.updateLabel),
                "Es steht eine neue Programmversion zum Download zur Verfügung (Version 2.66)");
      EXPECT_EQ(pages.front, SetupPage::Update);
    }
  }
}

TEST_F(StartupTest, UpdateRuleAndItsCountdownStamp) {
  testing::HttpServer server;
  shell_.updateServer = server.BaseUrl();
  // Worked cases with elapsed 50000: 28800 seconds ago is not due and the stamp is 50000 - 28800 =
  // 21200; 28801 seconds ago updates, stamps 50000 and rewrites the last update to now;
  // "/dbupdate" updates 100 seconds after the last one, stamps 49900 and leaves the last update as
  // it was.
  clock_.elapsed = 50000;
  struct Case {
    long long secondsAgo;
    std::vector<std::string> arguments;
    bool updates;
    long long stamp;
    bool lastUpdateWritten;
  };
  const Case cases[] = {
      {28800, {}, false, 50000 - 28800, false},
      {28801, {}, true, 50000, true},
      {100, {"/dbupdate"}, true, 50000 - 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    LastUpdateSecondsAgo(c.secondsAgo);
    // The server keeps every request of the test, so only paths after this count belong to this
    // case.
    const std::size_t requestsBefore = server.RequestedPaths().size();
    Start(c.arguments);
    const std::vector<std::string> paths = server.RequestedPaths();
    // The count is cast to long for the iterator arithmetic; exactly one download request means
    // the case updated.
    const bool updated = std::count(paths.begin() + static_cast<long>(requestsBefore), paths.end(),
                                    "/kepdata/download.me") == 1;
    EXPECT_EQ(updated, c.updates);
    EXPECT_EQ(shell_.updateStamp, c.stamp);
    EXPECT_EQ(settings_.ReadLastUpdate() == std::to_string(Now()), c.lastUpdateWritten);
  }
}

TEST_F(StartupTest, PersonalisationWarningLeavesTheDepartmentOut) {
  // The same values as SetUp, with an empty second field and a city, give no box.
  Personalise({"Muster GmbH", "", "Weg 1", "10115", "Berlin", "a@b.example"});
  Start({});
  EXPECT_TRUE(Codes().empty());

  dialogs_.boxes.clear();
  // A department but no city: field 5 is what triggers the warning.
  Personalise({"Muster GmbH", "Einkauf", "Weg 1", "10115", "", "a@b.example"});
  Start({});
  EXPECT_EQ(Codes(), std::vector<std::string>{"MF1340"});
  // Lines inside the box are separated by '\r' and the code by '\n', which is why Codes splits at
  // the last '\n'.
  EXPECT_EQ(text::Cp1252ToUtf8(dialogs_.boxes.back().text),
            "Bitte personalisieren Sie Ihre Veldmark Version\rOhne die Personalisierung werden die Ausdrucke "
            "Ihrer\rPrüfungen nicht korrekt ausgefüllt\nMF1340");
  EXPECT_EQ(model_.SetupPages().front, SetupPage::Personalisation);
}

TEST_F(StartupTest, MissingSettingsLibraryEndsWithItsMessage) {
  // A binding over root_, where the settings library named in the box is not found; a separate
  // context and shell are needed because the fixture's are bound to settings_.
  SettingsBinding missing(root_.path());
  AppContext context{model_, search_, runLog_, dialogs_, desktop_, missing, clock_, "", work_.path()};
  ProgramShell shell{context};
  shell.endProgram = [] { throw ProgramEnded{}; };
  EXPECT_THROW(RunStartup(shell), ProgramEnded);
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "FEHLER");
  EXPECT_EQ(dialogs_.boxes[0].text,
            "Die Datei 'KES2.DLL' fehlt oder ist defekt. Bitte Programm erneut installieren\rFehler Code "
            "(MF9)\nMF9");
}

}  // namespace
}  // namespace vmk::app
