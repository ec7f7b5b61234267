/*
 * Drives the database update, the start-of-run update check and the information text against a
 * server made of an in-memory map, and checks what each leaves behind: return code, installed pack
 * and dates, dialogs, mails, log lines, batch result line and files in the data folder. SetUp
 * installs a pack carrying kInstalled before every test. A test that serves other dates therefore
 * sees an update, and one that serves the same dates sees current data. Served paths are stored
 * under the fixture's server address, so the code under test asks for them by full URL.
 */
#include "update/database_update.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/folders.h"
#include "platform/vendor_config.h"
#include "publish/pack_writer.h"
#include "screening/pack_check.h"
#include "screening/sanctions_db.h"
#include "support/test_support.h"
#include "text/cp1252.h"
#include "text/date_mask.h"
#include "update/update_description.h"

namespace vmk::update {
namespace {

namespace fs = std::filesystem;
using screening::RunMode;
using testing::ReadFile;
using testing::WriteFile;

// The dates of the pack SetUp installs, in the order Description writes them.
const std::array<std::string, 4> kInstalled = {"28.01.2026", "27.02.2026", "20.02.2026", "15.01.2026"};

// Builds a one-entry pack in scratch and returns its bytes. Every call writes the same file name
// in scratch, so the bytes are read before a later call replaces them.
std::string PackBytes(const testing::TempDir& scratch, const std::array<std::string, 4>& dates) {
  publish::SanctionsData data;
  data.dates = dates;
  data.entries = {testing::Entry(screening::ListId::EU, {{"Name", "Bank Melli"}})};
  testing::WriteDatabasePack(scratch.path(), data);
  return ReadFile(scratch / "KE2DB.pak");
}

// Lower case, leading spaces, a tab and a comment line make each test also exercise lenient
// parsing. dates[0] through dates[3] go under EUK2, UNK2, UKK2 and USK2, in that order.
std::string Description(const std::array<std::string, 4>& dates) {
  return "; update description\r\n[Version]\r\nKESTO2 = 21080\r\n[Date]\r\n  euk2 = " + dates[0] +
         "\r\nUNK2=" + dates[1] + "\r\n\tUKK2 = " + dates[2] + "\r\nUSK2 = " + dates[3] + "\r\n";
}

// An update server made of files: a path it does not hold downloads as an empty file, as a failed
// download does.
class DatabaseUpdateTest : public ::testing::Test {
 protected:
  // Fixes the clock so log lines and recorded times are predictable. Every outside effect of an
  // update (download, mail, last-update time) is wired to members the tests inspect.
  void SetUp() override {
    clock_.now = {2026, 12, 11, 9, 5, 7};
    context_.dataDirectory = dir_.path();
    context_.updateServer = "http://127.0.0.1:9";
    context_.installationId = "PC1 / Muster";
    context_.personalisation = {"Muster GmbH", "", "Weg 1", "10115", "Berlin", "a@b.example"};
    context_.batchResultLine = &batchLine_;
    // Records each requested URL in order, so tests can check which downloads happened and which
    // did not.
    context_.download = [this](const std::string& url, const fs::path& file) {
      downloads_.push_back(url);
      const auto found = server_.find(url);
      WriteFile(file, found != server_.end() ? found->second : "");
    };
    // Notice and body are joined into one string, so tests compare a mail by its start.
    context_.mailNotice = [this](const std::string& notice, const std::string& body) {
      mails_.push_back(notice + body);
    };
    // Writes are only recorded: readLastUpdate keeps returning lastUpdate_, so each test sets the
    // time of the last check directly.
    context_.writeLastUpdate = [this](long long seconds) { lastUpdateWrites_.push_back(seconds); };
    context_.readLastUpdate = [this] { return lastUpdate_; };
    // Kept in memory so tests can show the installed pack was left byte for byte.
    installedPack_ = PackBytes(scratch_, kInstalled);
    WriteFile(dir_ / "KE2DB.pak", installedPack_);
  }

  void Serve(const std::string& path, const std::string& content) {
    server_["http://127.0.0.1:9" + path] = content;
  }

  testing::TempDir dir_, scratch_;
  testing::FakeClock clock_;
  log::RunLog runLog_{clock_};
  testing::RecordingDialogs dialogs_;
  UpdateContext context_{runLog_, dialogs_, clock_};
  std::map<std::string, std::string> server_;
  std::vector<std::string> downloads_, mails_;
  std::vector<long long> lastUpdateWrites_;
  long long lastUpdate_ = 0;
  // In batch mode the codes a run reports are appended to what this line held, e.g. "0" becomes
  // "0345".
  std::string batchLine_ = "0;";
  std::string installedPack_;
  // Passed by reference to the update calls; the tests expect it to change only when a new pack is
  // put in place.
  std::array<std::string, 4> installed_ = kInstalled;
};

// The served dates equal the installed ones, so only the description is fetched and the run ends
// with -4 without a mail.
TEST_F(DatabaseUpdateTest, EqualDatesMeanCurrentDataAndNoPackDownload) {
  Serve("/kepdata/download.me", Description(kInstalled));
  EXPECT_EQ(RunDatabaseUpdate(context_, installed_), "-4");
  EXPECT_EQ(downloads_, std::vector<std::string>{"http://127.0.0.1:9/kepdata/download.me"});
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text, "Ihre Daten sind auf dem aktuellen Stand\nMF1727");
  EXPECT_TRUE(mails_.empty());
  EXPECT_EQ(ReadFile(dir_ / "VMK.log"), "11.12.2026 | 09:05:07  : Daten sind auf dem aktuellen Stand\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "!Update.dat"));
}

// Only the EUK2 date differs, which is enough to fetch KE2DBpak.bin, install it and take over all
// four dates.
TEST_F(DatabaseUpdateTest, NewDatesBringTheNewPackAndItsDates) {
  const std::array<std::string, 4> fresh = {"05.12.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
  Serve("/kepdata/download.me", Description(fresh));
  const std::string newPack = PackBytes(scratch_, fresh);
  Serve("/kepdata/KE2DBpak.bin", newPack);
  EXPECT_EQ(RunDatabaseUpdate(context_, installed_), "1");
  EXPECT_EQ(ReadFile(dir_ / "KE2DB.pak"), newPack);
  EXPECT_EQ(installed_, fresh);
  EXPECT_EQ(dialogs_.boxes.at(0).text, "Die Datenbank wurde aktualisiert\nMF1648");
  // The personalisation fields are joined with " / ", so the empty second field leaves two slashes
  // with nothing between them.
  EXPECT_EQ(mails_, std::vector<std::string>{
                        "| Datenbank Update (279) | Compile: 65.2129 |  | Muster GmbH /  / Weg 1 / "
                        "10115 / Berlin / a@b.example"});
  EXPECT_EQ(lastUpdateWrites_.size(), 1u);
  EXPECT_NE(
      ReadFile(dir_ / "VMK.log").find("09:05:07  : PC1 / Muster| Datenbank Update erfolgreich (281) | \r\n"),
      std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "KESTO.adb"));
}

// Each case serves a different unusable pack under the same URL; none may reach KE2DB.pak or
// change installed_.
TEST_F(DatabaseUpdateTest, ABrokenPackNeverReplacesTheInstalledOne) {
  const struct {
    const char* name;
    std::string pack;
  } cases[] = {{"random bytes", std::string(4096, '\x5a')},
               {"empty body", ""},
               {"a pack of something else", [&] {
                  publish::WritePack(scratch_ / "other.pak", publish::PackSignature::V2,
                                     {{"Kesto.pak", "not sqlite", true}});
                  return ReadFile(scratch_ / "other.pak");
                }()}};
  Serve("/kepdata/download.me", "[Version]\r\nKESTO2=1\r\n");  // no group Date: every date reads "-1"
  // In batch mode no dialogs appear, so the failure code shows up in batchLine_ instead.
  context_.runMode = RunMode::SingleSearchBatch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so 317 is shown for each broken pack and not carried over from the one
    // before.
    batchLine_ = "";
    Serve("/kepdata/KE2DBpak.bin", c.pack);
    EXPECT_EQ(RunDatabaseUpdate(context_, installed_), "-1");
    EXPECT_EQ(ReadFile(dir_ / "KE2DB.pak"), installedPack_);
    EXPECT_EQ(batchLine_, "317");
    EXPECT_EQ(installed_, kInstalled);
  }
  EXPECT_TRUE(dialogs_.boxes.empty());  // the single-search batch shows nothing
  // One failure mail per case.
  EXPECT_EQ(mails_.size(), 3u);
  EXPECT_TRUE(lastUpdateWrites_.empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()),
            3);  // pack, update.dat, VMK.log
}

// A good pack that cannot be renamed into place (a folder stands at its name) is a failed update: the
// place keeps what it held, the download goes, the failure is shown and mailed.
TEST_F(DatabaseUpdateTest, APackThatCannotBePutInPlaceIsAFailedUpdate) {
  // A non-empty folder takes the pack's name, which the rename cannot replace.
  fs::remove(dir_ / "KE2DB.pak");
  fs::create_directory(dir_ / "KE2DB.pak");
  WriteFile(dir_ / "KE2DB.pak" / "inside", "x");
  const std::array<std::string, 4> fresh = {"05.12.2026", "27.02.2026", "20.02.2026", "15.01.2026"};
  Serve("/kepdata/download.me", Description(fresh));
  Serve("/kepdata/KE2DBpak.bin", PackBytes(scratch_, fresh));
  EXPECT_EQ(RunDatabaseUpdate(context_, installed_), "-1");
  EXPECT_EQ(ReadFile(dir_ / "KE2DB.pak" / "inside"), "x");
  // The downloaded pack's temporary file must be gone after the failure.
  EXPECT_FALSE(fs::exists(dir_ / "KE2DB.pak.download"));
  EXPECT_EQ(installed_, kInstalled);
  EXPECT_TRUE(lastUpdateWrites_.empty());
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].title, "FEHLER");
  EXPECT_NE(dialogs_.boxes[0].text.find("Fehler Code (317)\nMF1666"), std::string::npos);
  ASSERT_EQ(mails_.size(), 1u);
  EXPECT_EQ(mails_[0].substr(0, 31), "| Datenbank Update Fehler (297)");
}

// Nothing is served, so the description arrives empty; the update.dat of an earlier run must
// survive and the run ends with -2.
TEST_F(DatabaseUpdateTest, MissingDescriptionKeepsThePreviousOne) {
  WriteFile(dir_ / "update.dat", Description(kInstalled));
  EXPECT_EQ(RunDatabaseUpdate(context_, installed_), "-2");
  EXPECT_EQ(ReadFile(dir_ / "update.dat"), Description(kInstalled));
  EXPECT_EQ(dialogs_.boxes.at(0).title, "FEHLER");
  EXPECT_EQ(dialogs_.boxes.at(0).text,
            text::Win1252("Die Datenbankinformationsdatei enthält keine Daten\rFehler Code (345P)\nMF1689"));
  ASSERT_EQ(mails_.size(), 1u);
  EXPECT_EQ(mails_[0].substr(0, 26), "| Info Datei Fehler (325) ");
}

// Where neither the user's nor the machine-wide file exists, the notice names both.
std::string MachineWideLines() {
  // Built from the same platform queries the code under test uses, so the expected text follows
  // the machine the test runs on.
  const fs::path machine = platform::MachineConfigFile();
  if (machine.empty() || fs::exists(machine) || fs::exists(platform::UserConfigFile())) return "";
  return "oder, für alle Benutzer dieses Rechners, als Administrator in dieser Datei:\r" + machine.string() +
         "\r";
}

// Without an update source nothing is fetched: one warning says how to set one, whether lists are
// installed (they go stale) or not (nothing can be screened), and the news panel says the same.
TEST_F(DatabaseUpdateTest, NoUpdateSourceGivesOneNoticeOnHowToGetLists) {
  // An empty server address means no update source.
  context_.updateServer.clear();
  const std::string how =
      "Tragen Sie im Abschnitt [Vendor] als UpdateServer die Adresse eines Update-Servers (http://...) oder "
      "den Ordner einer Listen-Veröffentlichung (file:///...) ein, in dieser Datei:\r" +
      platform::ConfigFolder() + "veldmark.conf\r" + MachineWideLines() +
      "Veldmark holt die Listen dann beim nächsten Start oder mit veldmark /dbupdate.";
  struct Case {
    bool installed;
    std::string text;
  };
  const Case cases[] = {
      {true,
       "Es ist keine Bezugsquelle für Listen eingerichtet; die installierten Listen werden nicht "
       "aktualisiert.\r" +
           how},
      {false,
       "Es sind keine Sanktionslisten installiert, und es ist keine Bezugsquelle für Listen "
       "eingerichtet.\r" +
           how + "\rOhne Listen ist keine Prüfung möglich."},
  };
  // Runs with lists installed first, then with the pack removed; setting lastUpdate_ to 0 makes a
  // check due each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    if (!c.installed) fs::remove(dir_ / "KE2DB.pak");
    dialogs_.boxes.clear();
    lastUpdate_ = 0;
    // The information text is the notice itself, ending in an extra CR.
    EXPECT_EQ(LoadInformationText(context_), text::Win1252(c.text) + "\r");
    EXPECT_EQ(ReadInstalledDates(context_).has_value(), c.installed);
    // Returns true here although nothing is downloaded.
    EXPECT_TRUE(UpdateCheckAtStart(context_, installed_));
    EXPECT_TRUE(downloads_.empty());
    EXPECT_TRUE(mails_.empty());
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, "Warnung");
    EXPECT_EQ(dialogs_.boxes[0].text, text::Win1252(c.text) + "\nMF1691");
  }
  // Lists just checked and installed again: no notice until the next check is due.
  WriteFile(dir_ / "KE2DB.pak", installedPack_);
  dialogs_.boxes.clear();
  // The last check is now, so the wait before the next check has not passed.
  lastUpdate_ = text::WallSeconds(clock_.Now());
  EXPECT_FALSE(UpdateCheckAtStart(context_, installed_));
  EXPECT_TRUE(dialogs_.boxes.empty());
  // The single-search batch learns that its lists are not kept current, in its result line and its
  // error output.
  batchLine_ = "0";
  context_.runMode = RunMode::SingleSearchBatch;
  EXPECT_EQ(RunDatabaseUpdate(context_, installed_), "-3");
  EXPECT_EQ(batchLine_, "0345");
  EXPECT_EQ(dialogs_.boxes.size(), 1u);
}

// A last check of now would normally hold the check back; the absent pack makes it run anyway.
TEST_F(DatabaseUpdateTest, MissingListsAreFetchedAtOnceWhateverTheLastCheck) {
  fs::remove(dir_ / "KE2DB.pak");
  lastUpdate_ = text::WallSeconds(clock_.Now());
  installed_ = {};
  Serve("/kepdata/download.me", Description(kInstalled));
  Serve("/kepdata/KE2DBpak.bin", installedPack_);
  EXPECT_TRUE(UpdateCheckAtStart(context_, installed_));
  EXPECT_EQ(ReadFile(dir_ / "KE2DB.pak"), installedPack_);
  EXPECT_EQ(installed_, kInstalled);
  // Whether a success notice appears is left open; if one does, it must be the update success
  // text.
  EXPECT_TRUE(dialogs_.boxes.empty() || dialogs_.boxes[0].text.ends_with("MF1648"));
}

// Each case sets lastUpdate_ to now minus age, so age is the time since the last check. At 28800
// seconds no check runs, at 28801 one does: the wait must be exceeded, not just met.
// DatabaseUpdate mode runs at 28800 but records no time, and the last case puts the last check at
// zero.
TEST_F(DatabaseUpdateTest, EightHourRuleAndTheDatabaseUpdateMode) {
  Serve("/kepdata/download.me", Description(kInstalled));
  // Must match the fake clock's reading in wall seconds, since the recorded write is compared with
  // it.
  const long long now = 1796979907;
  struct Case {
    long long age;
    RunMode mode;
    bool runs;
    std::size_t writes;
  };
  const Case cases[] = {{28800, RunMode::Interactive, false, 0},
                        {28801, RunMode::Interactive, true, 1},
                        {28800, RunMode::DatabaseUpdate, true, 0},
                        {now, RunMode::Interactive, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.age) + " seconds");
    downloads_.clear();
    lastUpdateWrites_.clear();
    lastUpdate_ = now - c.age;
    context_.runMode = c.mode;
    EXPECT_EQ(UpdateCheckAtStart(context_, installed_), c.runs);
    EXPECT_EQ(downloads_.size(), c.runs ? 1u : 0u);
    EXPECT_EQ(lastUpdateWrites_.size(), c.writes);
    if (c.writes > 0) {
      EXPECT_EQ(lastUpdateWrites_[0], now);
    }
  }
  // In batch mode a check that is not due still appends 0 to the batch line.
  batchLine_ = "0";
  lastUpdate_ = now;
  context_.runMode = RunMode::SingleSearchBatch;
  UpdateCheckAtStart(context_, installed_);
  EXPECT_EQ(batchLine_, "00");
}

// The first load succeeds and stores the raw download in in.fo, while the returned text has every
// CRLF or LF turned into CR. The second load gets an empty download and must leave in.fo as the
// first load wrote it.
TEST_F(DatabaseUpdateTest, AFailedInformationDownloadKeepsTheEarlierText) {
  WriteFile(dir_ / "in.fo", "alt\r\n");
  Serve("/kepdata/vminfo.txt", "Neue Listen\r\nZweite Zeile\n");
  EXPECT_EQ(LoadInformationText(context_), "Neue Listen\rZweite Zeile\r");
  server_.clear();
  EXPECT_EQ(LoadInformationText(context_), "Fehler Code: -2");
  EXPECT_EQ(ReadFile(dir_ / "in.fo"), "Neue Listen\r\nZweite Zeile\n");
  // The download went to a name of this run's own, so a run starting meanwhile always finds "in.fo".
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2)
      << "only the pack and in.fo";
  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].text,
            text::Win1252(
                "Die Informationsdatei konnte nicht geladen werden.\rBitte prüfen Sie die Internetverbindung "
                "oder die\rEinstellungen Ihrer Firewall\rFehler Code (MF74)\nMF77"));
}

// Group and key names match regardless of case, and a commented line does not override USK2. A
// missing key or a missing file both read as -1. LeadingNumber takes the digits at the start and
// gives 0 when there are none.
TEST(UpdateDescription, GroupsCommentsCaseAndMissingKeys) {
  testing::TempDir dir;
  WriteFile(dir / "update.dat", Description({"a", "b", "c", "d"}) + ";USK2 = commented\r\n");
  EXPECT_EQ(AnnouncedListDates(dir / "update.dat"), (std::array<std::string, 4>{"a", "b", "c", "d"}));
  EXPECT_EQ(ReadDescriptionValue(dir / "update.dat", "version", "kesto2"), "21080");
  EXPECT_EQ(ReadDescriptionValue(dir / "update.dat", "Version", "KE2UInfo"), "-1");
  EXPECT_EQ(ReadDescriptionValue(dir / "missing.dat", "Date", "EUK2"), "-1");
  EXPECT_EQ(LeadingNumber("21073 beta"), 21073);
  EXPECT_EQ(LeadingNumber("x1"), 0);
}

}  // namespace
}  // namespace vmk::update
